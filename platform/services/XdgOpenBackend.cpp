#include "platform/services/XdgOpenBackend.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace tk {

XdgOpenBackend::XdgOpenBackend(std::string program, SpawnFn spawn)
    : m_program(std::move(program)), m_spawn(std::move(spawn)) {
}

XdgOpenBackend::~XdgOpenBackend() {
    // Helpers still running are left to finish on their own; they are reaped by the system once the
    // game has exited.
    Poll();
}

bool XdgOpenBackend::Open(const std::string& address, std::string& error) {
    Poll();
    pid_t child = 0;
    int rc = m_spawn({m_program, address}, child);
    if (rc != 0) {
        error = m_program + " could not be started: " + std::strerror(rc);
        return false;
    }
    if (child > 0) m_children.push_back(child);
    return true;
}

void XdgOpenBackend::Poll() {
    for (size_t i = 0; i < m_children.size();) {
        int status = 0;
        pid_t r = waitpid(m_children[i], &status, WNOHANG);
        if (r == 0) {
            ++i;
            continue;
        }
        // Exited (r == pid) or no longer ours to wait for (r < 0): either way it is done.
        m_children[i] = m_children.back();
        m_children.pop_back();
    }
}

int XdgOpenBackend::SpawnDirect(const std::vector<std::string>& argv, pid_t& child) {
    if (argv.empty()) return EINVAL;
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    int rc = posix_spawn_file_actions_init(&actions);
    if (rc != 0) return rc;
    rc = posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (rc == 0) rc = posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    if (rc == 0) rc = posix_spawnp(&child, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return rc;
}

} // namespace tk
