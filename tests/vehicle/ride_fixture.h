#pragma once
// A small riding scene for the vehicle and controls tests: a flat slab, a chase camera, the HUD
// pieces the components need, and a vehicle with real wheel colliders (or the bicycle prefab).
#include <string>

#include "harness/physics_harness.h"
#include "platform/core/overlay.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"
#include "platform/ui/text.h"
#include "vehicle/CarController.h"

namespace ridetest {

struct VehicleOptions {
    std::string drive = "FourWheelDrive";
    std::string speedType = "KPH";
    float height = 0.0f;       // of the vehicle's root above the slab
    bool userControl = false;  // CarUserControl calling Move every step
    bool selfRighting = false;
    std::string extra;  // more fields for the CarController, starting with a comma
    bool cameraActive = true;

    VehicleOptions& withDrive(std::string d) {
        drive = std::move(d);
        return *this;
    }
    VehicleOptions& withSpeedType(std::string t) {
        speedType = std::move(t);
        return *this;
    }
    VehicleOptions& withHeight(float y) {
        height = y;
        return *this;
    }
    VehicleOptions& withUserControl() {
        userControl = true;
        return *this;
    }
    VehicleOptions& withSelfRighting() {
        selfRighting = true;
        return *this;
    }
    VehicleOptions& withExtra(std::string e) {
        extra = std::move(e);
        return *this;
    }
    VehicleOptions& withCamera(bool active) {
        cameraActive = active;
        return *this;
    }
};

// Four wheels at the corners (0, 1 front, 2, 3 rear) and four small extra ones that hang clear.
inline std::string vehicleScene(const VehicleOptions& o = {}) {
    std::string wheels, list;
    const float xs[8] = {0.5f, -0.5f, 0.5f, -0.5f, 0.3f, 0.0f, -0.3f, 0.0f};
    const float zs[8] = {0.7f, 0.7f, -0.7f, -0.7f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int i = 0; i < 8; ++i) {
        const bool main = i < 4;
        const std::string n = "W" + std::to_string(i);
        wheels += R"(,{"name":")" + n + R"(","parent":"Car","position":[)" + std::to_string(xs[i]) + "," + (main ? "0.45" : "0.3") + "," +
                  std::to_string(zs[i]) + R"(],"components":[{"type":"WheelCollider","radius":)" + (main ? "0.3" : "0.08") +
                  R"(,"suspensionDistance":)" + (main ? "0.2" : "0.03") + R"(,"spring":20000,"damper":2000,"mass":5})" +
                  (main ? R"(,{"type":"WheelSkidEffect"})" : "") + "]}";
        list += std::string(i ? "," : "") + "\"" + n + "\"";
        wheels += R"(,{"name":"M)" + std::to_string(i) + R"(","parent":"Car"})";
    }
    const std::string userControl =
        o.userControl ? R"(,{"type":"CarUserControl","kaaaamera":"Cam","hamulce":"brake1","hamulce2":"brake2"})" : "";
    const std::string righting =
        o.selfRighting
            ? R"(,{"type":"CarSelfRighting","odnośnik":"ResetPoint","amage":"Overlay","ResetButton":"ResetButton","kaaacmera":"Cam"})"
            : "";
    return R"({"name":"ride","objects":[
        {"name":"Ground","components":[{"type":"BoxCollider","size":[400,1,400],"center":[0,-0.5,0]}]},
        {"name":"Cam","active":)" +
           std::string(o.cameraActive ? "true" : "false") + R"(},
        {"name":"Speed","components":[{"type":"Text"}]},
        {"name":"Bonus"},{"name":"Mgla"},{"name":"ResetPoint","position":[50,0.5,20],"rotation":[0,90,0]},
        {"name":"Overlay"},{"name":"ResetButton","components":[{"type":"Button"}]},{"name":"Zone","components":[{"type":"RestartCollider"}]},
        {"name":"Goat","components":[{"type":"AnimationController"}]},
        {"name":"Car","tag":"Player","position":[0,)" +
           std::to_string(o.height) + R"(,0],"components":[
            {"type":"RigidBody","mass":150,"angularDrag":0.5,"centerOfMass":[0,0.2,0]},
            {"type":"AudioSource","playOnAwake":false},
            {"type":"CarController","m_CarDriveType":")" +
           o.drive + R"(","m_SpeedType":")" + o.speedType + R"(",
             "m_WheelColliders":[)" +
           list + R"(],"m_WheelMeshes":["M0","M1","M2","M3","M4","M5","M6"],
             "m_WheelEffects":[{"object":"W0","component":"WheelSkidEffect"},{"object":"W1","component":"WheelSkidEffect"},
                               {"object":"W2","component":"WheelSkidEffect"},{"object":"W3","component":"WheelSkidEffect"}],
             "m_FullTorqueOverAllWheels":400,"m_ReverseTorque":50,"m_BrakeTorque":300,"m_SlipLimit":0.3,"kilometry":3.6,
             "m_ReverseTopspeed":-20,"kaaamera":"Cam","PredkoscText":"Speed","bonusskok":"Bonus","BoostMgla":"Mgla",
             "hamowanie":"takeoff","amortyzatory":"shock","ihaha":"cheer")" +
           o.extra + "}" + userControl + righting + R"(]},
        {"name":"Body","parent":"Car","tag":"PlayerCollider","components":[{"type":"BoxCollider","size":[1,0.5,1.8],"center":[0,0.6,0]}]})" +
           wheels + "]}";
}

// An overlay that draws nothing, for driving the overlay hooks in tests.
class NullOverlay : public engine::Overlay {
public:
    bool repaint() const override { return true; }
    int screenWidth() const override { return 1280; }
    int screenHeight() const override { return 720; }
    void label(const engine::Rect&, std::string_view, const engine::TextStyle&) override {}
    bool button(const engine::Rect&, std::string_view) override { return false; }
    void texture(const engine::Rect&, const engine::TextureRef&) override {}
    void pushRotation(float, const engine::Vec2&) override {}
    void popRotation() override {}
};

// The saved values a ride starts with after the menu's first run.
inline void firstRunStore(engine::SettingsStore& s) {
    s.setInt("TopSpeed", 76);
    s.setInt("Traction", 1);
}

// Metres per second for a speed in miles per hour, nudged so the drive model reads it back at
// least that high (the conversion does not round-trip exactly in floats).
inline float msForMph(float mph) {
    float v = mph / game::CarController::kMph;
    while (v * game::CarController::kMph < mph) v = std::nextafter(v, 1e9f);
    return v;
}

}  // namespace ridetest
