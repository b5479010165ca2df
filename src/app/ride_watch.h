#pragma once
// Watches every ride of a run, whoever rides it (a player, a script or the autopilot), for the
// run report:
// - `vehicle`, the vehicle last seen live, and `camera_gap_m`, the largest distance between the
//   chase camera and that vehicle once the ride is live (the chase camera's object is active). A
//   camera that follows shows a few metres; one left behind shows how far it was left. It is
//   measured after every physics step, where the camera follows: a reset moves the vehicle in a
//   frame's sequences, and the camera catches up in the next step, as it always has.
// - the odometer, the top displayed speed and the resets (every time the vehicle is put back on
//   the road by the reset button, the pad or the game's stuck rules), over the whole run;
// - `turned_deg`, how far the live vehicle turned about the vertical over the run, right positive
//   (whatever steered it: keys, pad, touch, the motion sensor or the autopilot);
// - one ride per scene with a level clock visited, and in the city one per track reached: its
//   scene, result, time left, coins earned and its own odometer, top speed and resets.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/system.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace game {
class Timer;
}

namespace app {

class RideWatch final : public engine::System {
public:
    struct Ride {
        std::string scene;
        int track = 0;                   // the city's track, 1 to 4; 0 in a level
        std::string result = "running";  // "won", "time-up", "running"; "left" for one left undecided
        std::optional<double> timeLeft;  // seconds on the clock: at the win, 0 at time-up, else now
        int coinsEarned = 0;
        double distance = 0;  // metres
        double maxSpeed = 0;  // displayed speed
        int resets = 0;
        bool closed = false;  // its scene is gone (or its city track gave way to the next)
    };

    // Adds itself to the engine's systems; removes itself when destroyed.
    static std::unique_ptr<RideWatch> install(engine::Engine& e);
    explicit RideWatch(engine::Engine& e);
    ~RideWatch() override;
    RideWatch(const RideWatch&) = delete;
    RideWatch& operator=(const RideWatch&) = delete;

    void afterFixedStep() override;
    void lateFrame() override;
    void sceneUnloading() override;
    void sceneLoaded() override;

    // "bicycle", "go-kart", "goat" (another vehicle by its object's name); empty before any.
    const std::string& vehicle() const { return m_vehicle; }
    // Negative until a live ride was seen.
    double cameraGap() const { return m_gap; }
    // Over the whole run.
    double distanceKm() const { return m_distance / 1000.0; }
    double maxSpeed() const { return m_maxSpeed; }
    int resets() const { return m_resets; }
    // Every ride of the run in order; the last one is still open while its scene is.
    const std::vector<Ride>& rides() const { return m_rides; }
    // The ride of the scene now shown, if it has a clock.
    const Ride* currentRide() const;

    // The name a vehicle goes by in the report.
    static std::string vehicleName(const engine::SceneObject& vehicle);

private:
    Ride* open();
    void sample();
    void close();

    engine::Engine& m_engine;
    engine::ObjRef m_camera;           // the chase camera of this scene
    engine::Ref<game::Timer> m_timer;  // the level clock; none in the menu
    std::string m_vehicle;
    double m_gap = -1;
    engine::ObjRef m_lastVehicle;
    engine::Vec3 m_lastPos{0};
    bool m_resetShowing = false;
    double m_distance = 0;
    double m_turned = 0;  // degrees, right positive
    float m_lastHeading = 0;
    double m_maxSpeed = 0;
    int m_resets = 0;
    long long m_coins = 0;
    bool m_haveCoins = false;
    int m_cityTrack = 0;            // the track the open city ride is on
    unsigned m_cityTracksSeen = 0;  // bit n: track n was reached in this visit
    std::vector<Ride> m_rides;
};

}  // namespace app
