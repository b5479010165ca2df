#pragma once
// A bot rider for headless runs and tests: it rides the level's route by holding the on-screen
// throttle and brake buttons as a player would, steers through the "Horizontal" axis toward a
// point ahead on the route, takes each bend as fast as the ridden vehicle's grip allows and resets
// when stuck. It reports the ride into the engine's run report: upright and route_m (the
// odometer, top speed and resets of every ride are the ride watch's).
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/system.h"

namespace engine {
class Engine;
class Route;
class SceneObject;
}  // namespace engine

namespace game {
class CarController;
}

namespace app {

class Autopilot final : public engine::System {
public:
    struct Tuning {
        float lookAheadBase = 7;       // metres ahead of the nearest route point
        float lookAheadPerMs = 0.55f;  // extra metres per m/s of speed
        float gripShare = 0.4f;        // of the cornering the vehicle's tyres can hold, planned with
        float brakeShare = 0.8f;       // of the deceleration its brakes and tyres can give, planned with
        float bendSpeedPer90 = 60;     // displayed speed a bend turning 90 degrees within the preview allows at least
        float minBendSpeed = 22;
        float brakeMargin = 7;   // brake only this far above the wanted speed
        float stuckSeconds = 4;  // slow under throttle this long counts as stuck
        float sideSeconds = 3;   // longer than this on its side and the ride is not upright
    };

    // Adds itself to the engine's systems; removes itself when destroyed.
    static std::unique_ptr<Autopilot> install(engine::Engine& e);
    explicit Autopilot(engine::Engine& e);
    ~Autopilot() override;
    Autopilot(const Autopilot&) = delete;
    Autopilot& operator=(const Autopilot&) = delete;

    Tuning tuning;

    void beginFrame() override;
    void sceneLoaded() override;

    // What it did, also written to the report.
    double maxSpeed() const { return m_maxSpeed; }
    double distanceKm() const { return m_distance / 1000.0; }
    int resets() const { return m_resets; }
    bool upright() const { return m_upright; }
    float routeDistance() const { return m_routeDistance; }

private:
    engine::Route* findRoute(engine::SceneObject& vehicle) const;
    void track(const engine::Route& r, const engine::Vec3& pos, bool global);
    float bendAhead(const engine::Route& r, float from, float length) const;  // degrees
    // The fastest speed (m/s) from which the vehicle can still take every bend ahead at its grip.
    float bendSpeedAhead(const engine::Route& r, float from, float grip, float decel) const;
    // The route's heading at `at`, kept for the previews of this frame (they ask for the same
    // points several times), on a 2.5 m grid from `from`.
    engine::Vec3 heading(const engine::Route& r, float from, float at) const;
    void hold(engine::ObjRef& button, const char* handler, bool down, bool engaged);
    void report();
    engine::SceneObject* findVehicle();
    void measureDistance(const engine::Vec3& pos);
    float steer(const engine::SceneObject& v, const engine::Route& route, const game::CarController& car, float speedMs);
    float wantedSpeed(const engine::Route& route, const game::CarController& car, float speedMs, float err);
    void resetWhenStuck(float shown, float want, float dt);
    void readVehicle(const game::CarController& car);

    engine::Engine& m_engine;
    engine::ObjRef m_vehicle;
    engine::ObjRef m_throttle, m_brake, m_reset;
    const engine::Route* m_route = nullptr;  // compared only, never followed
    bool m_throttleDown = false, m_brakeDown = false, m_resetDown = false;
    bool m_haveProgress = false;
    float m_routeDistance = 0;
    engine::Vec3 m_lastPos{0};
    bool m_haveLastPos = false;
    double m_distance = 0;
    double m_maxSpeed = 0;
    int m_resets = 0;
    bool m_upright = true;
    float m_sideTime = 0;
    float m_slowTime = 0;
    float m_resetCooldown = 0;
    // The ridden vehicle's cornering and braking, from its tyres, brakes and steering help.
    const game::CarController* m_readFor = nullptr;
    float m_grip = 9.81f, m_decel = 4.9f;  // m/s^2
    struct Headings {
        static constexpr int kSlots = 96;
        const engine::Route* route = nullptr;
        float from = 0;
        float at[kSlots];
        engine::Vec3 dir[kSlots];
        bool has[kSlots];
    };
    mutable Headings m_headings;
};

}  // namespace app
