#include "platform/headless/Script.h"

#include <cctype>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/scene_io/Json.h"

namespace tk {

namespace {
using Json = nlohmann::json;

bool Fail(std::string& error, const std::string& file, int line, const std::string& reason) {
    error = file + ":" + std::to_string(line) + ": " + reason;
    return false;
}

bool ParseArg(const Json& j, BindArg& out) {
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
        out = static_cast<int>(j.get<int64_t>());
    else if (j.is_number())
        out = j.get<float>();
    else if (j.is_string())
        out = j.get<std::string>();
    else
        return false;
    return true;
}

// Reads one action line; `reason` says what is wrong when it returns false.
bool ParseAction(const Json& j, ScriptAction& a, std::string& reason) {
    if (!j.is_object()) return reason = "expected a JSON object", false;
    if (!j.contains("t") || !j["t"].is_number()) return reason = "missing \"t\" (seconds since start)", false;
    a.t = j["t"].get<double>();
    if (a.t < 0) return reason = "\"t\" must not be negative", false;
    static const char* kActions[] = {"call", "key",        "pointer", "tap",    "axis", "accel",
                                     "load", "screenshot", "driveTo", "stopAt", "hold"};
    int found = 0;
    std::string action;
    for (const char* name : kActions)
        if (j.contains(name)) {
            ++found;
            action = name;
        }
    if (found != 1)
        return reason = found == 0
                            ? "no action (call, key, pointer, tap, axis, accel, load, screenshot, driveTo, "
                              "stopAt, hold)"
                            : "more than one action on a line",
               false;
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
    const Json& v = j[action];
    if (action == "call") {
        a.kind = ScriptAction::Kind::Call;
        if (!allow({"arg"})) return false;
        if (!v.is_string()) return reason = "\"call\" must be \"Name.Operation\"", false;
        std::string s = v.get<std::string>();
        size_t dot = s.rfind('.');
        if (dot == std::string::npos || dot == 0 || dot + 1 == s.size())
            return reason = "\"call\" must be \"Name.Operation\", got \"" + s + "\"", false;
        a.target = s.substr(0, dot);
        a.op = s.substr(dot + 1);
        if (j.contains("arg") && !ParseArg(j["arg"], a.arg))
            return reason = "\"arg\" must be a boolean, number or string", false;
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
        if (!j.contains("down") || !j["down"].is_boolean())
            return reason = "a key action needs \"down\": true or false", false;
        a.down = j["down"].get<bool>();
    } else if (action == "pointer" || action == "tap") {
        a.kind = action == "tap" ? ScriptAction::Kind::Tap : ScriptAction::Kind::Pointer;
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
        if (!j.contains("value") || !j["value"].is_number())
            return reason = "an axis action needs a numeric \"value\"", false;
        a.value = j["value"].get<float>();
        if (a.value < -1 || a.value > 1) return reason = "axis values lie in -1..1", false;
    } else if (action == "accel") {
        a.kind = ScriptAction::Kind::Accel;
        if (!allow({})) return false;
        if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number())
            return reason = "\"accel\" must be [x, y, z]", false;
        a.accel = {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
    } else if (action == "screenshot") {
        a.kind = ScriptAction::Kind::Screenshot;
        if (!allow({})) return false;
        if (!v.is_string() || !IsPngPath(v.get<std::string>()))
            return reason = "\"screenshot\" must name a .png file", false;
        a.target = v.get<std::string>();
    } else if (action == "driveTo" || action == "stopAt") {
        a.kind = action == "driveTo" ? ScriptAction::Kind::DriveTo : ScriptAction::Kind::StopAt;
        if (!allow({})) return false;
        if (v.is_array()) {
            if (v.size() != 2 || !v[0].is_number() || !v[1].is_number())
                return reason = "\"" + action + "\" must name an object or be [x, z]", false;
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
        if (j.contains("for")) {
            if (!j["for"].is_number() || j["for"].get<double>() <= 0)
                return reason = "\"for\" must be a positive number of seconds", false;
            a.holdFor = j["for"].get<double>();
        }
    } else {
        a.kind = ScriptAction::Kind::Load;
        if (!allow({})) return false;
        if (!v.is_number_integer() || v.get<int64_t>() < 0)
            return reason = "\"load\" must be a build index", false;
        a.load = static_cast<int>(v.get<int64_t>());
    }
    return true;
}
} // namespace

bool IsPngPath(const std::string& path) {
    if (path.size() <= 4) return false;
    std::string ext = path.substr(path.size() - 4);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" && path[path.size() - 5] != '/';
}

bool ParseScript(const std::string& text, const std::string& file, Script& out, std::string& error) {
    out.file = file;
    out.actions.clear();
    std::istringstream in(text);
    std::string lineText;
    int line = 0;
    double last = 0;
    while (std::getline(in, lineText)) {
        ++line;
        if (lineText.find_first_not_of(" \t\r") == std::string::npos) continue;
        Json j;
        try {
            j = Json::parse(lineText);
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            size_t colon = what.find(": ", what.find("column"));
            return Fail(error, file, line,
                        "not valid JSON: " + (colon == std::string::npos ? what : what.substr(colon + 2)));
        }
        ScriptAction a;
        a.line = line;
        std::string reason;
        if (!ParseAction(j, a, reason)) return Fail(error, file, line, reason);
        if (a.t < last)
            return Fail(error, file, line,
                        "\"t\" goes back in time (" + std::to_string(a.t) + " after " + std::to_string(last) +
                            ")");
        last = a.t;
        out.actions.push_back(std::move(a));
    }
    return true;
}

bool LoadScript(const std::string& path, Script& out, std::string& error) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        error = path + ": cannot open the script";
        return false;
    }
    return ParseScript(text, path, out, error);
}

} // namespace tk
