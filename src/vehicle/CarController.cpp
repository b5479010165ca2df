/*
 * Drives the vehicle: turns input into steer angles, motor and brake torques and speed limits, and
 * derives the revs that CarAudio follows. onFrame prepares the throttle factor, the displayed
 * speed and the centre of mass; Move applies them to the wheel colliders and the body; onFixedStep
 * levels the vehicle in the air. Move uses power and m_CurrentSpedo as the last frame left them,
 * and hands latanie and rotationa on to attitudeHold. onStart has to come first, since it loads
 * the speed cap and fetches the body that the rest dereferences.
 */
#include "vehicle/CarController.h"

#include <algorithm>
#include <cmath>

#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/core/time.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/skid_effect.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace game {

using engine::Quat;
using engine::Vec3;

float CarController::smooth(float current, float target, float& rate, float smoothTime, float dt) {
    return engine::smoothDamp(current, target, rate, smoothTime, dt);
}

// Turns an angle toward a target by at most maxDelta degrees, the short way round: from 350 toward
// 10 with a limit of 5, d is 20 and the result is 355. Within the limit it returns the target
// itself, so the angle settles exactly and does not swing about it.
float CarController::stepAngle(float current, float target, float maxDelta) {
    const float d = engine::deltaAngle(current, target);
    if (-maxDelta < d && d < maxDelta) return target;
    const float goal = current + d;
    if (std::fabs(goal - current) <= maxDelta) return goal;
    return current + (goal > current ? maxDelta : -maxDelta);
}

// The faster the ride, the smaller the steering limit. The comparisons are strict, so a speed of
// exactly 10 already gets 20 degrees. Move passes the displayed speed, not CurrentSpeed().
float CarController::maxSteerAngleFor(float s) {
    if (s < 10) return 26;
    if (s < 18) return 20;
    if (s < 30) return 18;
    if (s < 45) return 14;
    return 12;
}

float CarController::CurrentSpeed() const {
    const engine::RigidBody* rb = m_Rigidbody.get();
    return rb ? glm::length(rb->velocity()) * kMph : 0.0f;
}

bool CarController::live() const { return kaaamera.require()->activeInHierarchy(); }

// Checked access to the colliders: a vehicle set up with too few raises MissingReference here
// instead of reading past the end.
engine::WheelCollider& CarController::wheel(int i) const {
    if (i < 0 || i >= static_cast<int>(m_WheelColliders.size())) throw engine::MissingReference("CarController: too few wheel colliders");
    return *m_WheelColliders[i];
}

// Contact is judged by the hit's normal: a zero normal means that the wheel touches nothing.
bool CarController::hasContact(const engine::WheelCollider& w) {
    engine::WheelHit h;
    w.getGroundHit(h);
    return h.normal != Vec3(0);
}

void CarController::onStart() {
    startFeedbackEarly();
    auto& st = store();
    // These stored values replace whatever the scene gave the fields. A missing key reads as 0, a
    // case that gearsAndRevs has to allow for.
    m_Topspeed = static_cast<float>(st.getInt(progress::key::TopSpeed, 0));
    przyspieszenie1ster = static_cast<float>(st.getInt(progress::key::Traction, 0));
    TypSterowania = st.getInt(progress::key::TypSterowania, 0);
    Gazwcisniety = false;
    startFeedbackMid();
    if (engine::RigidBody* rb = wheel(0).attachedRigidbody()) rb->setCenterOfMass(m_CentreOfMassOffset);
    // So large that the slightest pull counts as full: h = 0.01 still gives a torque of about
    // 3.4e36.
    m_MaxHandbrakeTorque = FLT_MAX;
    m_Rigidbody = object().getComponent<engine::RigidBody>();
    // The ride starts with part of the torque held back: a total of 2000 with m_TractionControl at
    // 0.25 starts at 1500, and tractionControl() then moves it.
    m_CurrentTorque = m_FullTorqueOverAllWheels - m_TractionControl * m_FullTorqueOverAllWheels;
}

