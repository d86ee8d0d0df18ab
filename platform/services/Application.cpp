/*
 * Gives the game its link to the host system: external addresses, quitting, the platform name and
 * visibility. OpenURL passes an address through the gate, then the trace, then the current
 * backend, and returns false if the gate or the backend refuses. The platform name is worked out
 * on each call, while visibility is stored and pushed to listeners when it changes.
 */
#include "platform/services/Application.h"

#include <array>
#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "platform/core/Engine.h"
#include "platform/services/BuildSettings.h"
#include "platform/services/ExternalAddress.h"

namespace tk {

namespace {
constexpr std::array<const char*, 5> kPlatformNames = {kPlatformLinux, kPlatformWindows, kPlatformMac,
                                                       kPlatformAndroid, kPlatformIPhone};
} // namespace

bool IsKnownPlatformName(std::string_view name) {
    for (const char* n : kPlatformNames)
        if (name == n) return true;
    return false;
}

// The choice is made at compile time; a target that matches none of the tests is reported as
// Linux.
const char* BuildPlatformName() {
#if defined(__ANDROID__)
    return kPlatformAndroid;
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    return kPlatformIPhone;
#else
    return kPlatformMac;
#endif
#elif defined(_WIN32)
    return kPlatformWindows;
#else
    return kPlatformLinux;
#endif
}

Application::Application(Engine& engine)
    : m_engine(engine), m_backend(std::make_unique<HeadlessUrlBackend>()) {
}

bool Application::OpenURL(std::string_view address) {
    std::string reason;
    if (!IsAllowedExternalAddress(address, &reason)) {
        m_engine.log().Error("Refused to open " + QuoteAddressForLog(address) + ": " + reason);
        return false;
    }
    std::string text(address);
    // Traced before the backend runs, so an accepted address is recorded even when opening it
    // fails.
    if (m_engine.trace().enabled()) m_engine.trace().Emit("url", {{"address", text}});
    std::string error;
    if (!m_backend->Open(text, error)) {
        m_engine.log().Error("Could not open " + QuoteAddressForLog(address) + " (" + m_backend->name() +
                             "): " + error);
        return false;
    }
    return true;
}

void Application::Quit() {
    // A repeated call returns here, which keeps the trace to one `quit`.
    if (m_engine.quitRequested()) return;
    if (m_engine.trace().enabled()) m_engine.trace().Emit("quit", {});
    m_engine.RequestQuit();
}

std::string Application::platformName() const {
    if (!m_platformOverride.empty()) return m_platformOverride;
    // The service may be absent or its platform empty; both fall through to the built-in name.
    if (const BuildSettings* settings = m_engine.findService<BuildSettings>())
        if (!settings->values().platform.empty()) return settings->values().platform;
    return BuildPlatformName();
}

void Application::SetPlatformName(std::string name) {
    if (!name.empty() && !IsKnownPlatformName(name)) {
        m_engine.log().Error("Application: unknown platform name " + QuoteAddressForLog(name) +
                             "; expected LinuxPlayer, WindowsPlayer, OSXPlayer, Android or IPhonePlayer");
        return;
    }
    m_platformOverride = std::move(name);
}

void Application::SetHidden(bool hidden) {
    if (hidden == m_hidden) return;
    // Set before the listeners run, so hidden() already gives the new state inside them.
    m_hidden = hidden;
    if (m_engine.trace().enabled()) m_engine.trace().Emit("visibility", {{"hidden", hidden}});
    std::erase_if(m_visibilityListeners, [](const auto& l) { return l.expired(); });
    // A listener may add another or drop itself: walk a copy.
    std::vector<std::weak_ptr<VisibilityListener>> listeners = m_visibilityListeners;
    // Each listener is locked just before its call: one released earlier in this round is skipped,
    // and one added during it waits for the next change.
    for (const auto& weak : listeners)
        if (std::shared_ptr<VisibilityListener> listener = weak.lock()) (*listener)(hidden);
}

void Application::AddVisibilityListener(const std::shared_ptr<VisibilityListener>& listener) {
    if (listener) m_visibilityListeners.push_back(listener);
}

void Application::SetUrlBackend(std::unique_ptr<UrlBackend> backend) {
    // m_backend is never left null, so OpenURL and EndFrame use it unchecked.
    m_backend = backend ? std::move(backend) : std::make_unique<HeadlessUrlBackend>();
}

} // namespace tk
