// Level 1 as shipped. A pedal held from the first moments of the level start (before the control
// panel binds to the vehicle) drives the bike once the ride goes live, whether it is held by a key,
// the pad's trigger or a finger on the on-screen button. The reset key and the pad's reset button
// put the bike back at the reset point.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "controls/CarSelfRighting.h"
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

    explicit Level1(const std::string& scriptText, int extraResets = 0) {
        h.dt = 1.0f / 60.0f;
        ridetest::firstRunStore(h.store());
        h.store().setInt("ExtraReset", extraResets);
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

std::string holdKey(const char* key, double t) { return R"([{"t": )" + std::to_string(t) + R"(, "key": ")" + key + R"(", "down": true}])"; }
std::string holdButton(const char* name, double t) { return R"([{"t": )" + std::to_string(t) + R"(, "press": ")" + name + R"("}])"; }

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

// With resets bought, the key R (the reset button) spends one and the pad's "joystick button 3"
// spends none; both show the overlay and move the bike to the reset point 4 s later, at rest.
TEST(ResetKey, RAndPadButton3ResetTheBikeWhenResetsAreLeft) {
    struct Case {
        const char* key;
        int spent;
    };
    for (const Case c : {Case{"r", 1}, Case{"joystick button 3", 0}}) {
        Level1 l("[]", 1);
        engine::SceneObject* chase = l.h.obj("KameraPoscigowa");
        l.runTo(1);  // the fly-in holds the chase camera back from the first frame
        while (!chase->activeSelf() && l.h.engine().time().time < 20) l.runTo(l.h.engine().time().unscaledTime + 0.1);
        ASSERT_TRUE(chase->activeSelf());
        engine::SceneObject* bike = l.h.obj("Rower");
        auto* sr = bike->getComponent<game::CarSelfRighting>();
        auto* rb = bike->getComponent<engine::RigidBody>();
        ASSERT_EQ(sr->iloscresetu, 3);
        engine::SceneObject* point = l.h.obj("PunktResetu");  // it follows 25 m behind the rider on the route
        ASSERT_LT(glm::length(rb->velocity()), 3) << c.key;
        // The button is wired to the parked go-kart and goat too: they must not answer.
        std::vector<std::pair<game::CarSelfRighting*, int>> parked;
        for (const char* name : {"Gokart", "KozaPojazd"}) {
            engine::SceneObject* o = l.h.obj(name);
            ASSERT_TRUE(o && !o->activeInHierarchy()) << name;
            parked.emplace_back(o->getComponent<game::CarSelfRighting>(), o->getComponent<game::CarSelfRighting>()->iloscresetu);
        }
        l.h.input().setKey(c.key, true);
        l.h.frame();
        l.h.input().setKey(c.key, false);
        const double pressed = l.h.engine().time().time;
        EXPECT_TRUE(sr->m_showing) << c.key;
        EXPECT_EQ(sr->iloscresetu, 3 - c.spent) << c.key;
        for (const auto& [other, count] : parked) {
            EXPECT_EQ(other->iloscresetu, count) << c.key << " " << other->object().name();
            EXPECT_FALSE(other->m_showing) << c.key << " " << other->object().name();
        }
        double movedAt = -1;
        while (movedAt < 0 && l.h.engine().time().time < pressed + 5) {
            const engine::Vec3 before = bike->position(), target = point->position();
            l.h.frame();
            if (glm::length(bike->position() - before) > 2) {  // the move to the reset point
                movedAt = l.h.engine().time().time;
                EXPECT_LT(glm::length(bike->position() - target), 0.1f) << c.key;
                EXPECT_LT(glm::length(rb->velocity()), 0.5f) << c.key;
            }
        }
        EXPECT_NEAR(movedAt - pressed, 4, 0.05) << c.key;
        EXPECT_FALSE(sr->m_showing) << c.key;
    }
}

// On a fresh save no reset is bought, so there is no reset button for R to press: the HUD says so
// for 2 s, and nothing moves or is spent. The rider pedals on, so no stuck-reset of its own comes.
TEST(ResetKey, ROnAFreshSaveSaysNoResetsAreLeftAndMovesNothing) {
    Level1 l(holdKey("w", 0.3), 0);
    engine::SceneObject* chase = l.h.obj("KameraPoscigowa");
    l.runTo(1);
    while (!chase->activeSelf() && l.h.engine().time().time < 20) l.runTo(l.h.engine().time().unscaledTime + 0.1);
    ASSERT_TRUE(chase->activeSelf());
    engine::SceneObject* bike = l.h.obj("Rower");
    auto* sr = bike->getComponent<game::CarSelfRighting>();
    ASSERT_EQ(sr->iloscresetu, 0);
    ASSERT_FALSE(l.h.obj("ResetButton")->activeSelf());
    auto saying = [&] {
        for (const engine::UiDrawCommand& c : l.ui->drawCommands())
            if (c.kind == engine::UiDrawCommand::Kind::OverlayLabel && c.text == "NO RESETS LEFT") return true;
        return false;
    };
    l.h.frame();
    EXPECT_FALSE(saying());

    l.h.input().setKey("r", true);
    l.h.frame();
    l.h.input().setKey("r", false);
    const double pressed = l.h.engine().time().time;
    EXPECT_TRUE(saying());
    EXPECT_FALSE(sr->m_showing);
    double saidUntil = pressed;
    while (l.h.engine().time().time < pressed + 5) {
        const engine::Vec3 before = bike->position();
        l.h.frame();
        EXPECT_LT(glm::length(bike->position() - before), 1) << "at " << l.h.engine().time().time;
        EXPECT_FALSE(sr->m_showing);
        if (saying()) saidUntil = l.h.engine().time().time;
    }
    EXPECT_NEAR(saidUntil - pressed, 2, 0.05);
    EXPECT_EQ(sr->iloscresetu, 0);
}

}  // namespace