// The order matters for lean(), which takes its shift from the speed that displayedSpeed() has
// just stored.
void CarController::onFrame() {
    goatAnimation();
    throttleFactor();
    SavePlayer();
    displayedSpeed();
    speedLabel();
    lean();
    boostKeyAndTakeOff();
}

// Chooses the factor that driveAndBrakes multiplies the torque by: one value below a
// CurrentSpeed() of 8, another from there on, and 0 with the throttle released.
void CarController::throttleFactor() {
    if (Gazwcisniety) power = CurrentSpeed() < 8 ? przyspieszenie1ster : przyspieszenie2;
    else power = 0;
    // Comes last so that a boost drives the vehicle even without the throttle.
    if (boost) power = 1;
}

void CarController::displayedSpeed() { m_CurrentSpedo = glm::length(m_Rigidbody->velocity()) * kilometry; }

void CarController::lean() {
    // The sideways shift grows with speed: 45 on the display gives 0.1 at full axis, standing
    // still gives none.
    masax = m_CurrentSpedo / 450.0f;
    const float a = input().axisRaw("Horizontal");
    engine::RigidBody* rb = wheel(0).attachedRigidbody();
    if (!rb) return;
    if (a > 0) rb->setCenterOfMass(m_CentreOfMassOffset + Vec3(masax * a, masay, masaz));
    else if (a < 0) rb->setCenterOfMass(m_CentreOfMassOffset - Vec3(-masax * a, masay, masaz));
    else rb->setCenterOfMass(m_CentreOfMassOffset);
}

// One full pass over the vehicle, in a fixed order. The steering limit must be known before the
// angle is formed, and the handbrake must follow driveAndBrakes, which writes brake torque to the
// same rear wheels. Traction control comes last, so its new torque takes effect in the next call.
// The first argument is not read; steering() takes its value from the input.
void CarController::Move(float /*steering*/, float accel, float footbrake, float handbrake) {
    wheelVisuals();
    m_MaximumSteerAngle = maxSteerAngleFor(m_CurrentSpedo);
    steering();
    AccelInput = std::clamp(accel, 0.0f, 1.0f);
    // The brake arrives as a negative number: -0.4 becomes 0.4, and positive values count as no
    // brake.
    BrakeInput = -std::clamp(footbrake, -1.0f, 0.0f);
    const float h = std::clamp(handbrake, 0.0f, 1.0f);
    // With predkosckierownicy and oslabieniekierownicy both 0.5, a speed of 20 gives 0.5 * 0.5 *
    // 18 = 4.5 degrees. At 30 the second factor no longer applies and the limit is 14, giving 7.
    m_SteerAngle = predkosckierownicy * (m_CurrentSpedo < 30 ? oslabieniekierownicy : 1.0f) * m_MaximumSteerAngle;
    // Colliders 2 and 3 stay straight. The list reaches index 7, so a vehicle needs eight
    // colliders or wheel() throws.
    for (int i : {0, 1, 4, 5, 6, 7}) wheel(i).steerAngle = m_SteerAngle;
    alignAndTrackAir();
    driveAndBrakes(BrakeInput);
    speedCap();
    if (h > 0) {
        wheel(2).brakeTorque = h * m_MaxHandbrakeTorque;
        wheel(3).brakeTorque = h * m_MaxHandbrakeTorque;
    }
    gearsAndRevs();
    downforce();
    wheelSpinEffects();
    tractionControl();
}

