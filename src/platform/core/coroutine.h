#pragma once
// The coroutine types the timed sequences are made of. A standard library that has only the
// experimental header (the browser build's) gets its names under std as well, so the sequences
// are written once.
#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::coroutine_traits;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
