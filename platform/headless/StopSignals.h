#pragma once
// SIGTERM and SIGINT for a headless run: instead of ending the process where it stands, they ask the
// frame loop to stop after the frame under way, so that the run closes as a window closes (the last
// try of the store's queued writes, the trace flushed).

namespace tk {

class StopSignals {
public:
    /// Catches SIGTERM and SIGINT until the object goes; the handlers before are put back then.
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The signal that asked the run to stop, or 0.
    [[nodiscard]] static int received();
    /// "SIGTERM", "SIGINT".
    [[nodiscard]] static const char* Name(int signal);
};

} // namespace tk