void CarController::wheelVisuals() {
    // Meshes are left where they are while the kaaamera object is inactive.
    if (!live()) return;
    for (int i = 0; i < 4; ++i) {
        Vec3 p;
        Quat q;
        wheel(i).getWorldPose(p, q);
        engine::SceneObject& m = *m_WheelMeshes.at(i);
        m.setPosition(p);
        m.setRotation(q);
    }
    // The handlebar shows the angle the wheels were given in the step before.
    m_WheelMeshes.at(4)->setLocalRotation(engine::fromEuler(Vec3(0, m_SteerAngle, 0)));
    Vec3 p5;
    Quat q5;
    wheel(5).getWorldPose(p5, q5);
    m_WheelMeshes.at(5)->setPosition(p5);
    // Mesh 6 shares the position of collider 5 but copies the rotation of mesh 1, so it has to
    // come after the loop that poses mesh 1.
    engine::SceneObject& m6 = *m_WheelMeshes.at(6);
    m6.setPosition(p5);
    m6.setRotation(m_WheelMeshes.at(1)->rotation());
}

void CarController::steering() {
    const float dt = time().stepLength();
    auto& in = input();
    // The axis is smoothed in for both control types. The tilt or touch pass below then carries on
    // from this result with the same rate variable, so an axis at rest also draws the value toward
    // zero.
    predkosckierownicy = smooth(predkosckierownicy, in.axisRaw("Horizontal") * przyspieszkierownicy, predkosckierownicyV, smoothTime, dt);
    if (TypSterowania == 0)
        predkosckierownicy = smooth(predkosckierownicy, in.acceleration().x * przyspieszkierownicy, predkosckierownicyV, smoothTime, dt);
    // Right wins when both buttons are held.
    TouchSteering = Prawo ? 0.6f : (Lewo ? -0.6f : 0.0f);
    if (TypSterowania == 1)
        predkosckierownicy = smooth(predkosckierownicy, TouchSteering * przyspieszkierownicy, predkosckierownicyV, smoothTime, dt);
}

// Tracks whether the vehicle is in the air and, with all four wheels down, turns its velocity
// along with its heading.
void CarController::alignAndTrackAir() {
    shockAbsorber();
    const bool c[4] = {hasContact(wheel(0)), hasContact(wheel(1)), hasContact(wheel(2)), hasContact(wheel(3))};
    // Losing wheels 0 and 1 is enough to count as airborne, even with 2 and 3 still on the ground.
    if (!c[0] && !c[1]) latanie = 2;
    if (!c[0] && !c[1] && !c[2] && !c[3]) {
        lecimy += 1;
        // lecimy counts calls in a row without any contact, so this and the bonus object below
        // begin with the 32nd; a single touch starts the count again.
        if (lecimy > 31 && hasPlayed1 < 1 && latawkaMoja < 1) startSequence("waitsec5", waitsec5());
    } else {
        lecimy = 0;
    }
    bonusskok->setActive(lecimy > 31);
    // Contact of wheel 0 alone already clears latanie and stores the rotation that attitudeHold
    // will use. The return on a missing wheel means that the code after the loop runs with all
    // four in contact.
    for (int i = 0; i < 4; ++i) {
        if (!c[i]) return;
        latanie = 0;
        rotationa = object().rotation();
    }
    const float y = object().eulerAngles().y;
    // Passing from 359 to 1 degree looks like a change of 358, so the limit of 10 skips that step,
    // as it does a large turn made in the air.
    if (std::fabs(m_OldRotation - y) < 10) {
        // With m_SteerHelper at 0.5, a heading change of 4 degrees turns the velocity by 2.
        const Quat turn = engine::fromEuler(Vec3(0, (y - m_OldRotation) * m_SteerHelper, 0));
        m_Rigidbody->setVelocity(turn * m_Rigidbody->velocity());
    }
    m_OldRotation = y;
}

