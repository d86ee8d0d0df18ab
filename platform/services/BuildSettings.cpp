/*
 * Loads the build's settings from JSON text into m_values and gathers what is wrong in m_problems.
 * Load reads the file and hands its text to LoadText, which resets the values, parses the document
 * and walks its top-level members, leaving whole sections to Reader. Tables of keys and pointers
 * into m_values tell Reader where each string goes. A bad member does not stop the walk, so one
 * load reports them all and the valid settings around them still apply.
 */
#include "platform/services/BuildSettings.h"

#include <functional>

#include "platform/core/Engine.h"
#include "platform/core/GamePaths.h"
#include "platform/scene_io/Json.h"
#include "platform/services/Application.h"
#include "platform/services/ExternalAddress.h"

namespace tk {

namespace {

// An Address must pass IsAllowedExternalAddress before it is stored; a String is stored as it
// stands.
enum class Kind { String, Address };

struct StringSetting {
    const char* key;
    // Points into the values being filled, so those must outlive the table.
    std::string* target;
    Kind kind;
};

struct Section {
    const char* key;
    std::vector<StringSetting> settings;
};

// Keeps references to the caller's file name and problem list, so it must not outlive them;
// LoadText uses one within a single call.
class Reader {
public:
    Reader(const std::string& file, std::vector<std::string>& problems)
        : m_file(file), m_problems(problems) {}

    void Error(const std::string& path, const std::string& message) {
        m_problems.push_back(m_file + ": " + path + ": " + message);
    }

    void ReadString(const Value& v, const std::string& path, const StringSetting& s) {
        // The target is left untouched, so the default that LoadText has just restored stays in
        // force.
        if (!v.isString()) {
            Error(path, std::string("expected a string, found ") + Value::KindName(v.kind()));
            return;
        }
        if (s.kind == Kind::Address) {
            std::string reason;
            if (!IsAllowedExternalAddress(v.asString(), &reason)) {
                Error(path, "refused address " + QuoteAddressForLog(v.asString()) + ": " + reason);
                s.target->clear(); // nothing is opened for a refused page
                return;
            }
        }
        *s.target = v.asString();
    }

    void ReadSection(const Value& v, const std::string& path, const Section& section) {
        if (!v.isObject()) {
            Error(path, std::string("expected an object, found ") + Value::KindName(v.kind()));
            return;
        }
        for (const auto& [key, value] : v.members()) {
            const StringSetting* found = nullptr;
            for (const StringSetting& s : section.settings)
                if (key == s.key) found = &s;
            if (!found) {
                // The path grows by one key: an unknown "foo" inside adsKit is reported at
                // "adsKit.foo", and the loop goes on to the next member.
                Error(path + "." + key, "unknown setting (known: " + KnownKeys(section) + ")");
                continue;
            }
            ReadString(value, path + "." + key, *found);
        }
    }

    static std::string KnownKeys(const Section& section) {
        std::string out;
        // The separator goes in front of every key but the first, which gives "_androidGameId,
        // _iOSGameId" for the videoAds section.
        for (const StringSetting& s : section.settings)
            out += (out.empty() ? "" : ", ") + std::string(s.key);
        return out;
    }

private:
    const std::string& m_file;
    std::vector<std::string>& m_problems;
};

} // namespace

bool BuildSettings::Load(const std::string& path, bool required) {
    std::string text;
    if (!ReadTextFile(path, text)) {
        // LoadText is not reached without a file, so the reset is done here too; otherwise values
        // and problems of an earlier load would survive.
        m_values = {};
        m_problems.clear();
        m_source.clear();
        if (!required) {
            m_engine.log().Info("No build settings at " + path + "; using the built-in settings");
            return true;
        }
        m_problems.push_back(path + ": the settings file cannot be read");
        m_engine.log().Error(m_problems.back());
        return false;
    }
    return LoadText(text, path);
}

bool BuildSettings::LoadText(const std::string& text, const std::string& file) {
    // Resetting first means a key the new text leaves out returns to its default instead of
    // keeping an earlier load's value.
    m_values = {};
    m_problems.clear();
    m_source = file;

    JsonError syntax;
    std::optional<Value> doc = ParseJson(text, syntax);
    Reader reader(file, m_problems);
    if (!doc) {
        // Without a parsed document there is no JSON path to name, so the place is given as line
        // and column, such as "file:3:7".
        m_problems.push_back(file + ":" + std::to_string(syntax.line) + ":" + std::to_string(syntax.column) +
                             ": " + syntax.message);
    } else if (!doc->isObject()) {
        reader.Error("(top level)", std::string("expected an object, found ") + Value::KindName(doc->kind()));
    } else {
        BuildSettingsValues& v = m_values;
        // Each row ties a JSON key to its field, so another string in a section needs only a row
        // here; KnownKeys builds its message from the same rows.
        const Section sections[] = {
            {"pages",
             {{"developerPage", &v.pages.developerPage, Kind::Address},
              {"storePage", &v.pages.storePage, Kind::Address},
              {"privacyPolicy", &v.pages.privacyPolicy, Kind::Address}}},
            {"adsKit",
             {{"bannerId", &v.adsKit.bannerId, Kind::String},
              {"largeBannerId", &v.adsKit.largeBannerId, Kind::String},
              {"interstitialId", &v.adsKit.interstitialId, Kind::String},
              {"rewardedId", &v.adsKit.rewardedId, Kind::String},
              {"appOpenId", &v.adsKit.appOpenId, Kind::String}}},
            {"videoAds",
             {{"_androidGameId", &v.videoAds.androidGameId, Kind::String},
              {"_iOSGameId", &v.videoAds.iOSGameId, Kind::String}}},
        };
        for (const auto& [key, value] : doc->members()) {
            const Section* section = nullptr;
            for (const Section& s : sections)
                if (key == s.key) section = &s;
            if (section) {
                reader.ReadSection(value, key, *section);
            } else if (key == "testMode") {
                if (value.isBool())
                    v.testMode = value.asBool();
                else
                    reader.Error(key, std::string("expected true or false, found ") +
                                          Value::KindName(value.kind()));
            } else if (key == "platform") {
                // An empty string is valid and means no override. A value of the wrong type or an
                // unknown name is reported, and v.platform stays empty from the reset.
                if (!value.isString())
                    reader.Error(key,
                                 std::string("expected a string, found ") + Value::KindName(value.kind()));
                else if (!value.asString().empty() && !IsKnownPlatformName(value.asString()))
                    reader.Error(key, "unknown platform " + QuoteAddressForLog(value.asString()) +
                                          " (LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, "
                                          "or \"\" for the running one)");
                else
                    v.platform = value.asString();
            } else {
                // This list is written out by hand, unlike that of KnownKeys, so a new top-level
                // key has to be added to it as well.
                reader.Error(key, "unknown setting (known: pages, adsKit, videoAds, testMode, platform)");
            }
        }
    }
    for (const std::string& p : m_problems)
        m_engine.log().Error(p);
    // False does not mean nothing was loaded: the valid settings are already in m_values.
    return m_problems.empty();
}

std::string DefaultBuildSettingsFile() {
    return FindGamePath(BuildSettings::kRelativePath);
}

} // namespace tk
