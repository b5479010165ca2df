/*
 * onStart finds the figure's parts by name and its vehicle among the ancestors, then poses once so
 * the figure is ready before its first frame. pose turns the crank, leans the torso, sets the head
 * and finally solves each arm and leg with reach, which orients the bones through boneRotation.
 * The limbs come last because they aim at world positions that the earlier steps can move.
 */
#include "presentation/PozaJezdzca.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/physics/rigid_body.h"

namespace game {

namespace {

using engine::Quat;
using engine::Vec3;

constexpr float kGravity = 9.81f;
// Lengths of the figure's bones (tools/art/make_models.py): the lower ones to the wrist's grip
// and to the ankle.
constexpr float kForearm = 0.28f, kShin = 0.43f;

// A bone's world rotation whose -Y runs along `along` and whose Z leans toward `bend`.
Quat boneRotation(const Vec3& along, const Vec3& bend) {
    // The bone hangs along its own -Y, so the Y axis points against it.
    const Vec3 y = -engine::safeNormalize(along);
    Vec3 z = bend - y * glm::dot(bend, y);
    // A bend parallel to the bone leaves no sideways part; a world axis well away from the bone
    // then stands in.
    if (glm::length(z) < 1e-5f) z = glm::abs(y.z) < 0.9f ? Vec3(0, 0, 1) : Vec3(1, 0, 0);
    z = glm::normalize(z - y * glm::dot(z, y));
    const Vec3 x = glm::cross(y, z);
    return glm::quat_cast(glm::mat3(x, y, z));
}

// Two bones from `upper` (the joint at its origin, `lower` hanging from it) reaching for `target`,
// bending toward `bend`. A target out of reach gets the straight limb pointing at it.
void reach(engine::SceneObject& upper, engine::SceneObject& lower, float lowerLength, const Vec3& target, const Vec3& bend) {
    const Vec3 root = upper.position();
    // The upper length is read from the model, as the lower bone's offset from its parent.
    const float l1 = glm::length(lower.localPosition()), l2 = lowerLength;
    Vec3 to = target - root;
    // Keeps the triangle solvable, a millimetre short of straight or fully folded. With bones of
    // 0.3 and 0.28, a target 0.9 away is treated as 0.579 away.
    const float dist = std::clamp(glm::length(to), std::abs(l1 - l2) + 1e-3f, l1 + l2 - 1e-3f);
    const Vec3 dir = engine::safeNormalize(to);
    Vec3 side = bend - dir * glm::dot(bend, dir);
    side = glm::length(side) < 1e-5f ? Vec3(0) : glm::normalize(side);
    // The law of cosines gives the angle at the root between the upper bone and the line to the
    // target. Two bones of 0.4 and a distance of 0.4 give 0.5, which is 60 degrees.
    const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
    const Vec3 upperDir = dir * cosA + side * std::sqrt(1 - cosA * cosA);
    // The upper bone must be turned first: the lower one hangs from it and would be carried along
    // by a later turn.
    upper.setRotation(boneRotation(upperDir, bend));
    const Vec3 joint = root + upperDir * l1;
    lower.setRotation(boneRotation(root + dir * dist - joint, bend));
}

}  // namespace

void PozaJezdzca::onStart() {
    auto find = [&](const char* n) { return engine::ObjRef(object().findChild(n)); };
    m_torso = find("Tulow");
    m_head = find("Glowa");
    m_arm[0] = find("RamieL");
    m_arm[1] = find("RamieP");
    m_fore[0] = find("PrzedramieL");
    m_fore[1] = find("PrzedramieP");
    m_thigh[0] = find("UdoL");
    m_thigh[1] = find("UdoP");
    m_shin[0] = find("GolenL");
    m_shin[1] = find("GolenP");
    // Stops at the nearest ancestor with a rigid body. Without one the speed stays 0, so the
    // figure neither pedals nor leans.
    for (engine::SceneObject* o = object().parent(); o && !m_vehicle; o = o->parent())
        if (o->getComponent<engine::RigidBody>()) m_vehicle = o;
    // Saved before the first pose, since the crank angle is always applied on top of this rest
    // rotation.
    if (korba) m_crankRest = korba->localRotation();
    pose();
}

void PozaJezdzca::onFrame() { pose(); }

void PozaJezdzca::pose() {
    const float dt = time().deltaTime;
    float speed = 0, yawRate = 0;
    if (m_vehicle) {
        if (auto* body = m_vehicle->getComponent<engine::RigidBody>()) {
            // Only the forward part of the velocity counts, so rolling backwards turns the crank
            // back.
            speed = glm::dot(body->velocity(), m_vehicle->forward());
            yawRate = glm::dot(body->angularVelocity(), m_vehicle->up());
        }
    }
    if (korba) {
        // Speed over wheel radius is the wheel's turning rate, and the ratio brings it down to the
        // crank's: 3.4 m/s with the defaults is 10 rad/s at the wheel and about 260 degrees per
        // second at the crank. The lower limits prevent a division by zero.
        m_crank = std::fmod(m_crank + glm::degrees(speed / std::max(promienKola, 0.05f) / std::max(przelozenie, 0.1f)) * dt, 360.0f);
        korba->setLocalRotation(m_crankRest * glm::angleAxis(glm::radians(m_crank), Vec3(1, 0, 0)));
    }
    // Lean as a rider balances the turn's pull: tan(lean) = v * yaw rate / g, eased in.
    const float want = std::clamp(glm::degrees(std::atan(speed * yawRate / kGravity)), -przechylenie, przechylenie);
    // At 8 m/s and 0.3 rad/s the wanted lean is about 13.7 degrees. The min stops a frame longer
    // than a sixth of a second from overshooting it.
    m_lean += (want - m_lean) * std::min(1.0f, dt * 6);
    const Quat bend = glm::angleAxis(glm::radians(pochylenie), Vec3(1, 0, 0));
    // Negated because a positive turn about Z tips the figure toward -X, its left, while m_lean is
    // positive to the right.
    const Quat lean = glm::angleAxis(glm::radians(-m_lean), Vec3(0, 0, 1));
    if (auto* t = m_torso.get()) t->setLocalRotation(lean * bend);
    // Takes back four fifths of the forward bend, 28 of the default 35 degrees.
    if (auto* h = m_head.get()) h->setLocalRotation(glm::angleAxis(glm::radians(-0.8f * pochylenie), Vec3(1, 0, 0)));
    const Quat frame = object().rotation();
    for (int s = 0; s < 2; ++s) {
        const float mirror = s == 0 ? -1.0f : 1.0f;  // 0 left (-X), 1 right
        const engine::ObjRef& hand = s == 0 ? dlonL : dlonP;
        const engine::ObjRef& foot = s == 0 ? stopaL : stopaP;
        // A limb with no target or a missing bone is left as it is.
        if (hand && m_arm[s] && m_fore[s])
            reach(*m_arm[s], *m_fore[s], kForearm, hand->position(), frame * Vec3(lokcie.x * mirror, lokcie.y, lokcie.z));
        if (foot && m_thigh[s] && m_shin[s]) {
            const Vec3 ankle = foot->position() + frame * Vec3(0, uniesienieStopy, -cofniecieStopy);
            reach(*m_thigh[s], *m_shin[s], kShin, ankle, frame * kolana);
        }
    }
}

void PozaJezdzca::describe(engine::TypeBuilder<PozaJezdzca>& b) {
    b.field("dlonL", &PozaJezdzca::dlonL)
        .field("dlonP", &PozaJezdzca::dlonP)
        .field("stopaL", &PozaJezdzca::stopaL)
        .field("stopaP", &PozaJezdzca::stopaP)
        .field("korba", &PozaJezdzca::korba)
        .field("promienKola", &PozaJezdzca::promienKola)
        .field("przelozenie", &PozaJezdzca::przelozenie)
        .field("pochylenie", &PozaJezdzca::pochylenie)
        .field("przechylenie", &PozaJezdzca::przechylenie)
        .field("uniesienieStopy", &PozaJezdzca::uniesienieStopy)
        .field("cofniecieStopy", &PozaJezdzca::cofniecieStopy)
        .field("kolana", &PozaJezdzca::kolana)
        .field("lokcie", &PozaJezdzca::lokcie);
}

}  // namespace game