void CarController::driveAndBrakes(float b) {
    if (live()) {
        switch (m_CarDriveType) {
            case CarDriveType::FrontWheelDrive: {
                // Half for each of two wheels, or a quarter for each of four, adds up to the same
                // total: power * m_CurrentTorque.
                const float t = power * (m_CurrentTorque * 0.5f);
                wheel(1).motorTorque = t;
                wheel(0).motorTorque = t;
                break;
            }
            case CarDriveType::RearWheelDrive: {
                const float t = power * (m_CurrentTorque * 0.5f);
                wheel(3).motorTorque = t;
                wheel(2).motorTorque = t;
                break;
            }
            case CarDriveType::FourWheelDrive: {
                const float t = power * (m_CurrentTorque * 0.25f);
                for (int i = 0; i < 4; ++i) wheel(i).motorTorque = t;
                break;
            }
        }
    }
    // The forward vector has unit length, so its y is the sine of the slope. The absolute value
    // below treats nose up and nose down alike.
    const Vec3 fwd = object().forward();
    const bool jKey = input().key("j");
    // On a hill the held brake parks: backing up or down a slope is left to gravity and the
    // released brake, so a rider waiting on a climb stays where they stopped.
    const bool onHill = std::fabs(fwd.y) > std::sin(kParkSlope * engine::kDeg2Rad);
    // The brake input has three meanings. Rolling forward above 5, with the velocity within 50
    // degrees of the nose, it brakes; slower or sideways on a hill, it parks; slower or sideways
    // on flat ground, it reverses.
    for (int i = 0; i < 4; ++i) {
        engine::WheelCollider& w = wheel(i);
        if (CurrentSpeed() > 5 && engine::angleBetween(fwd, m_Rigidbody->velocity()) < 50) {
            w.brakeTorque = m_BrakeTorque * b;
        } else if (b > 0 && onHill) {
            w.brakeTorque = m_BrakeTorque * b;
            // Clears the drive torque written above, which would otherwise push against the
            // parking brake.
            w.motorTorque = 0;
        } else if (b > 0) {
            // The brake has to let go before the reverse torque can turn the wheel.
            w.brakeTorque = 0;
            w.motorTorque = -m_ReverseTorque * b;
        }
        if (jKey) w.motorTorque = m_ReverseTorque * b * -120.0f;
    }
}

void CarController::speedCap() {
    engine::RigidBody& rb = *m_Rigidbody;
    Vec3 v = rb.velocity();
    const float len = glm::length(v);
    if (m_SpeedType == SpeedType::KPH) {
        if (len * kKph > m_Topspeed) {
            // Scales the length and keeps the direction. v is updated too, so the reverse check
            // below works with the capped speed. A standing vehicle does not get here, so len is
            // not 0 in the division.
            v = (m_Topspeed / kKph) * (v / len);
            rb.setVelocity(v);
        }
        // Backwards the speed is held at the reverse cap, its direction kept: turning it
        // round made the reverse jump between backwards and forwards several times a second.
        const float reverseCap = std::fabs(m_ReverseTopspeed) / kKph;
        // More than 150 degrees from the nose counts as reversing. The length test comes first
        // because a zero velocity has no direction to measure.
        const bool backwards = glm::length(v) > 0 && engine::angleBetween(object().forward(), v) > 150;
        if (backwards && glm::length(v) > reverseCap) {
            v = reverseCap * glm::normalize(v);
            rb.setVelocity(v);
        }
        // The body gets the same limit as its own maximum, in metres per second.
        rb.maxSpeed = backwards ? reverseCap : m_Topspeed / kKph;
    } else {
        if (len * kMph > m_Topspeed) rb.setVelocity((m_Topspeed / kMph) * (v / len));
        rb.maxSpeed = m_Topspeed / kMph;
    }
}

