// The rider on each vehicle prefab: seated with the hands on the grips and the feet on the
// pedals while riding, the bicycle's crank turning with the road speed, a lean into bends.
#include <gtest/gtest.h>

#include <cmath>

#include "harness/physics_harness.h"
#include "platform/core/object.h"
#include "platform/physics/rigid_body.h"
#include "presentation/PozaJezdzca.h"
#include "vehicle/CarController.h"

namespace {

// The names must agree with two places: slabScene gives the placed prefab the name in root, while
// rider has to match an object inside the prefab itself, because the scene text never sets it.
struct Vehicle {
    const char* prefab;
    const char* root;
    const char* rider;
};
// The order counts. The parameterised test takes its index from Range(0, 3), and the crank test
// takes entry 0 as the bicycle.
constexpr Vehicle kVehicles[] = {{"bicycle", "Rower", "Rowerzysta"}, {"gokart", "Gokart", "Kierowca"}, {"goat", "KozaPojazd", "Jezdziec"}};

// The ground box is 1 m thick and centred at -0.5, so its top lies at y = 0 and the vehicle starts
// 5 cm above it. The overrides point the prefab's references at the stand-alone objects declared
// before it, and CarSelfRighting is disabled so that it takes no part in the ride.
std::string slabScene(const Vehicle& v) {
    return R"({"name":"pose","objects":[
        {"name":"Ground","components":[{"type":"BoxCollider","size":[2000,1,2000],"center":[0,-0.5,0]}]},
        {"name":"Cam","components":[{"type":"Camera"},{"type":"AudioListener"}]},{"name":"Speed","components":[{"type":"Text"}]},
        {"name":"ResetPoint","position":[0,1,0]},{"name":"Overlay"},{"name":"ResetButton","components":[{"type":"Button"}]},
        {"prefab":")" +
           std::string(v.prefab) + R"(","name":")" + v.root + R"(","position":[0,0.05,0],"overrides":{".":{
            "CarController":{"kaaamera":"Cam","PredkoscText":{"object":"Speed","component":"Text"}},
            "CarUserControl":{"kaaaamera":"Cam"},
            "CarSelfRighting":{"enabled":false,"odnośnik":"ResetPoint","amage":"Overlay","ResetButton":"ResetButton","kaaacmera":"Cam"}}}}]})";
}

// Throws instead of returning null because the callers use the reference at once; a renamed body
// part then fails the test with its name.
engine::SceneObject& part(engine::SceneObject& rider, const char* name) {
    engine::SceneObject* o = rider.findChild(name);
    if (!o) throw std::runtime_error(std::string("no part ") + name);
    return *o;
}

}  // namespace

// The parameter is an index into kVehicles.
class RiderPose : public ::testing::TestWithParam<int> {};

TEST_P(RiderPose, HandsOnTheGripsAndFeetOnThePedalsWhileRiding) {
    const Vehicle& v = kVehicles[GetParam()];
    SCOPED_TRACE(v.prefab);
    testkit::PhysicsHarness h;
    // The same two values that applyFirstRun writes to a fresh store, which this test does not
    // call.
    h.store().setInt("TopSpeed", 76);
    h.store().setInt("Traction", 1);
    ASSERT_TRUE(h.load(slabScene(v)));
    auto* car = h.comp<game::CarController>(v.root);
    ASSERT_TRUE(h.obj(v.rider));
    engine::SceneObject& rider = *h.obj(v.rider);
    auto* pose = rider.getComponent<game::PozaJezdzca>();
    ASSERT_TRUE(car && pose);
    h.frame();
    car->Gazwcisniety = true;
    for (int i = 0; i < 150; ++i) {
        h.frame();
        // Lets frames 29, 59, 89, 119 and 149 through, so the pose is compared five times while
        // the vehicle gathers speed.
        if (i % 30 != 29) continue;
        // The glove sits at the end of the forearm, the ankle at the end of the shin.
        for (int s = 0; s < 2; ++s) {
            const char* fore = s ? "PrzedramieP" : "PrzedramieL";
            const char* shin = s ? "GolenP" : "GolenL";
            const engine::SceneObject& hand = *(s ? pose->dlonP : pose->dlonL);
            const engine::SceneObject& foot = *(s ? pose->stopaP : pose->stopaL);
            // The point 0.28 m down the forearm's own axis is taken to world space, so it can be
            // compared with the grip on a moving vehicle.
            const engine::Vec3 glove = part(rider, fore).transformPoint(engine::Vec3(0, -0.28f, 0));
            EXPECT_LT(glm::distance(glove, hand.position()), 0.02f) << fore << " frame " << i;
            // The ankle belongs above and behind the foot target, not on it. The offset is turned
            // by the rider's rotation so that it follows the vehicle's heading and tilt.
            const engine::Vec3 want = foot.position() + rider.rotation() * engine::Vec3(0, pose->uniesienieStopy, -pose->cofniecieStopy);
            EXPECT_LT(glm::distance(part(rider, shin).transformPoint(engine::Vec3(0, -0.43f, 0)), want), 0.02f) << shin << " frame " << i;
            // Knees bend the way the vehicle's seat asks, never backwards.
            const engine::Vec3 knee = part(rider, shin).position();
            const engine::Vec3 hip = part(rider, s ? "UdoP" : "UdoL").position();
            // The midpoint of the straight line from hip to ankle. The knee's offset from it shows
            // which way the leg bends, and the small negative limit below lets an almost straight
            // leg pass.
            const engine::Vec3 mid = (hip + want) * 0.5f;
            EXPECT_GT(glm::dot(knee - mid, rider.rotation() * glm::normalize(pose->kolana)), -0.01f) << shin;
        }
    }
}

