#include "platform/core/TraceSink.h"

#include <pthread.h>
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <ctime>

namespace platform {

void TraceSink::Reset(std::FILE* out) {
    out_ = out;
    state_ = State::Open;
    if (out_) std::clearerr(out_);
}

void TraceSink::Write(const char* data, size_t size) {
    if (state_ != State::Open || !out_) return;
    // A write to a pipe nobody reads raises SIGPIPE, which would end the game: hold the signal
    // back for this write only and take the EPIPE instead.
    sigset_t pipeSignal, previous, pending;
    sigemptyset(&pipeSignal);
    sigaddset(&pipeSignal, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSignal, &previous);
    sigpending(&pending);
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    errno = 0;
    const bool ok = std::fwrite(data, 1, size, out_) == size && std::fflush(out_) == 0;
    const int error = errno;
    if (!ok && error == EPIPE && !alreadyPending) {
        const timespec now{};
        sigtimedwait(&pipeSignal, nullptr, &now);  // the one this write raised
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (ok) return;
    if (error == EPIPE) {
        state_ = State::ReaderGone;
        return;
    }
    state_ = State::Failed;
    std::fprintf(stderr, "tolvane: cannot write the trace: %s\n", error ? std::strerror(error) : "write failed");
}

}  // namespace platform
