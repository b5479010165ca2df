// The chase camera on the real levels: whichever vehicle was chosen, from whichever start point,
// it sits a few metres behind that vehicle once the ride is live and the rider has pedalled off,
// also after a roadside shop swapped the vehicle; and the motor sound, heard at the chase
// camera, is still there far from the start.
#include <gtest/gtest.h>

#include <string>

#include "app/autopilot.h"
#include "harness/physics_harness.h"
#include "level/Sklep.h"
#include "platform/audio/audio_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_system.h"
#include "presentation/Najazdowka.h"
#include "vehicle/CameraMoja.h"
#include "vehicle/CarAudio.h"

using engine::SceneObject;

namespace {

const char* const kVehicles[3] = {"Rower", "Gokart", "KozaPojazd"};

struct Ride {
    testkit::PhysicsHarness h;
    std::unique_ptr<engine::UiSystem> ui = engine::UiSystem::install(h.engine());

    Ride(int vehicle, int start) {
        h.store().setInt("TopSpeed", 76);
        h.store().setInt("Traction", 1);
        h.store().setInt("NumerPojazdu", vehicle);
        h.store().setInt("NumerStartera", start);
    }
    ~Ride() { h.engine().unloadScene(); }

    SceneObject* chase() const { return h.obj("KameraPoscigowa"); }
    SceneObject* vehicle() { return h.engine().findWithTag("Player"); }
    float gap() { return glm::length(chase()->position() - vehicle()->position()); }

    // Frames until the fly-in has handed over to the chase camera; false if it never does.
    bool goLive() {
        h.frame();  // the fly-in holds the ride back from its scene start on
        for (int frames = 0; frames < 60 * 50 && !chase()->activeSelf(); ++frames) h.frame();
        return chase()->activeSelf();
    }
    // Throttle held for that long (the control panel binds to the vehicle a second after the start).
    void pedal(double seconds) {
        EXPECT_TRUE(h.press("Gaz"));
        h.seconds(seconds);
        h.release("Gaz");
    }
};

bool carries(const SceneObject& vehicle, const SceneObject* o) {
    for (; o; o = o->parent())
        if (o == &vehicle) return true;
    return false;
}

// After six seconds of throttle: the camera on the live vehicle's own anchor, a few metres away.
void expectFollowing(Ride& r, const std::string& what) {
    SceneObject* v = r.vehicle();
    ASSERT_TRUE(v) << what;
    const engine::Vec3 from = v->position();
    r.pedal(6);
    EXPECT_GT(glm::length(v->position() - from), 25) << what << ": the vehicle rode off";
    EXPECT_LT(r.gap(), 6) << what;
    auto* cam = r.chase()->getComponent<game::CameraMoja>();
    EXPECT_EQ(cam->player.get(), v) << what;
    EXPECT_TRUE(carries(*v, cam->ofsetowka.get())) << what << ": the anchor is the vehicle's own";
}

struct Case {
    int level, vehicle, start;
};

class ChaseCamera : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(ChaseCamera, SitsBehindTheChosenVehicleAfterItRidesOff) {
    const Case c = GetParam();
    Ride r(c.vehicle, c.start);
    ASSERT_TRUE(r.h.loadFile("level" + std::to_string(c.level) + ".json", c.level));
    ASSERT_TRUE(r.goLive());
    ASSERT_EQ(r.vehicle()->name(), kVehicles[c.vehicle]);
    EXPECT_LT(r.gap(), 6) << "the ride's first frame is seen from behind the vehicle";
    r.h.seconds(1.2);
    expectFollowing(r, r.vehicle()->name());
}

INSTANTIATE_TEST_SUITE_P(Levels, ChaseCamera,
                         ::testing::Values(Case{1, 0, 0}, Case{1, 1, 0}, Case{1, 2, 0}, Case{2, 0, 0}, Case{2, 1, 0}, Case{2, 2, 0},
                                           Case{3, 0, 0}, Case{3, 1, 0}, Case{3, 2, 0}, Case{4, 0, 0}, Case{4, 1, 0}, Case{4, 2, 0},
                                           Case{5, 0, 0}, Case{5, 1, 0}, Case{5, 2, 0}, Case{5, 0, 1}, Case{5, 1, 1}, Case{5, 2, 1},
                                           Case{5, 0, 2}, Case{5, 1, 2}, Case{5, 2, 2}),
                         [](const auto& tc) {
                             const Case c = tc.param;
                             return "Level" + std::to_string(c.level) + "_" + kVehicles[c.vehicle] + "_Start" + std::to_string(c.start);
                         });

// A shop's yes stores the new vehicle and reloads the city; the camera then follows the new one.
TEST(ChaseCameraShop, FollowsTheVehicleTakenAtARoadsideShop) {
    struct Swap {
        int from;
        const char* shop;
        const char* to;
    };
    for (const Swap s : {Swap{0, "SklepGokartTrigger", "Gokart"}, Swap{1, "SklepRowerTrigger", "Rower"}}) {
        Ride r(s.from, 0);
        ASSERT_TRUE(r.h.loadFile("level5.json", 5));
        ASSERT_TRUE(r.goLive());
        r.h.seconds(1.2);
        r.pedal(3);
        SceneObject* body = r.vehicle()->findChild("PlayerBody");
        ASSERT_TRUE(body);
        r.h.comp<game::Sklep>(s.shop)->onTriggerEnter({body, nullptr});
        r.h.frame();
        ASSERT_TRUE(r.h.press("ShopYesButton"));
        r.h.frame(3);  // the level reloads with the shop's vehicle at the shop
        ASSERT_TRUE(r.goLive()) << s.to;
        ASSERT_EQ(r.vehicle()->name(), s.to);
        r.h.seconds(1.2);
        expectFollowing(r, std::string("after the shop: ") + s.to);
    }
}

// The motor's sources live only while the main camera is near the vehicle, and the mix listens
// at the first active listener: both must be the chase camera riding along.
TEST(ChaseCameraSound, TheKartsMotorIsStillHeardFarFromTheStart) {
    Ride r(1, 0);
    ASSERT_TRUE(r.h.loadFile("level2.json", 2));
    auto pilot = app::Autopilot::install(r.h.engine());
    ASSERT_TRUE(r.goLive());
    SceneObject* kart = r.vehicle();
    ASSERT_EQ(kart->name(), "Gokart");
    const engine::Vec3 start = kart->position();
    for (int frames = 0; frames < 60 * 90 && glm::length(kart->position() - start) < 560; ++frames) r.h.frame();
    ASSERT_GE(glm::length(kart->position() - start), 560) << "the ride gets far from the start";
    EXPECT_EQ(&engine::Camera::main(r.h.engine())->object(), r.chase());
    engine::AudioListener* listening = nullptr;
    for (engine::AudioListener* l : engine::AudioRegistry::of(r.h.engine()).listeners)
        if (!listening && l->isActiveAndEnabled()) listening = l;
    ASSERT_TRUE(listening);
    EXPECT_EQ(&listening->object(), r.chase());
    EXPECT_LT(r.gap(), 8);
    EXPECT_TRUE(kart->getComponent<game::CarAudio>()->m_StartedSound) << "the motor's sources are there";
}
