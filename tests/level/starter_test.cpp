// The level start: vehicle choice, the city's start points, and the start hint.
#include <gtest/gtest.h>

#include "level/Starter.h"
#include "level_fixture.h"
#include "platform/core/engine.h"
#include "platform/physics/rigid_body.h"

using namespace leveltest;

namespace {

// Kinematic and free of gravity, so a vehicle stays at its given position unless Starter moves it,
// and the tests can compare positions closely. All three vehicles carry the Player tag.
std::string vehicle(const std::string& name, const std::string& pos) {
    return object(name, R"({"type":"RigidBody","useGravity":false,"isKinematic":true})", R"("tag":"Player","position":)" + pos);
}

// Every pose has its own position, and the three poses within the rig group and the start group
// also differ in rotation, so a mixed-up reference shows as a wrong distance or angle. ChaseCam
// starts inactive, which keeps the start hint back. The scene name is a parameter because Starter
// places the vehicles only in the city scene.
std::string levelScene(const std::string& sceneName) {
    return scene(
        {vehicle("Bike", "[0,0,0]"), vehicle("Kart", "[1,0,0]"), vehicle("Goat", "[2,0,0]"), object("Rig", "", R"("position":[0,50,0])"),
         object("RigMain", "", R"("position":[10,20,0],"rotation":[0,90,0])"),
         object("RigBike", "", R"("position":[30,20,0],"rotation":[0,180,0])"),
         object("RigKart", "", R"("position":[50,20,0],"rotation":[0,270,0])"),
         object("StartMain", "", R"("position":[100,0,0],"rotation":[0,90,0])"),
         object("StartBike", "", R"("position":[200,0,0],"rotation":[0,180,0])"),
         object("StartKart", "", R"("position":[300,0,0],"rotation":[0,270,0])"), object("Hint"), object("Hint2"), object("Hurry"),
         object("ChaseCam", "", R"("active":false)"),
         object("Start", R"({"type":"Starter","starterek":"Hint","starterek1":"Hint2","kamerka":"ChaseCam","gogo":"Hurry",)"
                         R"("Pojazd1":"Bike","Pojazd2":"Kart","Pojazd3":"Goat","Najazdowka":"Rig",)"
                         R"("PozycjaNajazdowkiStart":"RigMain","PozycjaNajazdowkiGokart":"RigKart","PozycjaNajazdowkiRower":"RigBike",)"
                         R"("GlownyStarter":"StartMain","SklepGokardStarter":"StartKart","SklepRowerStarter":"StartBike"})")},
        sceneName);
}

// The stored vehicle code and which of the three vehicles should then be active.
struct Choice {
    int vehicle;
    bool bike, kart, goat;
};
class VehicleChoice : public ::testing::TestWithParam<Choice> {};

TEST_P(VehicleChoice, ActivatesOnlyTheChosenVehicle) {
    testkit::Harness h;
    // The choice goes into the store before the load, because Starter applies it as the scene
    // starts.
    h.store().setInt("NumerPojazdu", GetParam().vehicle);
    ASSERT_TRUE(h.load(levelScene("Level2")));
    h.frame();
    EXPECT_EQ(active(h, "Bike"), GetParam().bike);
    EXPECT_EQ(active(h, "Kart"), GetParam().kart);
    EXPECT_EQ(active(h, "Goat"), GetParam().goat);
    EXPECT_EQ(h.comp<game::Starter>("Start")->Pojazd.get(), h.engine().findWithTag("Player"));
}

// Code 7 stands for no vehicle, so nothing is switched off and all three stay active as the scene
// had them.
INSTANTIATE_TEST_SUITE_P(Codes, VehicleChoice,
                         ::testing::Values(Choice{0, true, false, false}, Choice{1, false, true, false}, Choice{2, false, false, true},
                                           Choice{7, true, true, true}));

// vehiclesAt counts only in the city. In another scene the test expects the vehicles where
// levelScene() put them, so the Level3 row leaves it empty.
struct Placement {
    std::string sceneName;
    int start;
    int vehicle;
    engine::Vec3 vehiclesAt, rigAt;
};
class StartPoint : public ::testing::TestWithParam<Placement> {};

TEST_P(StartPoint, TheCityPlacesBikeKartAndRigAtTheStoredStartButNeverTheGoat) {
    const Placement p = GetParam();
    testkit::Harness h;
    h.store().setInt("NumerStartera", p.start);
    h.store().setInt("NumerPojazdu", p.vehicle);
    ASSERT_TRUE(h.load(levelScene(p.sceneName)));
    h.frame();
    const bool city = p.sceneName == game::Starter::kCitySceneName;
    // Bike and Kart go to the same start point whichever vehicle is chosen. The third row picks
    // vehicle 2, the Goat, with start 2: both others still move to x 300 and the rig to x 50,
    // while the Goat stays at x 2.
    EXPECT_NEAR(glm::distance(h.obj("Bike")->position(), city ? p.vehiclesAt : engine::Vec3(0, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(h.obj("Kart")->position(), city ? p.vehiclesAt : engine::Vec3(1, 0, 0)), 0, 1e-3);
    EXPECT_NEAR(glm::distance(h.obj("Rig")->position(), p.rigAt), 0, 1e-3);
    EXPECT_NEAR(glm::distance(h.obj("Goat")->position(), engine::Vec3(2, 0, 0)), 0, 1e-3);
}

// The rig's own position in levelScene(), expected in Level3 although a start of 2 is stored
// there.
const engine::Vec3 kSceneRig{0, 50, 0};
INSTANTIATE_TEST_SUITE_P(Codes, StartPoint,
                         ::testing::Values(Placement{"Kasmo rowerPoziom5", 0, 0, {100, 0, 0}, {10, 20, 0}},
                                           Placement{"Kasmo rowerPoziom5", 1, 0, {200, 0, 0}, {30, 20, 0}},
                                           Placement{"Kasmo rowerPoziom5", 2, 2, {300, 0, 0}, {50, 20, 0}},
                                           Placement{"Level3", 2, 0, {}, kSceneRig}));

// Start 1 uses the poses RigBike and StartBike, both turned by 180 degrees. The rig and the Kart
// have no rotation in the scene, so a match can come only from the placement.
TEST(StartPoint, TheCityTurnsTheRigAndTheVehiclesLikeTheirPoses) {
    testkit::Harness h;
    h.store().setInt("NumerStartera", 1);
    ASSERT_TRUE(h.load(levelScene("Kasmo rowerPoziom5")));
    h.frame();
    EXPECT_LT(engine::angleBetween(h.obj("Rig")->rotation(), h.obj("RigBike")->rotation()), 0.1f);
    EXPECT_LT(engine::angleBetween(h.obj("Kart")->rotation(), h.obj("StartBike")->rotation()), 0.1f);
}

TEST(StartHint, ShowsWhileLiveAndStillAndNeverAgainOnceMoving) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(levelScene("Level1")));
    h.frame();
    EXPECT_FALSE(active(h, "Hint"));
    EXPECT_FALSE(active(h, "Hurry"));
    // Until the chase camera is active the hint stays hidden, even over a standing bike.
    setActive(h, "ChaseCam", true);
    h.frame();
    EXPECT_TRUE(active(h, "Hint"));

    auto* body = h.comp<engine::RigidBody>("Bike");
    body->setVelocity({0, 0, 5});  // exactly 5 keeps the hint
    h.frame();
    EXPECT_TRUE(active(h, "Hint"));
    // With Hurry showing, a speed of 5.5 swaps the first hint for the second. The second goes
    // again as soon as Hurry does.
    setActive(h, "Hurry", true);
    body->setVelocity({0, 0, 5.5f});
    h.frame();
    EXPECT_FALSE(active(h, "Hint"));
    EXPECT_TRUE(active(h, "Hint2"));
    setActive(h, "Hurry", false);
    h.frame();
    EXPECT_FALSE(active(h, "Hint2"));
    // Standing still would meet the first hint's condition again, but having once passed 5 rules
    // it out, even three frames later.
    body->setVelocity({0, 0, 0});
    h.frame(3);
    EXPECT_FALSE(active(h, "Hint"));
}

}  // namespace
