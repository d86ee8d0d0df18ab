#pragma once
// The settings of the build, read once from settings/build-settings.json: the three external pages,
// the ad unit identifiers of the ads kit, the video-ads game ids, the ad networks' test mode, and an
// override of the platform name for tests. Absent file or key: the defaults below.

#include <string>
#include <vector>

#include "platform/core/EngineService.h"

namespace tk {

class Engine;

/// The external pages opened from the main menu. Only https://, market:// and itms-apps:// addresses
/// are kept (ExternalAddress.h); the shipped ones are placeholders.
struct ExternalPages {
    std::string developerPage = "https://example.com/tanker-run/developer"; ///< the maker's page
    std::string storePage = "https://example.com/tanker-run/store";         ///< the game's store page
    std::string privacyPolicy = "https://example.com/tanker-run/privacy";   ///< the privacy policy
};

/// Ad unit identifiers of the ads kit, one per kind of advertisement.
struct AdsKitIds {
    std::string bannerId = "test-banner";
    std::string largeBannerId = "test-large-banner";
    std::string interstitialId = "test-interstitial";
    std::string rewardedId = "test-rewarded";
    std::string appOpenId = "test-app-open";
};

/// The game's ids at the video-ads service (the values for `_androidGameId` and `_iOSGameId`).
struct VideoAdsGameIds {
    std::string androidGameId = "0000000";
    std::string iOSGameId = "0000001";
};

struct BuildSettingsValues {
    ExternalPages pages;
    AdsKitIds adsKit;
    VideoAdsGameIds videoAds;
    bool testMode = true; ///< both ad networks serve test advertisements
    std::string platform; ///< overrides the running platform's name; empty: the real one
};

class BuildSettings : public EngineService {
public:
    /// The file's place relative to the game's root folder.
    static constexpr const char* kRelativePath = "settings/build-settings.json";

    /// Starts with the defaults; nothing is read until Load.
    explicit BuildSettings(Engine& engine) : m_engine(engine) {}

    /// Reads `path` once at start-up, replacing every value: what the file sets, defaults for the
    /// rest. A missing file is an error when `required`, else noted in the log. Each problem names the
    /// file and the JSON path (or line and column) and is logged as an error; a bad value keeps its
    /// default, a refused address becomes empty (so nothing is opened). Returns false on any error.
    bool Load(const std::string& path, bool required);
    /// The same from text already read; `file` names it in messages.
    bool LoadText(const std::string& text, const std::string& file);

    [[nodiscard]] const BuildSettingsValues& values() const { return m_values; }
    /// The errors of the last Load, as "file: path: message" lines.
    [[nodiscard]] const std::vector<std::string>& problems() const { return m_problems; }
    /// The file the values came from; empty while they are the defaults.
    [[nodiscard]] const std::string& source() const { return m_source; }

    /// Replaces the values (tests).
    void SetValues(BuildSettingsValues values) { m_values = std::move(values); }

private:
    Engine& m_engine;
    BuildSettingsValues m_values;
    std::vector<std::string> m_problems;
    std::string m_source;
};

/// The settings file beside the executable (or its parent folder), else in the source tree.
[[nodiscard]] std::string DefaultBuildSettingsFile();

} // namespace tk
