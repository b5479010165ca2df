// The city's fly-in reaches whichever vehicle was chosen, also the goat when a shop start is
// stored (the goat is never moved to a shop, so a glide to the shop would never hand over).
#include <gtest/gtest.h>

#include "harness/physics_harness.h"
#include "platform/ui/ui_system.h"

namespace {

bool rideGoesLive(int vehicle, int start) {
    testkit::PhysicsHarness h;
    auto ui = engine::UiSystem::install(h.engine());
    h.store().setInt("TopSpeed", 76);
    h.store().setInt("Traction", 1);
    h.store().setInt("NumerPojazdu", vehicle);
    h.store().setInt("NumerStartera", start);
    if (!h.loadFile("level5.json", 5)) return false;
    engine::SceneObject* chase = h.obj("KameraPoscigowa");
    h.frame();
    EXPECT_FALSE(chase->activeSelf()) << "the fly-in holds the ride back at first";
    for (int frames = 1; frames < 60 * 50 && !chase->activeSelf(); ++frames) h.frame();
    const bool live = chase->activeSelf();
    h.engine().unloadScene();
    return live;
}

}  // namespace

TEST(CityFlyIn, HandsOverToEveryVehicleFromEveryStart) {
    struct Case {
        int vehicle, start;
    };
    for (const Case c : {Case{0, 0}, Case{2, 0}, Case{2, 1}, Case{2, 2}, Case{1, 2}})
        EXPECT_TRUE(rideGoesLive(c.vehicle, c.start)) << "vehicle " << c.vehicle << " start " << c.start;
}
