#pragma once
// The 3D guidance arrow: turns smoothly so its forward axis points away from the destination,
// and shows the flag object while the vehicle heads within 40 degrees of that direction.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace game {

class strzalaino : public engine::Component {
public:
    static void describe(engine::TypeBuilder<strzalaino>& b);

    engine::ObjRef target;
    engine::Vec3 targetPoint{0};
    engine::Quat targetRotation{1, 0, 0, 0};
    engine::ObjRef auto_;  // scene field "auto"
    engine::ObjRef kwadrat;

    void onCreate() override;
    void onFrame() override;
};

}  // namespace game
