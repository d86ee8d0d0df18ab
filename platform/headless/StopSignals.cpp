/*
 * Installs a handler for SIGTERM and SIGINT that only records the signal's number, for a loop to
 * poll through received(), and restores the previous handlers on destruction.
 */
#include "platform/headless/StopSignals.h"

#include <csignal>

namespace tk {

namespace {
// A type that a signal handler may store to without a torn value.
volatile std::sig_atomic_t g_received = 0;
struct sigaction g_termBefore {};
struct sigaction g_intBefore {};

void OnStop(int signal) {
    g_received = signal;
}
} // namespace

StopSignals::StopSignals() {
    g_received = 0;
    struct sigaction action {};
    action.sa_handler = OnStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, &g_termBefore);
    sigaction(SIGINT, &action, &g_intBefore);
}

StopSignals::~StopSignals() {
    sigaction(SIGTERM, &g_termBefore, nullptr);
    sigaction(SIGINT, &g_intBefore, nullptr);
}

int StopSignals::received() {
    return g_received;
}

const char* StopSignals::Name(int signal) {
    return signal == SIGTERM ? "SIGTERM" : signal == SIGINT ? "SIGINT" : "a signal";
}

} // namespace tk