// Derives a gear, the position within it and the revs from the speed as a share of the top speed.
// None of this feeds back into the drive torque.
void CarController::gearsAndRevs() {
    constexpr float N = static_cast<float>(NoOfGears);
    const float dt = time().stepLength();
    const float g = static_cast<float>(m_GearNum);
    // Without a saved cap the ratio would be 0/0 and poison the revs for the rest of the ride.
    const float r = MaxSpeed() != 0 ? std::fabs(CurrentSpeed() / MaxSpeed()) : 0.0f;
    // With five gears, gear 1 spans 0.2 to 0.4 of the top speed, so r = 0.3 aims at 0.5. The
    // factor moves 5 * dt of the way there, a tenth in a 0.02 s step.
    m_GearFactor = engine::lerp(m_GearFactor, engine::inverseLerp(g / N, (g + 1) / N, r), 5 * dt);
    const float f = g / N;
    const float curve = 1 - (1 - f) * (1 - f);
    // The rev range rises with the gear: for f = 0.2 and a boundary of 0.5, lo is 0.5 * 0.36 =
    // 0.18 and hi is 0.6, so a factor of 0.5 gives revs of 0.39.
    const float lo = m_RevRangeBoundary * curve;
    const float hi = engine::lerpUnclamped(m_RevRangeBoundary, 1, f);
    Revs = engine::lerpUnclamped(lo, hi, m_GearFactor);
    // The same range, but driven directly by the speed, without smoothing or limit: 10 m/s reaches
    // hi and anything faster goes beyond it.
    Predkosc = engine::lerpUnclamped(lo, hi, glm::length(m_Rigidbody->velocity()) / 10.0f);
    const float up = (g + 1) / N, down = g / N;
    // Shifts by at most one gear in a call, after the revs are set, so a new gear shows in the
    // next call. On a boundary the gear stays.
    if (m_GearNum > 0 && r < down) --m_GearNum;
    if (r > up && m_GearNum < NoOfGears - 1) ++m_GearNum;
}

void CarController::downforce() {
    engine::RigidBody* rb = wheel(0).attachedRigidbody();
    if (!rb) return;
    // Presses along the vehicle's own down direction, so it also holds on a slope, and grows in
    // proportion to the speed.
    rb->addForce(-object().up() * m_Downforce * glm::length(rb->velocity()));
}

void CarController::wheelSpinEffects() {
    for (int i = 0; i < 4; ++i) {
        engine::WheelHit h;
        wheel(i).getGroundHit(h);
        engine::WheelSkidEffect& fx = *m_WheelEffects.at(i);
        if (std::fabs(h.forwardSlip) >= m_SlipLimit || std::fabs(h.sidewaysSlip) >= m_SlipLimit) {
            fx.emitTyreSmoke();
            bool anyPlaying = false;
            // One skid sound serves the vehicle: a slipping wheel starts its own when none of the
            // four is playing. When the sounding wheel grips again, another that still slips can
            // take over.
            for (int k = 0; k < 4; ++k) anyPlaying = anyPlaying || m_WheelEffects.at(k)->isPlaying();
            if (!anyPlaying) fx.playAudio();
        } else {
            if (fx.isPlaying()) fx.stopAudio();
            fx.endSkidTrail();
        }
    }
}

void CarController::tractionControl() {
    auto adjust = [this](int i) {
        engine::WheelHit h;
        wheel(i).getGroundHit(h);
        // With m_TractionControl at 0.5 a slipping wheel takes off 5 and a gripping one gives 5
        // back, up to the full torque. Once the torque is below zero the other branch raises it
        // again, so it stays within one step of zero.
        if (h.forwardSlip >= m_SlipLimit && m_CurrentTorque >= 0) m_CurrentTorque -= 10 * m_TractionControl;
        else m_CurrentTorque = std::min(m_CurrentTorque + 10 * m_TractionControl, m_FullTorqueOverAllWheels);
    };
    switch (m_CarDriveType) {
        case CarDriveType::FrontWheelDrive: adjust(0), adjust(1); break;
        case CarDriveType::RearWheelDrive: adjust(2), adjust(3); break;
        case CarDriveType::FourWheelDrive: adjust(0), adjust(1), adjust(2), adjust(3); break;
    }
}

void CarController::onFixedStep() { attitudeHold(); }

