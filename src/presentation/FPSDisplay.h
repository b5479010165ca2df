#pragma once
// Frame time and frame rate in the top-left corner, smoothed over about ten frames.
#include <string>

#include "platform/core/component.h"

namespace game {

class FPSDisplay : public engine::Component {
public:
    float deltaTime = 0;
    void onFrame() override;
    void onOverlay(engine::Overlay& o) override;
    // The read-out for a smoothed frame time, "16.7 ms (60 fps)".
    static std::string format(float deltaTime);
};

}  // namespace game
