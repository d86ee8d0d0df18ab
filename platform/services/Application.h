#pragma once
// The application as the game sees it: open an external page in the system's browser or store, quit,
// and the name of the platform the game runs on. Every address passes one gate (ExternalAddress.h)
// before a backend (UrlBackend.h) sees it.

#include <memory>
#include <string>
#include <string_view>

#include "platform/core/EngineService.h"
#include "platform/services/UrlBackend.h"

namespace tk {

class Engine;

/// Platform names as platformName() reports them.
inline constexpr const char* kPlatformLinux = "LinuxPlayer";
inline constexpr const char* kPlatformWindows = "WindowsPlayer";
inline constexpr const char* kPlatformMac = "OSXPlayer";
inline constexpr const char* kPlatformAndroid = "Android";
inline constexpr const char* kPlatformIPhone = "IPhonePlayer";

/// True for the five names above.
[[nodiscard]] bool IsKnownPlatformName(std::string_view name);
/// The platform this program was built for (one of the names above).
[[nodiscard]] const char* BuildPlatformName();

class Application : public EngineService {
public:
    /// Starts with the headless backend: nothing is opened until a real one is set.
    explicit Application(Engine& engine);

    /// Opens `address` in the system's browser or store application when IsAllowedExternalAddress
    /// accepts it: traces `url` and hands it to the backend. A refused address is logged as an error
    /// and not opened. Returns true when the backend took it. Main thread only.
    bool OpenURL(std::string_view address);
    /// Asks the engine to end after this frame (traced as `quit`, once).
    void Quit();
    /// The running platform: the override set here, else the build settings' "platform", else the
    /// platform this program was built for.
    [[nodiscard]] std::string platformName() const;
    /// True when platformName() is kPlatformIPhone.
    [[nodiscard]] bool isIPhone() const { return platformName() == kPlatformIPhone; }

    /// Overrides platformName() (tests); an empty name removes the override. Unknown names are
    /// refused with an error and change nothing.
    void SetPlatformName(std::string name);
    /// Replaces the backend (the desktop build sets its own); nullptr restores the headless one.
    void SetUrlBackend(std::unique_ptr<UrlBackend> backend);
    [[nodiscard]] UrlBackend& urlBackend() { return *m_backend; }

    void EndFrame() override { m_backend->Poll(); }

private:
    Engine& m_engine;
    std::unique_ptr<UrlBackend> m_backend;
    std::string m_platformOverride;
};

} // namespace tk
