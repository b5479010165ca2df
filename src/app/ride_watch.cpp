#include "app/ride_watch.h"

#include "platform/core/engine.h"
#include "vehicle/CameraMoja.h"

namespace app {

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

void RideWatch::sceneLoaded() {
    // The chase camera is inactive during the level's fly-in, so it is looked for among all objects.
    m_camera = nullptr;
    m_engine.forEachObject([&](engine::SceneObject& o) {
        if (!m_camera && !o.destroyed() && o.getComponent<game::CameraMoja>()) m_camera = &o;
    });
}

void RideWatch::afterFixedStep() {
    engine::SceneObject* v = m_engine.findWithTag("Player");
    if (!v) return;
    m_vehicle = vehicleName(*v);
    m_engine.report().set("vehicle", m_vehicle);
    engine::SceneObject* cam = m_camera.get();
    if (!cam || !cam->activeInHierarchy()) return;
    const double gap = glm::length(cam->position() - v->position());
    if (gap > m_gap) m_gap = gap;
    m_engine.report().set("camera_gap_m", m_gap);
}

}  // namespace app
