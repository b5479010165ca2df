/*
 * Swings an object's legs about their resting rotations with a sine wave. onStart finds the leg
 * objects and stores their rest rotations; onFrame reads the speed parameter, eases the swing
 * width, advances one shared phase and turns each leg by that phase plus its own offset. Other
 * code steers it only through the named parameters.
 */
#include "platform/render/animation_controller.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace engine {

void AnimationController::setFloat(std::string_view name, float v) {
    auto it = m_params.find(name);
    if (it == m_params.end()) m_params.emplace(std::string(name), v);
    else it->second = v;
}

// A name never set reads as 0, so the legs stand until the speed parameter is written.
float AnimationController::getFloat(std::string_view name) const {
    auto it = m_params.find(name);
    return it == m_params.end() ? 0.0f : it->second;
}

void AnimationController::onStart() {
    m_legs.clear();
    // Names without a matching child are skipped, so pairing goes by the index among the legs
    // found.
    for (const std::string& n : legs)
        if (SceneObject* o = object().findChild(n)) m_legs.push_back({ObjRef(o), o->localRotation()});
}

void AnimationController::onFrame() {
    const float speed = std::max(getFloat(speedParameter), 0.0f);
    const float dt = time().deltaTime;
    // A run swings wider than a walk but not three times as wide.
    const float target =
        speed <= 0 ? 0.0f : std::min(1.0f, speed) * (1.0f + 0.25f * std::min(speed - 1.0f, 2.0f) * (speed > 1 ? 1.0f : 0.0f));
    // Closes a share of the gap each frame: 0.8 of it at dt 0.1. The cap at 1 stops a long frame
    // from overshooting.
    m_amount += (target - m_amount) * std::min(1.0f, dt * 8.0f);
    float cycles = stepsPerSecond * speed;
    if (strideLength > 0) {
        const Vec3 p = object().position();
        // The first frame has no earlier position and counts as no movement.
        const Vec3 moved = m_havePosition ? p - m_lastPosition : Vec3(0);
        m_lastPosition = p;
        m_havePosition = true;
        const float ground = dt > 0 ? glm::length(Vec3(moved.x, 0, moved.z)) / dt : 0.0f;
        // Moving 3 m/s with a stride of 2 m gives 1.5 cycles per second; height changes don't
        // count.
        cycles = speed > 0 ? ground / strideLength : 0.0f;
    }
    m_phase = std::fmod(m_phase + dt * cycles * 6.2831853f, 6.2831853f);
    for (size_t i = 0; i < m_legs.size(); ++i) {
        SceneObject* o = m_legs[i].object.get();
        if (!o) continue;
        // Diagonal pairs move together: legs 0 and 3 against 1 and 2.
        const bool even = (i == 0 || i == 3) || (i > 3 && i % 2 == 0);
        float offset = even ? 0.0f : 3.14159265f;
        if (gallop) offset = (i >= 2 ? 3.14159265f : 0.0f) + (i % 2 ? 0.35f : 0.0f);
        const float a = std::sin(m_phase + offset) * swingAngle * m_amount;
        // Starts from the rest rotation, not the current one, so swings don't add up over frames.
        o->setLocalRotation(m_legs[i].rest * angleAxis(a, kRight));
    }
}

void AnimationController::describe(TypeBuilder<AnimationController>& b) {
    b.field("legs", &AnimationController::legs)
        .field("speedParameter", &AnimationController::speedParameter)
        .field("swingAngle", &AnimationController::swingAngle)
        .field("stepsPerSecond", &AnimationController::stepsPerSecond)
        .field("strideLength", &AnimationController::strideLength)
        .field("gallop", &AnimationController::gallop);
}

}  // namespace engine
