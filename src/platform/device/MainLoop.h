#pragma once
#include <functional>
#include <optional>

namespace platform {

// Who runs the frames of a run with a window. On the desktop it is a plain loop. In a browser
// the page's own frame callback calls `frame` once per display frame and Run never returns:
// the program's state stays where it is between the calls, and the exit status goes to the page.
class MainLoop {
public:
    // `frame` returns nothing to go on, or the run's exit status.
    using Frame = std::function<std::optional<int>()>;
    static int Run(Frame frame);
};

}  // namespace platform
