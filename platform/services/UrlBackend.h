#pragma once
// How the Application service hands a checked address to the system's opener. Backends: the headless
// one (opens nothing), a function hook (the desktop build passes SDL_OpenURL), and xdg-open run
// directly (XdgOpenBackend.h). None goes through a shell.

#include <functional>
#include <string>
#include <utility>

namespace tk {

class UrlBackend {
public:
    virtual ~UrlBackend() = default;
    /// Opens `address`, which Application has already checked. False with a reason when the system
    /// could not be asked. Must not block for long: it runs on the main thread inside a frame.
    virtual bool Open(const std::string& address, std::string& error) = 0;
    /// Called once per frame for housekeeping (reaping finished helper processes).
    virtual void Poll() {}
    /// A short name for log lines ("headless", "xdg-open", ...).
    [[nodiscard]] virtual const char* name() const = 0;
};

/// Opens nothing: the headless game and the tests. The open is still traced by Application.
class HeadlessUrlBackend final : public UrlBackend {
public:
    bool Open(const std::string& /*address*/, std::string& /*error*/) override { return true; }
    [[nodiscard]] const char* name() const override { return "headless"; }
};

/// Hands the address to a function, e.g. one that calls SDL_OpenURL and reports SDL_GetError().
class FunctionUrlBackend final : public UrlBackend {
public:
    using OpenFn = std::function<bool(const std::string& address, std::string& error)>;
    FunctionUrlBackend(const char* backendName, OpenFn open) : m_name(backendName), m_open(std::move(open)) {}
    bool Open(const std::string& address, std::string& error) override { return m_open(address, error); }
    [[nodiscard]] const char* name() const override { return m_name; }

private:
    const char* m_name;
    OpenFn m_open;
};

} // namespace tk
