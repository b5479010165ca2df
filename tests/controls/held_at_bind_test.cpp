// Level 1 as shipped: a pedal held from the first moments of the level start (before the control
// panel binds to the vehicle) drives the bike once the ride goes live, whether it is held by a key,
// the pad's trigger or a finger on the on-screen button.
#include <gtest/gtest.h>

#include <string>

#include "controls/CarUserControl.h"
#include "harness/physics_harness.h"
#include "platform/core/object.h"
#include "platform/input/script.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_system.h"
#include "vehicle/CarController.h"
#include "vehicle/ride_fixture.h"

namespace {

struct Level1 {
    testkit::PhysicsHarness h;
    std::unique_ptr<engine::UiSystem> ui = engine::UiSystem::install(h.engine());
    engine::InputScript script;

    explicit Level1(const std::string& scriptText) {
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        std::string err;
        EXPECT_TRUE(script.loadText(scriptText, &err)) << err;
        EXPECT_TRUE(h.loadFile("level1.json", 1));
    }
    ~Level1() { h.engine().unloadScene(); }
    // Frames of 1/60 s with the script applied before each, as the game's own loop does.
    void runTo(double seconds) {
        while (h.engine().time().unscaledTime < seconds - 1e-9) {
            script.apply(h.engine().time().unscaledTime, h.input(),
                         [&](const std::string& name, bool down) { return down ? h.press(name) : h.release(name); });
            h.frame();
        }
    }
};

std::string holdKey(const char* key, double t) {
    return R"([{"t": )" + std::to_string(t) + R"(, "key": ")" + key + R"(", "down": true}])";
}
std::string holdButton(const char* name, double t) {
    return R"([{"t": )" + std::to_string(t) + R"(, "press": ")" + name + R"("}])";
}

TEST(HeldAtBind, GasHeldFromTheFirstSecondMovesTheBikeAndTheStartHintGoes) {
    struct Case {
        const char* what;
        std::string script;
    };
    const Case cases[] = {
        {"key w at 0.3 s", holdKey("w", 0.3)},
        {"key up at 1.0 s", holdKey("up", 1.0)},
        {"pad trigger at 0.3 s", holdKey("joystick button 11", 0.3)},
        {"throttle button at 0.3 s", holdButton("Gaz", 0.3)},
        {"throttle button at 1.0 s", holdButton("Gaz", 1.0)},
    };
    for (const Case& c : cases) {
        Level1 l(c.script);
        l.runTo(9);
        auto* bike = l.h.obj("Rower");
        ASSERT_TRUE(bike) << c.what;
        EXPECT_TRUE(bike->getComponent<game::CarController>()->Gazwcisniety) << c.what;
        EXPECT_GT(glm::length(bike->getComponent<engine::RigidBody>()->velocity()), 3) << c.what;
        EXPECT_FALSE(l.h.obj("starterek")->activeSelf()) << c.what;
    }
}

TEST(HeldAtBind, BrakeHeldFromTheFirstSecondBrakesOnceBound) {
    for (const std::string& s : {holdKey("s", 0.3), holdButton("Hamulec1", 0.3)}) {
        Level1 l(s);
        l.runTo(1.5);
        EXPECT_TRUE(l.h.comp<game::CarUserControl>("Rower")->Hamulecwcisniety) << s;
    }
}

}  // namespace
