/*
 * Turns JSON-lines text into script actions and back again. ParseLine takes one line through two
 * JSON readers into ParseAction, and InOrder then holds its time against the one before.
 * ParseScript runs that path over text in memory and ScriptReader over a file, a line at a time;
 * LoadScript and ScanScript are loops around ScriptReader. The first fault ends the reading.
 * FormatScriptAction goes the other way, so a change to a key in ParseAction needs the same change
 * there.
 */
#include "platform/headless/Script.h"

#include <cctype>
#include <cfloat>
#include <climits>
#include <cmath>
#include <sstream>
#include <type_traits>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/scene_io/Json.h"

namespace tk {

namespace {
using Json = nlohmann::json;

// Returns false in every case, so that a caller can set the located message and leave in one
// statement, as in "a.txt:3: reason".
bool Fail(std::string& error, const std::string& file, int line, const std::string& reason) {
    error = file + ":" + std::to_string(line) + ": " + reason;
    return false;
}

// A number that fits a float (what the game's fields and inputs hold), read without overflow.
bool FloatIn(const Json& j, double limit, float& out) {
    // The range is tested on the double, before the cast, because narrowing a value outside
    // float's range is undefined. The limit itself passes: with limit 1, -1 and 1 are accepted and
    // 1.5 is not. `out` is left alone on failure.
    if (!j.is_number()) return false;
    double d = j.get<double>();
    if (!std::isfinite(d) || std::fabs(d) > limit) return false;
    out = static_cast<float>(d);
    return true;
}

// The JSON type picks the argument's type: 3 becomes an int and 3.0 a float. An integer that does
// not fit, such as 3000000000, matches no branch and is refused instead of being rounded to a
// float. The library counts unsigned numbers as integers too, so the first integer branch excludes
// them: read as int64_t, a huge one would wrap to a negative and could pass the range test.
bool ParseArg(const Json& j, BindArg& out) {
    float f = 0;
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer() && !j.is_number_unsigned() && j.get<int64_t>() >= INT_MIN &&
             j.get<int64_t>() <= INT_MAX)
        out = static_cast<int>(j.get<int64_t>());
    else if (j.is_number_unsigned() && j.get<uint64_t>() <= static_cast<uint64_t>(INT_MAX))
        out = static_cast<int>(j.get<uint64_t>());
    else if (j.is_number_float() && FloatIn(j, FLT_MAX, f))
        out = f;
    else if (j.is_string())
        out = j.get<std::string>();
    else
        return false;
    return true;
}

// Reads one action line; `reason` says what is wrong when it returns false.
bool ParseAction(const Json& j, ScriptAction& a, std::string& reason) {
    // The comma operator sets `reason` and then yields false; the same form is used for the faults
    // below. On a fault `a` may be half filled, so callers must drop it.
    if (!j.is_object()) return reason = "expected a JSON object", false;
    // The key must be known to exist before it is indexed, since operator[] on a const object is
    // undefined for a missing key.
    if (!j.contains("t") || !j["t"].is_number()) return reason = "missing \"t\" (seconds since start)", false;
    a.t = j["t"].get<double>();
    if (a.t < 0) return reason = "\"t\" must not be negative", false;
    if (a.t > kMaxScriptSeconds)
        return reason = "\"t\" is beyond " + std::to_string(static_cast<int>(kMaxScriptSeconds)) +
                        " seconds, longer than a run may last",
               false;
    // Each name here needs its own branch in the chain below. The last branch takes whatever is
    // left as "load", so a name added only to this table would be parsed as a scene load.
    static const char* kActions[] = {"call", "key",        "pointer", "tap",    "axis", "accel",
                                     "load", "screenshot", "driveTo", "stopAt", "hold", "tapAt"};
    // Counts the action names present instead of stopping at the first, so that a line with both
    // "tap" and "key" gives 2 and is refused.
    int found = 0;
    std::string action;
    for (const char* name : kActions)
        if (j.contains(name)) {
            ++found;
            action = name;
        }
    if (found != 1)
        return reason = found == 0
                            ? "no action (call, key, pointer, tap, tapAt, axis, accel, load, screenshot, "
                              "driveTo, stopAt, hold)"
                            : "more than one action on a line",
               false;
    // Accepts "t", the action's own key and the extras its branch lists. A misspelt key such as
    // "vaule" is thus reported instead of being silently ignored.
    auto allow = [&](std::initializer_list<const char*> extra) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "t" || it.key() == action) continue;
            bool ok = false;
            for (const char* e : extra)
                ok = ok || it.key() == e;
            if (!ok) return reason = "unknown key \"" + it.key() + "\" for a " + action + " action", false;
        }
        return true;
    };
    // Indexing is valid here because exactly one action name was found in the object.
    const Json& v = j[action];
    if (action == "call") {
        a.kind = ScriptAction::Kind::Call;
        if (!allow({"arg"})) return false;
        if (!v.is_string()) return reason = "\"call\" must be \"Name.Operation\"", false;
        std::string s = v.get<std::string>();
        // Splits at the last dot, so the name may hold dots itself: "A.B.Go" gives target "A.B"
        // and operation "Go".
        size_t dot = s.rfind('.');
        // Both halves must be non-empty: ".Go" has its dot at 0, and "A." has it at 1 with size 2.
        if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
            return reason = "\"call\" must be \"Name.Operation\", got \"" + s + "\"", false;
        a.target = s.substr(0, dot);
        a.op = s.substr(dot + 1);
        // Without "arg" the field keeps its default.
        if (j.contains("arg") && !ParseArg(j["arg"], a.arg))
            return reason = "\"arg\" must be a boolean, a 32-bit integer, a float-range number or a string",
                   false;
    } else if (action == "key") {
        a.kind = ScriptAction::Kind::Key;
        if (!allow({"down"})) return false;
        if (!v.is_string()) return reason = "\"key\" must be a key name", false;
        auto key = Input::KeyFromName(v.get<std::string>());
        if (!key)
            return reason = "unknown key \"" + v.get<std::string>() +
                            "\" (Left, Right, Up, Down, W, A, S, D, Space, Escape)",
                   false;
        a.key = *key;
        // The direction has no default: a line without "down" is a fault, not a press.
        if (!j.contains("down") || !j["down"].is_boolean())
            return reason = "a key action needs \"down\": true or false", false;
        a.down = j["down"].get<bool>();
    } else if (action == "pointer" || action == "tap") {
        a.kind = action == "tap" ? ScriptAction::Kind::Tap : ScriptAction::Kind::Pointer;
        // A tap takes no "down", because the player sends both the press and the release for it.
        if (!allow(action == "tap" ? std::initializer_list<const char*>{}
                                   : std::initializer_list<const char*>{"down"}))
            return false;
        if (!v.is_string() || v.get<std::string>().empty())
            return reason = "\"" + action + "\" must name an object", false;
        a.target = v.get<std::string>();
        if (action == "pointer") {
            if (!j.contains("down") || !j["down"].is_boolean())
                return reason = "a pointer action needs \"down\": true or false", false;
            a.down = j["down"].get<bool>();
        }
    } else if (action == "axis") {
        a.kind = ScriptAction::Kind::Axis;
        if (!allow({"value"})) return false;
        if (!v.is_string()) return reason = "\"axis\" must be an axis name", false;
        a.target = v.get<std::string>();
        if (!Input::IsAxisName(a.target))
            return reason = "unknown axis \"" + a.target +
                            "\" (Horizontal, Vertical, Accelerate, Brake, HandBrake)",
                   false;
        // The type is tested apart from the range, so that a missing value and one out of range
        // get different messages.
        if (!j.contains("value") || !j["value"].is_number())
            return reason = "an axis action needs a numeric \"value\"", false;
        if (!FloatIn(j["value"], 1, a.value)) return reason = "axis values lie in -1..1", false;
    } else if (action == "accel") {
        a.kind = ScriptAction::Kind::Accel;
        if (!allow({})) return false;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return reason = "\"accel\" must be [x, y, z]", false;
        if (!FloatIn(v[0], kMaxAccel, a.accel.x) || !FloatIn(v[1], kMaxAccel, a.accel.y) ||
            !FloatIn(v[2], kMaxAccel, a.accel.z))
            return reason = "\"accel\" components lie in -" + std::to_string(static_cast<int>(kMaxAccel)) +
                            ".." + std::to_string(static_cast<int>(kMaxAccel)),
                   false;
    } else if (action == "tapAt") {
        a.kind = ScriptAction::Kind::TapAt;
        if (!allow({})) return false;
        // FloatIn also refuses anything that is not a number, so no separate type test is needed.
        if (!v.is_array() || v.size() != 2 || !FloatIn(v[0], kMaxPointerCoordinate, a.point.x) ||
            !FloatIn(v[1], kMaxPointerCoordinate, a.point.y))
            return reason = "\"tapAt\" must be [x, y] in reference pixels", false;
    } else if (action == "screenshot") {
        a.kind = ScriptAction::Kind::Screenshot;
        if (!allow({})) return false;
        // Only the name is judged here. Whether the run may write there is decided when the action
        // falls due, in ScriptPlayer::ShotFile.
        if (!v.is_string() || !IsPngPath(v.get<std::string>()))
            return reason = "\"screenshot\" must name a .png file", false;
        a.target = v.get<std::string>();
    } else if (action == "driveTo" || action == "stopAt") {
        a.kind = action == "driveTo" ? ScriptAction::Kind::DriveTo : ScriptAction::Kind::StopAt;
        if (!allow({})) return false;
        if (v.is_array()) {
            if (v.size() != 2 || !v[0].is_number() || !v[1].is_number() ||
                !std::isfinite(v[0].get<float>()) || !std::isfinite(v[1].get<float>()))
                return reason = "\"" + action + "\" must name an object or be [x, z]", false;
            // The second number is world z although it is stored in point.y: [10, -5] gives
            // point.x = 10 and point.y = -5. `target` stays empty.
            a.hasPoint = true;
            a.point = {v[0].get<float>(), v[1].get<float>()};
        } else if (v.is_string() && !v.get<std::string>().empty()) {
            a.target = v.get<std::string>();
        } else {
            return reason = "\"" + action + "\" must name an object or be [x, z]", false;
        }
    } else if (action == "hold") {
        a.kind = ScriptAction::Kind::Hold;
        if (!allow({"for"})) return false;
        if (!v.is_string() || v.get<std::string>().empty())
            return reason = "\"hold\" must name a button", false;
        a.target = v.get<std::string>();
        // Left out, holdFor stays at -1, which means no limit. Zero is refused, so a parsed limit
        // is above zero, which is what FormatScriptAction tests before writing it.
        if (j.contains("for")) {
            if (!j["for"].is_number() || j["for"].get<double>() <= 0)
                return reason = "\"for\" must be a positive number of seconds", false;
            a.holdFor = j["for"].get<double>();
        }
    } else {
        a.kind = ScriptAction::Kind::Load;
        if (!allow({})) return false;
        // Negatives are turned away first, as the unsigned read below would wrap them to huge
        // values. A number written as 3.0 is not an integer to the library and is refused too.
        if (!v.is_number_integer() || (!v.is_number_unsigned() && v.get<int64_t>() < 0))
            return reason = "\"load\" must be a build index", false;
        // Compared as unsigned so that a value above the int64_t range stays large instead of
        // turning negative. Only after this test does the narrowing to int hold: 1000 passes, 1001
        // does not.
        if (v.get<uint64_t>() > static_cast<uint64_t>(kMaxBuildIndex))
            return reason = "\"load\" must be a build index of at most " + std::to_string(kMaxBuildIndex),
                   false;
        a.load = static_cast<int>(v.get<int64_t>());
    }
    return true;
}
} // namespace

