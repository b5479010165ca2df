#pragma once
// Whether this build may start threads of its own. The browser's single-threaded build (for a
// page that is not cross-origin isolated, so has no shared memory) may not: what would run on a
// worker there runs on the game thread instead, in slices between frames.
namespace engine {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

}  // namespace engine
