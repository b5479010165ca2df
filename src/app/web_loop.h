#pragma once
// The browser build's frame loop: the page calls back once per display frame, so the run hands
// over its frame, its end and its save's flush instead of looping itself.
#include <functional>
#include <string>

namespace app {

struct WebLoopHooks {
    std::function<bool()> frame;         // one frame; false once the run is over
    std::function<int()> finish;         // after the last frame; the exit code
    std::function<void()> flushSave;     // commit what is unsaved now, and wait for it
    std::function<std::string()> scene;  // the name of the scene being played
};

// Starts the page's frame callback with these hooks and returns at once; the save is copied to
// the page's storage after each commit of the writer, when the page is hidden and at the end.
void runWebLoop(WebLoopHooks hooks);

}  // namespace app
