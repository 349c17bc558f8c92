#pragma once
// std::jthread, which libc++ 13 (the web's) lacks. The web build has no threads at all: there
// the work runs as the object is made, and join() has nothing to wait for.
#include <thread>
#include <utility>
#include <version>

namespace platform {

#if defined(__cpp_lib_jthread)
using JThread = std::jthread;
#elif defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
class JThread {
public:
    template <class F>
    explicit JThread(F&& work) {
        std::forward<F>(work)();
    }
    bool joinable() const { return false; }
    void join() {}
};
#else
class JThread {
public:
    template <class F>
    explicit JThread(F&& work) : thread_(std::forward<F>(work)) {}
    ~JThread() {
        if (thread_.joinable()) thread_.join();
    }
    JThread(JThread&&) = default;
    bool joinable() const { return thread_.joinable(); }
    void join() { thread_.join(); }

private:
    std::thread thread_;
};
#endif

}  // namespace platform
