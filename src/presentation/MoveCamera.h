#pragma once
// A free camera for looking around a scene: left drag turns, right drag pans, middle drag zooms.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class MoveCamera : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MoveCamera>& b);

    float turnSpeed = 4;
    float panSpeed = 4;
    float zoomSpeed = 4;
    engine::Vec3 mouseOrigin{0};
    bool isPanning = false, isRotating = false, isZooming = false;
    void onFrame() override;
};

}  // namespace game
