#pragma once
// Plays the real scenes headless through a script, reading the trace back, with helpers to find
// events in order.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/RunGame.h"
#include "support/TraceReader.h"

namespace tk::test {

struct ScriptedRun {
    GameRun game;
    std::vector<Value> events;
};

/// Runs tanker-run on the source tree's scenes with `script`, a fresh data directory in `dir` and
/// any `extra` arguments.
inline ScriptedRun Play(const TempDir& dir, const std::string& script, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--headless",
                                     "--scenes",
                                     SourcePath("scenes"),
                                     "--script",
                                     dir.Write("script.jsonl", script),
                                     "--trace",
                                     dir.File("trace.jsonl"),
                                     "--data-dir",
                                     dir.File("data")};
    args.insert(args.end(), extra.begin(), extra.end());
    ScriptedRun r;
    r.game = RunGame(args, dir);
    std::string text;
    ReadTextFile(dir.File("trace.jsonl"), text);
    r.events = ReadTrace(text);
    return r;
}

/// Index of the first event from `from` on that matches, or -1.
inline int Find(const std::vector<Value>& events, size_t from,
                const std::function<bool(const Value&)>& match) {
    for (size_t i = from; i < events.size(); ++i)
        if (match(events[i])) return static_cast<int>(i);
    return -1;
}

/// Matches events of `kind` whose string field `key` is `value`.
inline std::function<bool(const Value&)> Is(const std::string& kind, const char* key,
                                            const std::string& value) {
    return [=](const Value& e) { return Str(e, "kind") == kind && Str(e, key) == value; };
}

/// A fresh start through the menu into level 1: the consent answer (`consentButton`), the start-up
/// video skipped at 2.5 s, the splash (main menu at 6.0 s), Play at 7 s (level selection at 14.5 s), the
/// level 1 button at 15 s (level 1 loads at 23.0 s with a full-screen ad, closed at 24 s; the
/// tutorial opens at 24.5 s).
inline std::string MenuToLevel1(const char* consentButton) {
    return std::string(R"({"t": 0.5, "tap": ")") + consentButton + R"("}
{"t": 2.5, "call": "VideoAdsSettings.SkipVideo"}
{"t": 7.0, "tap": "PlayButton"}
{"t": 15.0, "tap": "Level1Button"}
{"t": 24.0, "tap": "AdClose"}
)";
}

/// Goes on from MenuToLevel1: closes the tutorial at 25.5 s, serves the delivery point at 26 s (the
/// level completes at 28 s with a full-screen ad, closed at 28.5 s) and taps `panelButton` of the
/// level-complete panel at 29 s.
inline std::string CompleteLevel1Then(const char* panelButton) {
    return std::string(R"({"t": 25.5, "tap": "CloseTutorialButton"}
{"t": 26.0, "call": "GameManager.Delpoint"}
{"t": 28.5, "tap": "AdClose"}
{"t": 29.0, "tap": ")") +
           panelButton + R"("}
)";
}

/// Every log line of the run is an info line.
inline void ExpectNoErrorsOrWarnings(const ScriptedRun& r) {
    for (const Value& e : OfKind(r.events, "log"))
        EXPECT_EQ(Str(e, "level"), "info") << Str(e, "message");
}

/// "Object:event" for every station event, in order.
inline std::vector<std::string> StationLife(const ScriptedRun& r) {
    std::vector<std::string> out;
    for (const Value& e : OfKind(r.events, "station"))
        out.push_back(Str(e, "object") + ":" + Str(e, "event"));
    return out;
}

/// Every job a station finished was heard while it ran: oil pouring (filled, delivered, emptied) or
/// welding (repaired) started between the station taking the truck and the job's end.
inline void ExpectStationWorkHeard(const ScriptedRun& r) {
    int jobs = 0;
    for (size_t i = 0; i < r.events.size(); ++i) {
        const Value& e = r.events[i];
        std::string event = Str(e, "event");
        if (Str(e, "kind") != "station" ||
            (event != "filled" && event != "delivered" && event != "emptied" && event != "repaired"))
            continue;
        ++jobs;
        std::string clip = event == "repaired" ? "welding" : "oil_pour";
        bool heard = false;
        for (size_t j = i; j-- > 0;) {
            const Value& before = r.events[j];
            if (Str(before, "kind") == "station" && Str(before, "object") == Str(e, "object") &&
                Str(before, "event") == "accepted")
                break;
            heard = heard || (Str(before, "kind") == "sound" && Str(before, "clip") == clip);
        }
        EXPECT_TRUE(heard) << Str(e, "object") << " " << event << " at " << Num(e, "t") << " s without "
                           << clip;
    }
    EXPECT_GT(jobs, 0) << "no station finished a job";
}

/// How many times `clip` started.
inline int Sounds(const ScriptedRun& r, const std::string& clip) {
    int n = 0;
    for (const Value& e : OfKind(r.events, "sound"))
        n += Str(e, "clip") == clip && !e.find("pitch");
    return n;
}

} // namespace tk::test
