/*
 * Starts the opener program and keeps its pid until waitpid has collected it. Open does not wait,
 * so success means only that the program started. Finished children are collected at the next Open
 * and in the destructor, which does not block for those still running.
 */
#include "platform/device/posix/DesktopOpener.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>

extern char** environ;

namespace platform {

DesktopOpener::~DesktopOpener() { ReapFinished(); }

void DesktopOpener::ReapFinished() {
    for (size_t i = 0; i < children_.size();) {
        // 0 means still running; a pid or an error drops the entry. The last pid fills the gap, so
        // `i` stays to test it.
        if (waitpid(children_[i], nullptr, WNOHANG) != 0) {
            children_[i] = children_.back();
            children_.pop_back();
        } else {
            ++i;
        }
    }
}

void DesktopOpener::WaitAll() {
    for (pid_t pid : children_) waitpid(pid, nullptr, 0);
    children_.clear();
}

bool DesktopOpener::Open(const std::string& url, std::string& error) {
    ReapFinished();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    std::string program = program_;
    std::string argument = url;
    char* argv[] = {program.data(), argument.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp returns the error number itself, so errno is not read.
    if (rc != 0) {
        error = "cannot start " + program_ + ": " + std::strerror(rc);
        return false;
    }
    children_.push_back(pid);
    return true;
}

}  // namespace platform
