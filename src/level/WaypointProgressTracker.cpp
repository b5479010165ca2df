/*
 * Turns the rider's position into distance along the circuit, and from that into the progress
 * value and its HUD text. Each frame, onFrame hands the position to one of two step methods, which
 * move the target and advance progressDistance; the result is then divided by dzielnikprogres.
 * Nothing runs while Miasto is set, so circuit and divisor must be in place before it is cleared.
 */
#include "level/WaypointProgressTracker.h"
#include "platform/core/strings.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "level/level_format.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

namespace {
// Below this distance the progress reads 0, so the start area never counts as progress.
constexpr float kProgressThreshold = 145;
// The progress point runs ahead of a standing rider until it is this far in front.
constexpr float kLeadAhead = 33;
}  // namespace

// PointToPoint needs a circuit with at least one waypoint here, since at(0) throws on an empty
// list. SmoothAlongRoute leaves circuit untouched, so it may be assigned later.
void WaypointProgressTracker::onStart() {
    if (!target) target = engine().createObject(object().name() + " Waypoint Target");
    progressDistance = 0;
    progressNum = 0;
    if (progressStyle == ProgressStyle::PointToPoint) {
        const engine::Waypoint w = circuit->waypoints().at(0);
        target->setPosition(w.position);
        target->setRotation(w.rotation);
    }
}

void WaypointProgressTracker::onFrame() {
    if (Miasto) return;
    // Shows the text built on the previous frame, because postepinfo is refreshed last.
    TimerowyText->setText(postepinfo);
    const engine::Vec3 pos = object().position();
    if (progressStyle == ProgressStyle::SmoothAlongRoute) smoothStep(pos);
    else pointToPointStep(pos);
    // Stored after the step, since smoothStep measures speed from the previous position.
    lastPosition = pos;
    // With a divisor of 1140, a distance of 145 still gives 0, while 570 gives 0.5.
    postep = progressDistance > kProgressThreshold ? progressDistance / dzielnikprogres : 0;
    const double tenths = std::round(static_cast<double>(postep) * 10.0);
    // The bits, so that -0 (shown as "-0.0") differs from 0 and a NaN matches itself.
    if (!m_infoValid || std::memcmp(&tenths, &m_infoTenths, sizeof tenths) != 0) {  // NOLINT(bugprone-suspicious-memory-comparison)
        m_info = strings().format("hud.distance", {{"km", formatOneDecimal(postep)}});
        m_infoTenths = tenths;
        // Forces the first format even at 0 tenths, which equals the initial m_infoTenths.
        m_infoValid = true;
    }
    postepinfo = m_info;
}

void WaypointProgressTracker::smoothStep(const engine::Vec3& pos) {
    const float dt = time().deltaTime;
    // A zero dt would divide by zero. Blending by dt damps jumps: at dt 0.02, a measured 10 lifts
    // speed from 0 to 0.2.
    if (dt > 0) speed = engine::lerp(speed, glm::length(lastPosition - pos) / dt, dt);
    target->setPosition(circuit->getRoutePoint(progressDistance + lookAheadForTargetOffset + lookAheadForTargetFactor * speed).position);
    // Heading is sampled further ahead than position: by default, distance 100 and speed 20 give
    // 107 for position and 114 here.
    const engine::RoutePoint heading = circuit->getRoutePoint(progressDistance + lookAheadForSpeedOffset + lookAheadForSpeedFactor * speed);
    target->setRotation(engine::lookRotation(heading.direction, engine::kWorldUp));
    progressPoint = circuit->getRoutePoint(progressDistance);
    const engine::Vec3 delta = progressPoint.position - pos;
    // The dot product is the point's lead along the route. A lead of 10 straight ahead adds 5; a
    // lead of 40 adds nothing. Distance never shrinks, so riding back keeps progress.
    if (glm::dot(delta, progressPoint.direction) < kLeadAhead) progressDistance += glm::length(delta) * 0.5f;
}

void WaypointProgressTracker::pointToPointStep(const engine::Vec3& pos) {
    const std::vector<engine::Waypoint> wps = circuit->waypoints();
    if (wps.empty()) return;
    // Wraps after the last waypoint: with five, index 4 goes to 0.
    if (glm::length(target->position() - pos) < pointToPointThreshold) progressNum = (progressNum + 1) % static_cast<int>(wps.size());
    target->setPosition(wps[progressNum].position);
    target->setRotation(wps[progressNum].rotation);
    progressPoint = circuit->getRoutePoint(progressDistance);
    const engine::Vec3 delta = progressPoint.position - pos;
    // Unlike smoothStep, adds the full gap, and only once the rider has passed the point.
    if (glm::dot(delta, progressPoint.direction) < 0) progressDistance += glm::length(delta);
}

void WaypointProgressTracker::describe(engine::TypeBuilder<WaypointProgressTracker>& b) {
    b.field("circuit", &WaypointProgressTracker::circuit)
        .field("lookAheadForTargetOffset", &WaypointProgressTracker::lookAheadForTargetOffset)
        .field("lookAheadForTargetFactor", &WaypointProgressTracker::lookAheadForTargetFactor)
        .field("lookAheadForSpeedOffset", &WaypointProgressTracker::lookAheadForSpeedOffset)
        .field("lookAheadForSpeedFactor", &WaypointProgressTracker::lookAheadForSpeedFactor)
        .enumField("progressStyle", &WaypointProgressTracker::progressStyle, {"SmoothAlongRoute", "PointToPoint"})
        .field("pointToPointThreshold", &WaypointProgressTracker::pointToPointThreshold)
        .field("target", &WaypointProgressTracker::target)
        .field("progressDistance", &WaypointProgressTracker::progressDistance)
        .field("progressNum", &WaypointProgressTracker::progressNum)
        .field("lastPosition", &WaypointProgressTracker::lastPosition)
        .field("speed", &WaypointProgressTracker::speed)
        .field("postep", &WaypointProgressTracker::postep)
        .field("dzielnikprogres", &WaypointProgressTracker::dzielnikprogres)
        .field("postepinfo", &WaypointProgressTracker::postepinfo)
        .field("TimerowyText", &WaypointProgressTracker::TimerowyText)
        .field("Miasto", &WaypointProgressTracker::Miasto);
}

}  // namespace game
