// The control panel and the vehicle's rider input, on the test track's own HUD wiring.
#include <gtest/gtest.h>

#include "controls/CarUserControl.h"
#include "controls/OblusgaGazu.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "vehicle/ride_fixture.h"

using game::CarController;
using game::CarUserControl;

namespace {

// Loading sits in start() and not in SetUp() because each test picks its stored settings first.
// car and user point into the scene held by h and are not owned here.
struct Track : ::testing::Test {
    testkit::PhysicsHarness h;
    CarController* car = nullptr;
    CarUserControl* user = nullptr;
    void start(int controlType, int drinks = 0) {
        h.dt = 1.0f / 60.0f;
        // The first-run values go in before the two overrides, so the overrides win, and all of
        // them precede the load that reads them.
        ridetest::firstRunStore(h.store());
        h.store().setInt("TypSterowania", controlType);
        h.store().setInt("LiczbaBoostow", drinks);
        ASSERT_TRUE(h.loadFile("testtrack.json"));
        car = h.comp<CarController>("Rower");
        user = h.comp<CarUserControl>("Rower");
        ASSERT_TRUE(car && user);
        // One frame lets the panel settle, so tests can check its buttons straight after start().
        h.frame();
    }
    bool shown(const char* name) { return h.obj(name)->activeSelf(); }
};

TEST_F(Track, PanelLayoutFollowsTheControlType) {
    struct Case {
        int type;
        bool arrows, brake1, brake2;
    };
    // Each case builds its own harness, since the control type must be stored before the scene
    // loads. Type 7 stands for a value other than 0 and 1, and shows both arrows and both brakes.
    for (const Case c : {Case{0, false, true, false}, Case{1, true, false, true}, Case{7, true, true, true}}) {
        testkit::PhysicsHarness hh;
        hh.store().setInt("TypSterowania", c.type);
        ASSERT_TRUE(hh.loadFile("testtrack.json"));
        hh.frame();
        EXPECT_EQ(hh.obj("StrzalkaLewa")->activeSelf(), c.arrows) << c.type;
        EXPECT_EQ(hh.obj("StrzalkaPrawa")->activeSelf(), c.arrows) << c.type;
        EXPECT_EQ(hh.obj("Hamulec1")->activeSelf(), c.brake1) << c.type;
        EXPECT_EQ(hh.obj("Hamulec2")->activeSelf(), c.brake2) << c.type;
    }
}

TEST_F(Track, ButtonsActOnlyOnceThePanelIsBoundAfterOneSecond) {
    start(1);
    h.seconds(0.5);
    for (const char* b : {"PrzyciskGaz", "Hamulec2", "StrzalkaLewa", "StrzalkaPrawa"}) ASSERT_TRUE(h.press(b)) << b;
    h.frame();
    EXPECT_FALSE(car->Gazwcisniety);
    EXPECT_FALSE(user->Hamulecwcisniety);
    EXPECT_FALSE(car->Lewo || car->Prawo);
    // Let go before the panel binds, because a pedal still held at that moment would take effect.
    // The further 0.6 s brings the clock to about 1.13 s, past the one-second bind.
    for (const char* b : {"PrzyciskGaz", "Hamulec2", "StrzalkaLewa", "StrzalkaPrawa"}) h.release(b);
    h.seconds(0.6);
    struct Case {
        const char* button;
        bool* flag;
    };
    for (const Case c : {Case{"PrzyciskGaz", &car->Gazwcisniety}, Case{"Hamulec2", &user->Hamulecwcisniety},
                         Case{"StrzalkaLewa", &car->Lewo}, Case{"StrzalkaPrawa", &car->Prawo}}) {
        // No frame runs between press and check: the flag has to change within the call itself.
        h.press(c.button);
        EXPECT_TRUE(*c.flag) << c.button;
        h.release(c.button);
        EXPECT_FALSE(*c.flag) << c.button;
    }
}

TEST_F(Track, OnScreenBrakeWaitsForTheLiveRideAndReleasesAnyway) {
    start(0);
    h.seconds(1.1);
    auto* cam = h.obj("KameraPoscigowa");
    // The chase camera being active is what marks the ride as live, so switching it off holds the
    // brake back.
    cam->setActive(false);
    h.press("Hamulec1");
    h.frame(3);
    EXPECT_FLOAT_EQ(user->v, 0);
    cam->setActive(true);
    h.frame(2);
    // The on-screen brake gives -9 where the pad gives -1, yet BrakeInput reads 1.
    EXPECT_FLOAT_EQ(user->v, -9);
    EXPECT_FLOAT_EQ(car->BrakeInput, 1);
    // The ride stops being live before the finger lifts; the release must still clear v, or the
    // brake would stick.
    cam->setActive(false);
    h.release("Hamulec1");
    h.frame(2);
    EXPECT_FLOAT_EQ(user->v, 0);
}

TEST_F(Track, BoostButtonSpendsOneDrinkAndHidesAtZero) {
    start(0, 1);
    EXPECT_TRUE(shown("PrzyciskBoost"));
    EXPECT_EQ(h.comp<engine::Text>("IloscBoostow")->text(), "1");
    h.seconds(1.1);
    ASSERT_TRUE(h.press("PrzyciskBoost"));
    EXPECT_TRUE(car->boost);
    EXPECT_EQ(h.comp<engine::Text>("IloscBoostow")->text(), "0");
    EXPECT_EQ(h.store().getInt("LiczbaBoostow"), 0);
    EXPECT_FALSE(shown("PrzyciskBoost"));
    // The boost runs on the panel's own component and still ends 4.2 s later.
    EXPECT_EQ(h.comp<game::OblusgaGazu>("PanelSterowania")->runningSequences("Boost"), 1);
    h.seconds(4.3);
    EXPECT_FALSE(car->boost);
}

TEST_F(Track, NoDrinksNoBoostButtonAndKeyLBoostsForFree) {
    start(0, 0);
    EXPECT_FALSE(shown("PrzyciskBoost"));
    // Only the start frame has run, so the key works well before the buttons bind.
    h.input().setKey("l", true);
    h.frame();
    EXPECT_TRUE(car->boost);
    EXPECT_EQ(h.store().getInt("LiczbaBoostow"), 0);
}

TEST_F(Track, GamePadBrakeAlternatesItsTwoSoundsWhileHeld) {
    start(0);
    h.seconds(1.1);
    h.input().setKey("joystick button 1", true);
    h.seconds(10);
    EXPECT_FLOAT_EQ(user->v, -1);
    std::vector<std::string> played;
    // Other one-shots from the same source are filtered out. The exact list of three over 600
    // frames also proves that no sound restarts on every held frame.
    for (const auto& s : h.comp<engine::AudioSource>("Rower")->oneShots())
        if (s.clip == "brake1" || s.clip == "brake2") played.push_back(s.clip);
    EXPECT_EQ(played, (std::vector<std::string>{"brake1", "brake2", "brake1"}));
}

}  // namespace
