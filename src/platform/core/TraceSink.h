#pragma once
#include <cstddef>
#include <cstdio>

namespace platform {

// Where trace lines go, written whole and flushed one by one. A reader that has gone away
// (a closed pipe, as in `tolvane --trace | head`) ends tracing quietly and the run goes on, as
// command-line tools do; any other write error is said once on stderr and remembered, so the
// run can end with a failure status.
class TraceSink {
public:
    enum class State { Open, ReaderGone, Failed };

    void Reset(std::FILE* out);
    // One line, already ending in '\n'. Nothing is written once the sink is not Open.
    void Write(const char* data, size_t size);
    State state() const { return state_; }
    bool failed() const { return state_ == State::Failed; }

private:
    std::FILE* out_ = stdout;
    State state_ = State::Open;
};

}  // namespace platform
