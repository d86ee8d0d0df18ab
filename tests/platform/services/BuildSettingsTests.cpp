/*
 * Checks how build settings are read from JSON, from a file or straight from text, and what
 * remains when the input is missing or wrong. A load begins with the built-in defaults, lays the
 * file's good values over them and collects a problem for each bad one. The tests therefore look
 * at three things together: the returned flag, the list of problems and the values in force. Page
 * addresses also have to pass the check for external addresses.
 */
#include <gtest/gtest.h>

#include "platform/services/BuildSettings.h"
#include "platform/services/ExternalAddress.h"
#include "support/RunGame.h"
#include "support/TempDir.h"
#include "support/TestEngine.h"

namespace tk {
namespace {

using namespace test;

TEST(BuildSettings, AnAbsentOptionalFileGivesTheBuiltInSettings) {
    TestEngine t;
    TempDir dir;
    BuildSettings& s = t.engine.service<BuildSettings>();
    // The second argument says whether the file is required. Without that an absent file is a
    // success that is merely logged; the next test passes true and gets an error for the same
    // situation.
    EXPECT_TRUE(s.Load(dir.File("none.json"), false));
    EXPECT_TRUE(s.problems().empty());
    EXPECT_EQ(s.source(), "");
    EXPECT_EQ(s.values().pages.storePage, BuildSettingsValues{}.pages.storePage);
    EXPECT_TRUE(s.values().testMode);
    EXPECT_TRUE(t.log.Contains("No build settings at " + dir.File("none.json")));
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

TEST(BuildSettings, ARequiredFileThatIsMissingIsAnError) {
    TestEngine t;
    TempDir dir;
    BuildSettings& s = t.engine.service<BuildSettings>();
    EXPECT_FALSE(s.Load(dir.File("none.json"), true));
    ASSERT_EQ(s.problems().size(), 1u);
    EXPECT_EQ(s.problems()[0], dir.File("none.json") + ": the settings file cannot be read");
    EXPECT_EQ(t.log.Count(LogLevel::Error), 1);
}

TEST(BuildSettings, ReadsEveryValueAndDefaultsWhatTheFileLeavesOut) {
    TestEngine t;
    TempDir dir;
    std::string file = dir.Write("settings.json", R"({
      "pages": {"developerPage": "market://dev?id=42", "storePage": "itms-apps://apps.apple.com/app/id9"},
      "adsKit": {"bannerId": "b-1", "largeBannerId": "lb-1", "interstitialId": "i-1", "rewardedId": "r-1",
                 "appOpenId": "o-1"},
      "videoAds": {"_androidGameId": "1234567", "_iOSGameId": "7654321"},
      "testMode": false,
      "platform": "Android"
    })");
    BuildSettings& s = t.engine.service<BuildSettings>();
    // The message after << is evaluated only when the check fails, and then a problem exists to be
    // shown.
    ASSERT_TRUE(s.Load(file, true)) << s.problems()[0];
    const BuildSettingsValues& v = s.values();
    EXPECT_EQ(s.source(), file);
    EXPECT_EQ(v.pages.developerPage, "market://dev?id=42");
    EXPECT_EQ(v.pages.storePage, "itms-apps://apps.apple.com/app/id9");
    // Defaults apply to single values, not to whole groups: the other two pages in the same object
    // were given, and this one still gets its default.
    EXPECT_EQ(v.pages.privacyPolicy, BuildSettingsValues{}.pages.privacyPolicy) << "left out: the default";
    EXPECT_EQ(v.adsKit.bannerId, "b-1");
    EXPECT_EQ(v.adsKit.largeBannerId, "lb-1");
    EXPECT_EQ(v.adsKit.interstitialId, "i-1");
    EXPECT_EQ(v.adsKit.rewardedId, "r-1");
    EXPECT_EQ(v.adsKit.appOpenId, "o-1");
    EXPECT_EQ(v.videoAds.androidGameId, "1234567");
    EXPECT_EQ(v.videoAds.iOSGameId, "7654321");
    EXPECT_FALSE(v.testMode);
    EXPECT_EQ(v.platform, "Android");
}

TEST(BuildSettings, TheShippedFileIsValidAndItsPagesPassTheGate) {
    TestEngine t;
    BuildSettings& s = t.engine.service<BuildSettings>();
    ASSERT_TRUE(s.Load(SourcePath(BuildSettings::kRelativePath), true))
        << (s.problems().empty() ? "" : s.problems()[0]);
    // Loops over pointers to the stored strings, so a failure prints the very address that the
    // game would open.
    for (const std::string* page :
         {&s.values().pages.developerPage, &s.values().pages.storePage, &s.values().pages.privacyPolicy}) {
        EXPECT_TRUE(IsAllowedExternalAddress(*page)) << *page;
        EXPECT_EQ(page->rfind("https://example.com/", 0), 0u) << "placeholders only: " << *page;
    }
    EXPECT_EQ(s.values().platform, "") << "the shipped build reports the real platform";
}

TEST(BuildSettings, BadContentNamesTheFileAndThePath) {
    struct Case {
        const char* text;
        const char* problem;
    };
    const Case cases[] = {
        {R"({"pages": {"storePage": 5}})", "f.json: pages.storePage: expected a string, found a number"},
        {R"({"pages": {"storePage": "http://example.com/store"}})",
         "f.json: pages.storePage: refused address 'http://example.com/store': the scheme 'http:' is not "
         "allowed"},
        {R"j({"pages": {"privacyPolicy": "javascript:alert(1)"}})j",
         "f.json: pages.privacyPolicy: refused address 'javascript:alert(1)'"},
        {R"({"pages": []})", "f.json: pages: expected an object, found an array"},
        {R"({"adsKit": {"bannerID": "x"}})", "f.json: adsKit.bannerID: unknown setting (known: bannerId, "
                                             "largeBannerId, interstitialId, rewardedId, "
                                             "appOpenId)"},
        {R"({"videoAds": {"_androidGameId": null}})",
         "f.json: videoAds._androidGameId: expected a string, found null"},
        {R"({"testMode": "yes"})", "f.json: testMode: expected true or false, found a string"},
        {R"({"platform": "iPhone"})", "f.json: platform: unknown platform 'iPhone'"},
        {R"({"platform": 3})", "f.json: platform: expected a string, found a number"},
        {R"({"colour": 1})", "f.json: colour: unknown setting"},
        {R"([1, 2])", "f.json: (top level): expected an object, found an array"},
        {"{\n  \"pages\": {\n    \"storePage\": \n}", "f.json:4:1: "},
    };
    for (const Case& c : cases) {
        // A fresh engine for each text keeps the error count at exactly one per case.
        TestEngine t;
        BuildSettings& s = t.engine.service<BuildSettings>();
        EXPECT_FALSE(s.LoadText(c.text, "f.json")) << c.text;
        ASSERT_EQ(s.problems().size(), 1u) << c.text;
        EXPECT_EQ(s.problems()[0].rfind(c.problem, 0), 0u) << s.problems()[0];
        EXPECT_EQ(t.log.Count(LogLevel::Error), 1) << c.text;
    }
}

// Load reports failure, yet the good values are in force, so a false result does not mean that
// nothing was read. The two bad pages also end differently: one of the wrong type keeps its
// default, while a refused address does not fall back to the default page.
TEST(BuildSettings, ABadValueKeepsItsDefaultAndLosesNothingElse) {
    TestEngine t;
    BuildSettings& s = t.engine.service<BuildSettings>();
    EXPECT_FALSE(s.LoadText(R"({
      "pages": {"storePage": "file:///etc/passwd", "privacyPolicy": "https://example.org/privacy",
                "developerPage": 7},
      "adsKit": {"rewardedId": "r-2"},
      "testMode": false
    })",
                            "f.json"));
    EXPECT_EQ(s.problems().size(), 2u);
    const BuildSettingsValues& v = s.values();
    EXPECT_EQ(v.pages.storePage, "") << "a refused page is not opened, not replaced by another";
    EXPECT_EQ(v.pages.developerPage, BuildSettingsValues{}.pages.developerPage);
    EXPECT_EQ(v.pages.privacyPolicy, "https://example.org/privacy");
    EXPECT_EQ(v.adsKit.rewardedId, "r-2");
    EXPECT_FALSE(v.testMode);
}

// The first file changes two values that the second leaves out. Both return to their defaults, so
// settings never mix across files, and source() names the latest one.
TEST(BuildSettings, LoadingAgainStartsFromTheDefaults) {
    TestEngine t;
    BuildSettings& s = t.engine.service<BuildSettings>();
    ASSERT_TRUE(s.LoadText(R"({"testMode": false, "adsKit": {"bannerId": "x"}})", "a.json"));
    ASSERT_TRUE(s.LoadText(R"({"adsKit": {"rewardedId": "y"}})", "b.json"));
    EXPECT_TRUE(s.values().testMode);
    EXPECT_EQ(s.values().adsKit.bannerId, BuildSettingsValues{}.adsKit.bannerId);
    EXPECT_EQ(s.values().adsKit.rewardedId, "y");
    EXPECT_EQ(s.source(), "b.json");
}

} // namespace
} // namespace tk
