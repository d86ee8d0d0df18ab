#pragma once
// Opens addresses with the desktop's own opener, `xdg-open ADDRESS`, started with posix_spawnp and an
// argument vector: the address is one argument and never meets a shell. The helper's stdin and stdout
// go to /dev/null (stdout may carry the trace); finished helpers are reaped without blocking.

#include <functional>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/services/UrlBackend.h"

namespace tk {

class XdgOpenBackend final : public UrlBackend {
public:
    /// Starts `argv[0]` found on PATH with `argv`; returns 0 and the child's id, or an errno value.
    using SpawnFn = std::function<int(const std::vector<std::string>& argv, pid_t& child)>;

    /// `program` is looked up on PATH; `spawn` is replaced by tests to see the argument vector.
    explicit XdgOpenBackend(std::string program = "xdg-open", SpawnFn spawn = SpawnDirect);
    ~XdgOpenBackend() override;
    XdgOpenBackend(const XdgOpenBackend&) = delete;
    XdgOpenBackend& operator=(const XdgOpenBackend&) = delete;

    bool Open(const std::string& address, std::string& error) override;
    /// Reaps helpers that have exited; never waits.
    void Poll() override;
    [[nodiscard]] const char* name() const override { return "xdg-open"; }

    /// Helpers started and not yet seen to exit.
    [[nodiscard]] size_t runningHelpers() const { return m_children.size(); }

    /// The real spawn: posix_spawnp with stdin and stdout on /dev/null, the environment inherited.
    static int SpawnDirect(const std::vector<std::string>& argv, pid_t& child);

private:
    std::string m_program;
    SpawnFn m_spawn;
    std::vector<pid_t> m_children;
};

} // namespace tk
