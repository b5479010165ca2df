#include "app/ride_watch.h"

#include <algorithm>
#include <cmath>

#include "controls/CarSelfRighting.h"
#include "level/Timer.h"
#include "platform/core/component.h"
#include "platform/core/engine.h"
#include "progress/keys.h"
#include "vehicle/CameraMoja.h"
#include "vehicle/CarController.h"

namespace app {

namespace {
// A vehicle that moves farther than this in one physics step was put somewhere, not ridden there.
constexpr float kJumpMetres = 5.0f;
}  // namespace

std::unique_ptr<RideWatch> RideWatch::install(engine::Engine& e) { return std::make_unique<RideWatch>(e); }

RideWatch::RideWatch(engine::Engine& e) : m_engine(e) {
    e.addSystem(this);
    sceneLoaded();
}

RideWatch::~RideWatch() { m_engine.removeSystem(this); }

std::string RideWatch::vehicleName(const engine::SceneObject& vehicle) {
    // The roots of the three vehicle prefabs.
    const std::string& n = vehicle.name();
    if (n == "Rower") return "bicycle";
    if (n == "Gokart") return "go-kart";
    if (n == "KozaPojazd") return "goat";
    return n;
}

const RideWatch::Ride* RideWatch::currentRide() const {
    if (!m_timer || m_rides.empty() || m_rides.back().closed) return nullptr;
    return &m_rides.back();
}

RideWatch::Ride* RideWatch::open() {
    if (!m_timer) return nullptr;
    if (m_rides.empty() || m_rides.back().closed) {
        Ride r;
        r.scene = m_engine.scenes().activeSceneName();
        m_rides.push_back(r);
    }
    return &m_rides.back();
}

void RideWatch::sceneLoaded() {
    // The chase camera is inactive during the level's fly-in, so it is looked for among all objects.
    m_camera = nullptr;
    m_timer = nullptr;
    m_engine.forEachObject([&](engine::SceneObject& o) {
        if (o.destroyed()) return;
        if (!m_camera && o.getComponent<game::CameraMoja>()) m_camera = &o;
        if (!m_timer)
            if (auto* t = o.getComponent<game::Timer>()) m_timer = t;
    });
    m_lastVehicle = nullptr;
    m_resetShowing = false;
    m_cityTrack = 0;
    m_cityTracksSeen = 0;
    // The clock of the scene left behind reported its result; this scene has its own, or none.
    m_engine.report().set("result", std::monostate{});
    m_engine.report().set("time_left_seconds", std::monostate{});
    m_haveCoins = false;
    open();
    sample();
}

void RideWatch::sceneUnloading() {
    sample();
    close();
}

void RideWatch::close() {
    if (m_rides.empty() || m_rides.back().closed) return;
    Ride& r = m_rides.back();
    if (r.result == "running") r.result = "left";
    r.closed = true;
}

void RideWatch::sample() {
    // Coins: every rise of the balance during a ride was earned in it; a purchase in the
    // roadside shop is not a loss of earnings.
    const long long coins = m_engine.store().getInt(progress::key::Coins, 0);
    Ride* ride = currentRide() ? &m_rides.back() : nullptr;
    if (m_haveCoins && coins > m_coins && ride) ride->coinsEarned += static_cast<int>(coins - m_coins);
    m_coins = coins;
    m_haveCoins = true;

    game::Timer* t = m_timer.get();
    if (!t || !ride) return;
    if (t->Miasto) {
        // In the city each track is its own ride: the first start reached takes the open ride,
        // each other one reached later closes it and opens the next. A track is won when its
        // finish is passed; the clock's own "won" names only the first win of the visit.
        const engine::ObjRef starts[4] = {t->Track1Start, t->Track2Start, t->Track3Start, t->Track4Start};
        const engine::ObjRef finishes[4] = {t->Track1Finish, t->Track2Finish, t->Track3Finish, t->Track4Finish};
        for (int n = 1; n <= 4; ++n) {
            engine::SceneObject* s = starts[n - 1].get();
            if (!s || s->activeSelf() || (m_cityTracksSeen & (1u << n))) continue;
            m_cityTracksSeen |= 1u << n;
            if (m_cityTrack != 0) {
                close();
                ride = open();
            }
            ride->track = n;
            m_cityTrack = n;
        }
        engine::SceneObject* f = m_cityTrack ? finishes[m_cityTrack - 1].get() : nullptr;
        if (f && !f->activeSelf() && ride->result == "running") {
            ride->result = "won";
            ride->timeLeft = std::max(0.0, static_cast<double>(t->Minutesup * 60 + t->Seconds));
        }
        if (m_engine.report().text("result") == "time-up" && ride->result == "running") {
            ride->result = "time-up";
            ride->timeLeft = 0.0;
        }
    } else if (const auto result = m_engine.report().text("result"); result && ride->result == "running") {
        ride->result = *result;
        if (*result == "won") {
            if (auto left = m_engine.report().number("time_left_seconds")) ride->timeLeft = *left;
        } else if (*result == "time-up") {
            ride->timeLeft = 0.0;
        }
    }
    if (ride->result == "running") ride->timeLeft = std::max(0.0, static_cast<double>(t->Minutesup * 60 + t->Seconds));
}

void RideWatch::lateFrame() {
    sample();
    // The step's figures reach the report once a frame, not once a step.
    if (m_vehicle.empty()) return;
    m_engine.report().set("vehicle", m_vehicle);
    m_engine.report().set("distance_km", m_distance / 1000.0);
    m_engine.report().set("max_speed", m_maxSpeed);
    m_engine.report().set("resets", static_cast<double>(m_resets));
    m_engine.report().set("turned_deg", m_turned);
    if (m_gap >= 0) m_engine.report().set("camera_gap_m", m_gap);
}

void RideWatch::afterFixedStep() {
    // The vehicle of the last step while it is still the live one; a scene search only when it
    // changed (level start, a shop swap).
    engine::SceneObject* v = m_lastVehicle.get();
    if (!v || v->destroyed() || !v->activeInHierarchy() || !v->compareTag("Player")) {
        v = m_engine.findWithTag("Player");
        if (!v) return;
        m_vehicle = vehicleName(*v);
    }
    Ride* ride = currentRide() ? &m_rides.back() : nullptr;

    // Odometer, turn and resets of the live vehicle, whoever rides it.
    const engine::Vec3 pos = v->position();
    const engine::Vec3 ahead = v->forward();
    const float heading = glm::degrees(std::atan2(ahead.x, ahead.z));
    if (m_lastVehicle.get() == v) {
        const float step = glm::length(pos - m_lastPos);
        if (step < kJumpMetres) {
            m_distance += step;
            if (ride) ride->distance += step;
            // A heading seen from straight above is no heading: such a step adds nothing.
            if (std::abs(ahead.y) < 0.95f) m_turned += std::remainder(heading - m_lastHeading, 360.0f);
        }
    }
    m_lastHeading = heading;
    m_lastVehicle = v;
    m_lastPos = pos;
    if (auto* car = v->getComponent<game::CarController>()) {
        const double shown = car->m_CurrentSpedo;
        m_maxSpeed = std::max(m_maxSpeed, shown);
        if (ride) ride->maxSpeed = std::max(ride->maxSpeed, shown);
    }
    // A reset shows its notice while the vehicle waits to be put back on the road.
    if (auto* righting = v->getComponent<game::CarSelfRighting>()) {
        if (righting->m_showing && !m_resetShowing) {
            ++m_resets;
            if (ride) ++ride->resets;
        }
        m_resetShowing = righting->m_showing;
    }

    engine::SceneObject* cam = m_camera.get();
    if (!cam || !cam->activeInHierarchy()) return;
    const double gap = glm::length(cam->position() - v->position());
    if (gap > m_gap) m_gap = gap;
}

}  // namespace app
