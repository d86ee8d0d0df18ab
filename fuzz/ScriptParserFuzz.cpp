// Feeds arbitrary bytes to the headless runner's script reader: it must answer with a located error
// or a script whose every action formats and reads back.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/headless/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    tk::Script script;
    std::string error;
    if (!tk::ParseScript(text, "fuzz.jsonl", script, error)) {
        if (error.rfind("fuzz.jsonl:", 0) != 0) std::abort(); // every error is located
        return 0;
    }
    std::string again;
    for (const tk::ScriptAction& a : script.actions)
        again += tk::FormatScriptAction(a) + "\n";
    tk::Script reread;
    if (!tk::ParseScript(again, "again.jsonl", reread, error) ||
        reread.actions.size() != script.actions.size())
        std::abort(); // what the monkey writes must replay
    return 0;
}