bool IsPngPath(const std::string& path) {
    // Refuses a bare ".png" and keeps the index size() - 5 below from going under zero.
    if (path.size() <= 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // The cast to unsigned char is needed because tolower is undefined for negative char values,
    // which bytes outside ASCII can have.
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // There must be a file name before the extension: "shots/A.PNG" passes and "shots/.png" does
    // not.
    return ext == ".png" && path[path.size() - 5] != '/';
}

namespace {
// One line of a script: blank (false, no reason), an action (true), or a fault (false with `reason`).
bool ParseLine(const std::string& lineText, ScriptAction& a, std::string& reason) {
    // False with an empty reason is how callers recognise a blank line, so every real fault must
    // set a reason. The carriage return is in the set because an empty line of a CRLF file still
    // holds one.
    if (lineText.find_first_not_of(" \t\r") == std::string::npos) return false;
    // The shared reader gives located errors for bad syntax, numbers beyond double range and
    // nesting too deep; only a line it accepts reaches the library's own parse.
    JsonError syntax;
    if (!ParseJson(lineText, syntax)) return reason = "not valid JSON: " + syntax.message, false;
    Json j;
    // Turns an exception of the library into a fault of this line, so that it does not escape to
    // the caller.
    try {
        j = Json::parse(lineText);
    } catch (const Json::exception& e) {
        return reason = std::string("not valid JSON: ") + e.what(), false;
    }
    return ParseAction(j, a, reason);
}

// A line that parsed must not go back in time.
bool InOrder(const ScriptAction& a, double& last, std::string& reason) {
    // Equal times are allowed, so several actions may share a moment: 2 after 2 passes, 1.5 after
    // 2 fails. `last` moves only when the line is accepted.
    if (a.t < last)
        return reason =
                   "\"t\" goes back in time (" + std::to_string(a.t) + " after " + std::to_string(last) + ")",
               false;
    last = a.t;
    return true;
}
} // namespace

// On a fault `out` keeps the actions read before the bad line, so it must not be used without
// looking at the result. `error` is not touched on success.
bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    out.file = file;
    out.actions.clear();
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    double last = 0;
    while (std::getline(in, lineText)) {
        ++line;
        ScriptAction a;
        a.line = line;
        std::string reason;
        if (!ParseLine(lineText, a, reason)) {
            if (reason.empty()) continue; // blank
            return Fail(error, file, line, reason);
        }
        if (!InOrder(a, last, reason)) return Fail(error, file, line, reason);
        out.actions.push_back(std::move(a));
    }
    return true;
}

