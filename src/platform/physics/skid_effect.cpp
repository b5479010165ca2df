/*
 * Turns calls for smoke, sound and trails into counters, flags and capped lists of ground points.
 * A puff finds its contact point first, then opens a trail if none is being laid; ending the trail
 * or disabling the effect closes it, and the next puff starts another.
 */
#include "platform/physics/skid_effect.h"

#include "platform/core/object.h"
#include "platform/physics/wheel_collider.h"

namespace engine {

// A wheel off the ground gives the bottom of its posed wheel; without a wheel the object's
// position serves.
Vec3 WheelSkidEffect::contactPoint() const {
    if (const auto* w = object().getComponent<WheelCollider>()) {
        WheelHit h;
        if (w->getGroundHit(h)) return h.point;
        Vec3 p;
        Quat q;
        w->getWorldPose(p, q);
        return p - object().up() * w->radius;
    }
    return object().position();
}

void WheelSkidEffect::emitTyreSmoke() {
    ++m_puffs;
    m_lastPoint = contactPoint();
    if (!m_skidding) {
        m_skidding = true;
        if (static_cast<int>(m_trails.size()) >= kMaxTrails) m_trails.erase(m_trails.begin());
        m_trails.push_back(Trail{{}, true});
    }
    // The newest trail is the one being laid; at 256 points it stops growing, though puffs still
    // count.
    auto& pts = m_trails.back().points;
    // A new mark point every few centimetres is enough to draw a smooth strip.
    if ((pts.empty() || glm::length(pts.back() - m_lastPoint) > 0.05f) && static_cast<int>(pts.size()) < kMaxTrailPoints)
        pts.push_back(m_lastPoint);
}

void WheelSkidEffect::playAudio() {
    if (!m_playingAudio) ++m_audioStarts;
    m_playingAudio = true;
}

void WheelSkidEffect::stopAudio() { m_playingAudio = false; }

void WheelSkidEffect::endSkidTrail() {
    if (!m_skidding) return;
    m_skidding = false;
    if (!m_trails.empty()) m_trails.back().open = false;
}

void WheelSkidEffect::onDisable() {
    stopAudio();
    endSkidTrail();
}

}  // namespace engine
