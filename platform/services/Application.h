#pragma once
// The application as the game sees it: open an external page in the system's browser or store, quit,
// the name of the platform the game runs on, and whether the player can see the game (a hidden page
// or window). Every address passes one gate (ExternalAddress.h) before a backend (UrlBackend.h) sees
// it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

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
    /// Called with true when the application is hidden from the player, false when it is shown again.
    using VisibilityListener = std::function<void(bool hidden)>;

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

    /// The window or page tells the application that the player no longer sees it (hidden: a
    /// minimised window, a page in a background tab, a phone held the wrong way) or sees it again.
    /// A change is traced as `visibility` and reaches every listener at once, in the order they
    /// were added; setting the state it already has does nothing.
    void SetHidden(bool hidden);
    /// True while the application is hidden.
    [[nodiscard]] bool hidden() const { return m_hidden; }
    /// Adds a listener for the changes of hidden(), for as long as `listener` is alive (its owner
    /// keeps the shared pointer; dropping it ends the calls).
    void AddVisibilityListener(const std::shared_ptr<VisibilityListener>& listener);

    void EndFrame() override { m_backend->Poll(); }

private:
    Engine& m_engine;
    std::unique_ptr<UrlBackend> m_backend;
    std::string m_platformOverride;
    bool m_hidden = false;
    std::vector<std::weak_ptr<VisibilityListener>> m_visibilityListeners;
};

} // namespace tk