// Starts the count and the time order afresh, so one reader can be opened on another file.
bool ScriptReader::Open(const std::string& path, std::string& error) {
    m_file = path;
    m_line = 0;
    m_last = 0;
    std::string why;
    if (m_lines.Open(path, why)) return true;
    error = path + ": cannot open the script (" + why + ")";
    return false;
}

// The end of the file also returns false and leaves `error` as it was. Callers must therefore
// empty it beforehand to tell the end from a fault.
bool ScriptReader::Next(ScriptAction& out, std::string& error) {
    std::string text;
    for (;;) {
        switch (m_lines.Next(text, kMaxScriptLineBytes)) {
        case LineReader::Result::End:
            return false;
        case LineReader::Result::TooLong:
            // The line count has not yet moved on to the line being read, hence the + 1 here and
            // in the read error below.
            return Fail(error, m_file, m_line + 1,
                        "the line is longer than " + std::to_string(kMaxScriptLineBytes / 1024) + " KB");
        case LineReader::Result::Error:
            return Fail(error, m_file, m_line + 1, "cannot read the script (" + m_lines.why() + ")");
        case LineReader::Result::Line:
            // Leaves only the switch; the loop body below then handles the line.
            break;
        }
        ++m_line;
        ScriptAction a;
        a.line = m_line;
        std::string reason;
        if (!ParseLine(text, a, reason)) {
            if (reason.empty()) continue;
            return Fail(error, m_file, m_line, reason);
        }
        if (!InOrder(a, m_last, reason)) return Fail(error, m_file, m_line, reason);
        // Reached only by a line that passed every check, so `out` keeps its old value at the end
        // and on a fault.
        out = std::move(a);
        return true;
    }
}

