#pragma once
// A level's par as its scene states it: the HUD instance's LevelScore override that the level tools
// write from tools/level_table.py. The bot's test and the star tests read it from here, so a par
// changed in the table reaches both.

#include <cstdio>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "platform/scene_io/Json.h"
#include "support/RunGame.h"

namespace tk::test {

/// Game seconds of level `scene`'s par; 0 (and a test failure) when its scene states none.
inline double LevelPar(int scene) {
    char file[32];
    std::snprintf(file, sizeof file, "scenes/level%02d.json", scene);
    std::string text;
    JsonError error;
    if (!ReadTextFile(SourcePath(file), text)) {
        ADD_FAILURE() << "no scene " << file;
        return 0;
    }
    std::optional<Value> level = ParseJson(text, error);
    if (level)
        for (const Value& o : level->find("objects")->items()) {
            const Value* prefab = o.find("prefab");
            if (!prefab || prefab->asString() != "hud") continue;
            const Value* par = o.find("overrides");
            for (const char* step : {"hud", "components", "LevelScore", "fields", "par"})
                par = par ? par->find(step) : nullptr;
            if (par) return par->asNumber();
        }
    ADD_FAILURE() << file << " states no par (the hud's LevelScore override)";
    return 0;
}

} // namespace tk::test
