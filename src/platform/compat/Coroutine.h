#pragma once
// The coroutine library. libc++ 13 (the web's) has it only in its experimental form,
// under std::experimental; the names the engine uses are brought into std from there.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