// Appends to `screenshots` without clearing it. `lastTime` is 0 for a script that has no actions.
bool ScanScript(const std::string& path, double& lastTime, std::vector<ScriptAction>& screenshots,
                std::string& error) {
    ScriptReader reader;
    if (!reader.Open(path, error)) return false;
    lastTime = 0;
    // Emptied after the open so that the final test means "ended without a fault".
    error.clear();
    for (ScriptAction a; reader.Next(a, error);) {
        // Times never go back, so the last action read is also the latest.
        lastTime = a.t;
        if (a.kind == ScriptAction::Kind::Screenshot) screenshots.push_back(a);
    }
    return error.empty();
}

// The ordered JSON type keeps the keys as inserted, so "t" leads each line. Floats are widened to
// double and so survive the trip: 0.1f is written as 0.10000000149011612 and reads back as the
// same float.
std::string FormatScriptAction(const ScriptAction& a) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    j["t"] = a.t;
    switch (a.kind) {
    case ScriptAction::Kind::Call:
        j["call"] = a.target + "." + a.op;
        std::visit(
            [&](const auto& v) {
                // A monostate stands for no argument, and the key is then left out. The type of
                // the others is kept, as a float 2 is written "2.0" and not "2".
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>) j["arg"] = v;
            },
            a.arg);
        break;
    case ScriptAction::Kind::Key:
        j["key"] = Input::KeyName(a.key);
        j["down"] = a.down;
        break;
    case ScriptAction::Kind::Pointer:
        j["pointer"] = a.target;
        j["down"] = a.down;
        break;
    case ScriptAction::Kind::Tap:
        j["tap"] = a.target;
        break;
    case ScriptAction::Kind::TapAt:
        j["tapAt"] = {a.point.x, a.point.y};
        break;
    case ScriptAction::Kind::Axis:
        j["axis"] = a.target;
        j["value"] = a.value;
        break;
    case ScriptAction::Kind::Accel:
        j["accel"] = {a.accel.x, a.accel.y, a.accel.z};
        break;
    case ScriptAction::Kind::Load:
        j["load"] = a.load;
        break;
    case ScriptAction::Kind::Screenshot:
        j["screenshot"] = a.target;
        break;
    case ScriptAction::Kind::DriveTo:
    case ScriptAction::Kind::StopAt: {
        const char* name = a.kind == ScriptAction::Kind::DriveTo ? "driveTo" : "stopAt";
        // Mirrors the two forms ParseAction reads; the flag decides, not whether `target` is
        // empty.
        if (a.hasPoint)
            j[name] = {a.point.x, a.point.y};
        else
            j[name] = a.target;
        break;
    }
    case ScriptAction::Kind::Hold:
        j["hold"] = a.target;
        // The -1 for "no limit" must not be written, as ParseAction refuses a "for" that is not
        // positive.
        if (a.holdFor > 0) j["for"] = a.holdFor;
        break;
    }
    return j.dump();
}

// Holds the whole script in memory, unlike ScanScript. On a fault `out` keeps the actions before
// the bad line.
bool LoadScript(const std::string& path, Script& out, std::string& error) {
    out.file = path;
    out.actions.clear();
    ScriptReader reader;
    if (!reader.Open(path, error)) return false;
    error.clear();
    // Moving from `a` is fine because Next assigns a whole new action before the body runs again.
    for (ScriptAction a; reader.Next(a, error);)
        out.actions.push_back(std::move(a));
    return error.empty();
}

} // namespace tk
