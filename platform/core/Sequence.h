#pragma once
// Timed sequences as C++20 coroutines. A sequence reads like the steps it performs:
//
//     Sequence Door::CloseLater(float delay) {
//         co_await WaitForSeconds(delay); // scaled game time
//         Close();
//     }
//
// Component::StartSequence runs the first step inside the call; the scheduler resumes it when its
// wait ends. A sequence stops with its object, after the step in progress.

#include <coroutine>
#include <cstdint>
#include <exception>

namespace tk {

class Scheduler;

class [[nodiscard]] Sequence {
public:
    struct promise_type {
        Scheduler* scheduler = nullptr;
        uint32_t slot = 0;
        std::exception_ptr error;

        /// The Sequence a coroutine call returns.
        Sequence get_return_object() { return Sequence(Handle::from_promise(*this)); }
        /// A sequence does not run until it is started (Component::StartSequence).
        std::suspend_always initial_suspend() noexcept { return {}; }
        /// A finished sequence stays until its runner destroys it.
        std::suspend_always final_suspend() noexcept { return {}; }
        /// A sequence returns nothing.
        void return_void() noexcept {}
        /// Keeps an exception of a step; the engine logs it and the sequence ends.
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    /// Takes over `o`'s coroutine; `o` is left empty.
    Sequence(Sequence&& o) noexcept : m_handle(o.m_handle) { o.m_handle = {}; }
    Sequence& operator=(Sequence&&) = delete;
    Sequence(const Sequence&) = delete;
    ~Sequence() {
        if (m_handle) m_handle.destroy();
    }
    /// Hands the coroutine to its runner; the Sequence object is empty afterwards.
    Handle Release() noexcept {
        Handle h = m_handle;
        m_handle = {};
        return h;
    }

private:
    explicit Sequence(Handle h) : m_handle(h) {}
    Handle m_handle;
};

/// Waits `seconds` of scaled game time: stands still while the time scale is 0.
struct WaitForSeconds {
    /// A wait of `s` seconds (not negative) of scaled game time.
    explicit WaitForSeconds(double s) : seconds(s) {}
    double seconds;
    /// Always suspends, also for 0 s: the sequence goes on in a later frame's sequence phase.
    bool await_ready() const noexcept { return false; }
    /// Parks the sequence with its scheduler until the wait is over.
    void await_suspend(Sequence::Handle h) const;
    /// Nothing to return.
    void await_resume() const noexcept {}
};

/// Waits `seconds` of real time, whatever the time scale.
struct WaitForSecondsRealtime {
    /// A wait of `s` seconds (not negative) of real time.
    explicit WaitForSecondsRealtime(double s) : seconds(s) {}
    double seconds;
    /// Always suspends, also for 0 s.
    bool await_ready() const noexcept { return false; }
    /// Parks the sequence with its scheduler until the wait is over.
    void await_suspend(Sequence::Handle h) const;
    /// Nothing to return.
    void await_resume() const noexcept {}
};

/// Waits until the sequence phase of the next frame.
struct NextFrame {
    /// Always suspends.
    bool await_ready() const noexcept { return false; }
    /// Parks the sequence until the next frame.
    void await_suspend(Sequence::Handle h) const;
    /// Nothing to return.
    void await_resume() const noexcept {}
};

} // namespace tk
