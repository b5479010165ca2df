#pragma once
// A smooth follow view: the camera eases toward a point behind and above its target and looks at
// it. At walking pace it eases at an even rate; once the target's rigid body moves faster than
// 6 m/s the rate grows with the speed (up to a cap), so a fast vehicle does not run away from it.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace game {

class AutoCam : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AutoCam>& b);

    static constexpr float kFastSpeed = 6;

    engine::ObjRef m_Target;    // the object tagged "Player" when not set
    float m_EvenSpeed = 3;      // follow rate per second at or below kFastSpeed
    float m_DeltaSpeed = 0.5f;  // extra follow rate per m/s above kFastSpeed
    float m_Distance = 6;       // behind the target, along its heading on the ground
    float m_Height = 2.5f;
    float m_LookHeight = 1;
    float m_MaxSpeed = 12;  // cap of the follow rate

    void onStart() override;
    void onFrame() override;

    // The follow rate for a target moving at `speed` m/s.
    float followRate(float speed) const;
};

}  // namespace game
