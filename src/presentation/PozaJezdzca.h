#pragma once
// Poses the rider figure (data/prefabs/rider.json) on its vehicle every frame: the spine bent
// forward by `pochylenie`, leaning into bends as the turn's sideways pull asks (up to
// `przechylenie`), the head kept level, hands reaching the grips and feet the pedals (two-bone
// reaches to target objects of the vehicle). With a `korba` it also turns the crank from the
// vehicle's speed, so the feet pedal in step with the road. Only transforms change: the figure
// draws no differently headless and the ride's physics never sees it.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace game {

class PozaJezdzca : public engine::Component {
public:
    static void describe(engine::TypeBuilder<PozaJezdzca>& b);

    engine::ObjRef dlonL, dlonP;           // grip targets (optional)
    engine::ObjRef stopaL, stopaP;         // pedal / foot-rest targets (optional)
    engine::ObjRef korba;                  // crank turned from the speed (optional)
    float promienKola = 0.34f;             // metres, the driven wheel
    float przelozenie = 2.2f;              // wheel turns per crank turn
    float pochylenie = 35;                 // degrees forward from upright
    float przechylenie = 14;               // degrees, the most lean into a bend
    float uniesienieStopy = 0.055f;        // the ankle above a pedal's centre, metres
    float cofniecieStopy = 0.06f;          // and behind it
    engine::Vec3 kolana{0, 0.2f, 1};       // which way the knees bend, in the rider's axes
    engine::Vec3 lokcie{0.6f, -0.3f, -1};  // the right elbow's way (the left one mirrored)

    // The crank angle now, degrees (read by tests).
    float katKorby() const { return m_crank; }
    // The lean into the bend now, degrees, positive to the right.
    float przechyl() const { return m_lean; }

    void onStart() override;
    void onFrame() override;

private:
    void pose();
    engine::SceneObject* m_vehicle = nullptr;
    engine::ObjRef m_torso, m_head, m_arm[2], m_fore[2], m_thigh[2], m_shin[2];
    engine::Quat m_crankRest{1, 0, 0, 0};
    float m_crank = 0, m_lean = 0;
};

}  // namespace game
