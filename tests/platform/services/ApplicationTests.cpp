#include <gtest/gtest.h>

#include "platform/services/Application.h"
#include "platform/services/BuildSettings.h"
#include "support/TestEngine.h"
#include "support/TraceCapture.h"

namespace tk {
namespace {

using namespace test;

// A backend that remembers what it was asked to open and can be told to fail.
struct RecordingBackend {
    std::vector<std::string> opened;
    // Empty means that opening succeeds; any other text makes it fail with that text as the error.
    std::string failWith;

    // The backend writes into this recorder through `this`, so the recorder must stay alive and in
    // place for as long as addresses are opened through it. The name "recording" is what the log
    // shows when opening fails.
    std::unique_ptr<UrlBackend> Make() {
        return std::make_unique<FunctionUrlBackend>("recording",
                                                    [this](const std::string& a, std::string& error) {
                                                        opened.push_back(a);
                                                        if (failWith.empty()) return true;
                                                        error = failWith;
                                                        return false;
                                                    });
    }
};

TEST(Application, OpensAcceptedAddressesThroughTheBackendAndTracesEachOpen) {
    TestEngine t;
    TraceCapture trace(t.engine.trace());
    RecordingBackend backend;
    Application& app = t.engine.service<Application>();
    app.SetUrlBackend(backend.Make());

    EXPECT_TRUE(app.OpenURL("https://example.com/tanker-run/store"));
    EXPECT_TRUE(app.OpenURL("market://details?id=com.example.tankerrun&hl=en"));

    EXPECT_EQ(backend.opened, (std::vector<std::string>{"https://example.com/tanker-run/store",
                                                        "market://details?id=com.example.tankerrun&hl=en"}));
    auto urls = trace.OfKind("url");
    ASSERT_EQ(urls.size(), 2u);
    EXPECT_EQ(Field(urls[0], "address"), "https://example.com/tanker-run/store");
    EXPECT_EQ(Field(urls[1], "address"), "market://details?id=com.example.tankerrun&hl=en");
    EXPECT_EQ(t.log.Count(LogLevel::Error), 0);
}

TEST(Application, RefusedAddressesAreLoggedAndNeverReachTheBackend) {
    // Covers schemes that are not accepted, an address with no scheme at all, and a forbidden
    // character in an otherwise good https address.
    const char* refused[] = {"http://example.com", "file:///etc/passwd",          "javascript:alert(1)",
                             "relative/page",      "https://example.com/;reboot", ""};
    for (const char* address : refused) {
        TestEngine t;
        TraceCapture trace(t.engine.trace());
        RecordingBackend backend;
        Application& app = t.engine.service<Application>();
        app.SetUrlBackend(backend.Make());

        EXPECT_FALSE(app.OpenURL(address)) << address;
        EXPECT_TRUE(backend.opened.empty()) << address;
        EXPECT_TRUE(trace.OfKind("url").empty()) << address;
        ASSERT_EQ(t.log.Count(LogLevel::Error), 1) << address;
        // rfind with position 0 matches at the very start only, so this is a "begins with" check;
        // the reason after the colon may vary.
        EXPECT_EQ(t.log.Of(LogLevel::Error)[0].rfind("Refused to open '" + std::string(address) + "': ", 0),
                  0u)
            << t.log.Of(LogLevel::Error)[0];
    }
}

TEST(Application, ABackendThatCannotOpenIsLoggedAsAnError) {
    TestEngine t;
    RecordingBackend backend;
    backend.failWith = "no browser";
    Application& app = t.engine.service<Application>();
    app.SetUrlBackend(backend.Make());

    EXPECT_FALSE(app.OpenURL("https://example.com/privacy"));
    // The message joins three sources: the address asked for, the backend's name and the error
    // text the backend filled in.
    EXPECT_TRUE(t.log.Contains("Could not open 'https://example.com/privacy' (recording): no browser"));
}

TEST(Application, StartsHeadlessAndOpensNothingButStillTraces) {
    TestEngine t;
    TraceCapture trace(t.engine.trace());
    Application& app = t.engine.service<Application>();
    EXPECT_STREQ(app.urlBackend().name(), "headless");
    // The headless backend reports success without opening anything, so game code takes the same
    // path as on a desktop and the trace still shows the request.
    EXPECT_TRUE(app.OpenURL("https://example.com/developer"));
    EXPECT_EQ(trace.OfKind("url").size(), 1u);

    app.SetUrlBackend(
        std::make_unique<FunctionUrlBackend>("x", [](const std::string&, std::string&) { return true; }));
    // Passing null puts the headless backend back, so there is a backend to call at any time.
    app.SetUrlBackend(nullptr);
    EXPECT_STREQ(app.urlBackend().name(), "headless");
}

TEST(Application, QuitAsksTheEngineToEndAndTracesOnce) {
    TestEngine t;
    TraceCapture trace(t.engine.trace());
    Application& app = t.engine.service<Application>();
    EXPECT_FALSE(t.engine.quitRequested());
    app.Quit();
    // A second request is harmless: the engine stays asked to quit and the trace keeps a single
    // event.
    app.Quit();
    EXPECT_TRUE(t.engine.quitRequested());
    EXPECT_EQ(trace.OfKind("quit").size(), 1u);
}

TEST(Application, PlatformNameComesFromTheOverrideThenTheSettingsThenTheBuild) {
    TestEngine t;
    Application& app = t.engine.service<Application>();
    EXPECT_EQ(app.platformName(), BuildPlatformName());
    EXPECT_TRUE(IsKnownPlatformName(app.platformName()));
#if defined(__linux__) && !defined(__ANDROID__)
    // Android compilers define __linux__ as well, so it is excluded above to keep this check to
    // desktop Linux.
    EXPECT_EQ(app.platformName(), "LinuxPlayer");
#endif
    EXPECT_FALSE(app.isIPhone());

    BuildSettingsValues values;
    values.platform = kPlatformIPhone;
    // The settings are read when the name is asked for, so values set after the service was
    // created still count.
    t.engine.service<BuildSettings>().SetValues(values);
    EXPECT_EQ(app.platformName(), "IPhonePlayer");
    EXPECT_TRUE(app.isIPhone());

    app.SetPlatformName(kPlatformAndroid);
    EXPECT_EQ(app.platformName(), "Android");
    EXPECT_FALSE(app.isIPhone());

    app.SetPlatformName("iPhone"); // not a platform name: refused, nothing changes
    EXPECT_EQ(app.platformName(), "Android");
    EXPECT_TRUE(t.log.Contains("unknown platform name 'iPhone'"));

    // Clearing the override uncovers the value from the settings, which was kept underneath all
    // the while.
    app.SetPlatformName("");
    EXPECT_EQ(app.platformName(), "IPhonePlayer");
}

TEST(Application, VisibilityChangesReachTheLiveListenersOnceEachAndAreTraced) {
    TestEngine t;
    TraceCapture trace(t.engine.trace());
    Application& app = t.engine.service<Application>();
    std::vector<std::string> heard;
    auto first = std::make_shared<Application::VisibilityListener>(
        [&](bool hidden) { heard.push_back(hidden ? "first hidden" : "first shown"); });
    auto second = std::make_shared<Application::VisibilityListener>(
        [&](bool hidden) { heard.push_back(hidden ? "second hidden" : "second shown"); });
    app.AddVisibilityListener(first);
    app.AddVisibilityListener(second);

    app.SetHidden(false); // already shown: nothing
    app.SetHidden(true);
    app.SetHidden(true);
    EXPECT_TRUE(app.hidden());
    second.reset(); // its owner is gone
    app.SetHidden(false);

    EXPECT_EQ(heard, (std::vector<std::string>{"first hidden", "second hidden", "first shown"}));
    auto changes = trace.OfKind("visibility");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(Field(changes[0], "hidden"), "true");
    EXPECT_EQ(Field(changes[1], "hidden"), "false");
}

} // namespace
} // namespace tk
