#pragma once
// Watches every ride of a run, whoever rides it (a player, a script or the autopilot), for the
// run report: `vehicle`, the vehicle last seen live, and `camera_gap_m`, the largest distance
// between the chase camera and that vehicle once the ride is live (the chase camera's object is
// active). A camera that follows shows a few metres; one left behind shows how far it was left.
// It is measured after every physics step, where the camera follows: a reset moves the vehicle
// in a frame's sequences, and the camera catches up in the next step, as it always has.
#include <memory>
#include <string>

#include "platform/core/handle.h"
#include "platform/core/system.h"

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace app {

class RideWatch final : public engine::System {
public:
    // Adds itself to the engine's systems; removes itself when destroyed.
    static std::unique_ptr<RideWatch> install(engine::Engine& e);
    explicit RideWatch(engine::Engine& e);
    ~RideWatch() override;
    RideWatch(const RideWatch&) = delete;
    RideWatch& operator=(const RideWatch&) = delete;

    void afterFixedStep() override;
    void sceneLoaded() override;

    // "bicycle", "go-kart", "goat" (another vehicle by its object's name); empty before any.
    const std::string& vehicle() const { return m_vehicle; }
    // Negative until a live ride was seen.
    double cameraGap() const { return m_gap; }

    // The name a vehicle goes by in the report.
    static std::string vehicleName(const engine::SceneObject& vehicle);

private:
    engine::Engine& m_engine;
    engine::ObjRef m_camera;  // the chase camera of this scene
    std::string m_vehicle;
    double m_gap = -1;
};

}  // namespace app
