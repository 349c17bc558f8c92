#pragma once
#include <sys/types.h>

#include <string>
#include <vector>

namespace platform {

// Hands an address to the desktop's opener program (xdg-open) as its one argument: the program
// is started directly with an argument vector, never through a shell, so nothing in the
// address is ever read as a command. Its output is discarded (stdout carries the trace).
class DesktopOpener {
public:
    explicit DesktopOpener(std::string program = "xdg-open") : program_(std::move(program)) {}
    ~DesktopOpener();
    DesktopOpener(const DesktopOpener&) = delete;
    DesktopOpener& operator=(const DesktopOpener&) = delete;

    // False when the program could not be started.
    bool Open(const std::string& url, std::string& error);
    // Waits for every program started so far (tests).
    void WaitAll();

private:
    void ReapFinished();
    std::string program_;
    std::vector<pid_t> children_;
};

}  // namespace platform
