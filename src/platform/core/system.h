#pragma once
// A platform subsystem (physics, audio, rendering, UI) plugged into the frame loop.
namespace engine {

class System {
public:
    virtual ~System() = default;
    virtual void beginFrame() {}              // after input is polled
    virtual void fixedStep(double /*dt*/) {}  // after every component's fixed step
    virtual void afterFixedStep() {}          // trigger events are dispatched here
    virtual void lateFrame() {}               // after frame hooks and sequences
    virtual void render() {}                  // draw the scene, UI and overlay
    virtual void endFrame() {}                // after end-of-frame waits and the sweep
    virtual void sceneUnloading() {}          // before the objects of a scene are destroyed
    virtual void sceneLoaded() {}             // after a new scene is instantiated
};

}  // namespace engine
