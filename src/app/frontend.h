#pragma once
// What the loop needs of the machine it runs on: a window with devices, or nothing (headless).
#include <memory>
#include <string>

namespace engine {
class Engine;
}

namespace app {

struct RunOptions;

class Frontend {
public:
    virtual ~Frontend() = default;
    virtual void sceneStarted() {}
    // Polls devices; returns the length of the frame to simulate (fixed 1/60 s headless).
    virtual float beginFrame() = 0;
    // `lastFrame`: the loop ends after this frame, so a --screenshot is of what it drew.
    virtual void endFrame(bool /*lastFrame*/) {}
    virtual bool closeRequested() const { return false; }
    // Presses or releases the on-screen button on the object of that name.
    virtual bool pressButton(const std::string& objectName, bool down) = 0;
    virtual bool screenshot(const std::string& path) = 0;
    virtual void shutdown() {}
};

std::unique_ptr<Frontend> makeFrontend(engine::Engine& e, const RunOptions& opt);

}  // namespace app