void CarController::attitudeHold() {
    const float dt = time().stepLength();
    const Vec3 e = object().eulerAngles();
    // Each step starts from the angles the vehicle really has and moves them toward posit2 by at
    // most posit1 or posit0 degrees per second: a rate of 40 over 0.02 s allows 0.8.
    posit3 = stepAngle(e.z, posit2, posit1 * dt);
    posit4 = stepAngle(e.x, posit2, posit0 * dt);
    if (latanie > 0 && m_CurrentSpedo > 15) {
        // Roll and pitch are levelled, while the heading stays as it was when wheel 0 last touched
        // the ground.
        const Quat q = engine::fromEuler(Vec3(posit4, engine::toEuler(rotationa).y, posit3));
        // With a body present the turn goes through it, so the physics and the object agree on the
        // pose.
        if (engine::RigidBody* rb = m_Rigidbody.get()) rb->teleport(object().position(), q);
        else object().setRotation(q);
    }
}

// Values set for m_Topspeed, przyspieszenie1ster and m_MaxHandbrakeTorque last until onStart
// replaces them, and m_MaximumSteerAngle until the first Move.
void CarController::describe(engine::TypeBuilder<CarController>& b) {
    b.enumField("m_CarDriveType", &CarController::m_CarDriveType, {"FrontWheelDrive", "RearWheelDrive", "FourWheelDrive"})
        .field("m_WheelColliders", &CarController::m_WheelColliders)
        .field("m_WheelMeshes", &CarController::m_WheelMeshes)
        .field("m_WheelEffects", &CarController::m_WheelEffects)
        .field("m_CentreOfMassOffset", &CarController::m_CentreOfMassOffset)
        .field("m_SteerHelper", &CarController::m_SteerHelper)
        .field("m_TractionControl", &CarController::m_TractionControl)
        .field("m_FullTorqueOverAllWheels", &CarController::m_FullTorqueOverAllWheels)
        .field("m_ReverseTorque", &CarController::m_ReverseTorque)
        .field("m_MaxHandbrakeTorque", &CarController::m_MaxHandbrakeTorque)
        .field("m_Downforce", &CarController::m_Downforce)
        .enumField("m_SpeedType", &CarController::m_SpeedType, {"MPH", "KPH"})
        .field("m_Topspeed", &CarController::m_Topspeed)
        .field("m_ReverseTopspeed", &CarController::m_ReverseTopspeed)
        .field("m_RevRangeBoundary", &CarController::m_RevRangeBoundary)
        .field("m_SlipLimit", &CarController::m_SlipLimit)
        .field("m_BrakeTorque", &CarController::m_BrakeTorque)
        .field("kilometry", &CarController::kilometry)
        .field("smoothTime", &CarController::smoothTime)
        .field("przyspieszkierownicy", &CarController::przyspieszkierownicy)
        .field("oslabieniekierownicy", &CarController::oslabieniekierownicy)
        .field("przyspieszenie1ster", &CarController::przyspieszenie1ster)
        .field("przyspieszenie2", &CarController::przyspieszenie2)
        .field("masay", &CarController::masay)
        .field("masaz", &CarController::masaz)
        .field("posit0", &CarController::posit0)
        .field("posit1", &CarController::posit1)
        .field("posit2", &CarController::posit2)
        .field("kaaamera", &CarController::kaaamera)
        .field("m_MaximumSteerAngle", &CarController::m_MaximumSteerAngle)
        .field("PredkoscText", &CarController::PredkoscText)
        .field("Koza", &CarController::Koza)
        .clip("hamowanie", &CarController::hamowanie)
        .clip("amortyzatory", &CarController::amortyzatory)
        .clip("ihaha", &CarController::ihaha)
        .field("bonusskok", &CarController::bonusskok)
        .field("BoostMgla", &CarController::BoostMgla)
        .handler("Gaz", &CarController::Gaz)
        .handler("Koniecaz", &CarController::Koniecaz)
        .handler("SavePlayer", &CarController::SavePlayer)
        .sequence("Boost", &CarController::Boost)
        .sequence("waitsec3", &CarController::waitsec3)
        .sequence("waitsec4", &CarController::waitsec4)
        .sequence("waitsec5", &CarController::waitsec5);
}

}  // namespace game
