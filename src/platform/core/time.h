#pragma once

namespace engine {

// Frame and game time. Game time is scaled: frame time times the time scale.
struct Time {
    double time = 0;          // scaled game seconds since the run started
    double unscaledTime = 0;  // real seconds of frames since the run started
    float deltaTime = 0;      // scaled length of this frame
    float unscaledDeltaTime = 0;
    float timeScale = 1;  // 0 freezes physics and every wait
    float fixedDeltaTime = 0.02f;
    double fixedTime = 0;  // scaled time of the last fixed step
    bool inFixedStep = false;
    long frameCount = 0;
    // Length of the step a hook is running in: the fixed step inside fixed hooks, else the frame.
    float stepLength() const { return inFixedStep ? fixedDeltaTime : deltaTime; }
};

}  // namespace engine