// The upper end is excluded: 0, 1 and 2 are run, so a new entry in kVehicles is tested only once
// this bound is raised.
INSTANTIATE_TEST_SUITE_P(Vehicles, RiderPose, ::testing::Range(0, 3));

TEST(RiderPose, TheBicycleCrankTurnsWithTheRoadAndTheRiderLeansIntoBends) {
    testkit::PhysicsHarness h;
    h.store().setInt("TopSpeed", 76);
    h.store().setInt("Traction", 1);
    ASSERT_TRUE(h.load(slabScene(kVehicles[0])));
    auto* car = h.comp<game::CarController>("Rower");
    auto* body = h.comp<engine::RigidBody>("Rower");
    auto* pose = h.comp<game::PozaJezdzca>("Rowerzysta");
    ASSERT_TRUE(car && body && pose);
    h.frame();
    car->Gazwcisniety = true;
    h.frame(100);
    // Over one more second the crank turns by the distance over the wheel's turn and gear.
    const engine::Vec3 from = h.obj("Rower")->position();
    const float before = pose->katKorby();
    h.frame(50);
    // A straight-line distance equals the road covered only while the bicycle runs straight, so
    // the steering input comes after this measurement.
    const float metres = glm::distance(h.obj("Rower")->position(), from);
    // Without this a bicycle that never moved would pass, with zero turn expected and zero turn
    // found.
    ASSERT_GT(metres, 3.0f);
    // Adding 720 keeps the argument positive when the angle wraps: from 350 to 10 degrees gives
    // 380, which folds to 20.
    const float turned = std::fmod(pose->katKorby() - before + 720.0f, 360.0f);
    // Metres over the wheel radius give the wheel's turn in radians, and the gear divides that
    // down to the crank's. For example, 6 m with a radius of 0.3 and a gear of 2 is 10 radians,
    // about 573 degrees, which folds to 213.
    const float expected = std::fmod(glm::degrees(metres / pose->promienKola / pose->przelozenie), 360.0f);
    // Compares round the circle: 2 against 358 degrees becomes 184 - 180 = 4, not 356.
    EXPECT_NEAR(std::fmod(turned - expected + 540.0f, 360.0f) - 180.0f, 0.0f, 12.0f) << metres << " m";
    EXPECT_NEAR(pose->przechyl(), 0.0f, 2.0f);  // straight on
    // A right-hand bend at speed: the rider leans right, into it.
    h.input().setAxis("Horizontal", 1.0f);
    h.frame(40);
    EXPECT_GT(pose->przechyl(), 3.0f);
}

TEST(Turntable, TurnsTheGarageVehicleSlowlyAboutTheVertical) {
    testkit::Harness h;
    ASSERT_TRUE(
        h.load(R"({"name":"t","objects":[{"name":"Stage","rotation":[0,30,0],"components":[{"type":"Obrotnica","predkosc":12}]}]})"));
    h.frame();
    const float from = h.obj("Stage")->eulerAngles().y;
    h.frame(60);  // one second of 1/60 s frames
    // The stage starts at 30 degrees and ends near 42, so the plain difference needs no wrapping.
    EXPECT_NEAR(h.obj("Stage")->eulerAngles().y - from, 12.0f, 0.3f);
    EXPECT_NEAR(h.obj("Stage")->forward().y, 0.0f, 1e-4f);  // it stays level
}
