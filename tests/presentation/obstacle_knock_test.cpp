// The knock on the real levels: every obstacle of levels 1-5 ("Przeszkody") knocks once when the
// rider runs into it, on the vehicle's own body, and nothing else in the scene plays a knock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "harness/physics_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/ui_system.h"
#include "progress/keys.h"

using namespace engine;

namespace {

struct Obstacle {
    std::string name;
    Vec3 position{0};
    Vec3 forward{0, 0, 1};
    Quat rotation{1, 0, 0, 0};
    float halfHeight = 0;
};

// The obstacles of the loaded scene with their solid box.
std::vector<Obstacle> obstacles(Engine& e) {
    std::vector<Obstacle> out;
    e.forEachObject([&](SceneObject& o) {
        if (o.tag() != "Przeszkody") return;
        for (const auto& c : o.components())
            if (auto* b = dynamic_cast<BoxCollider*>(c.get()); b && !b->isTrigger) {
                Vec3 f = o.forward();
                f.y = 0;
                out.push_back({o.name(), o.position(), glm::normalize(f), o.rotation(), b->size.y / 2});
            }
    });
    return out;
}

int knocksInScene(Engine& e) {
    int n = 0;
    e.forEachObject([&](SceneObject& o) {
        for (const auto& c : o.components())
            if (auto* s = dynamic_cast<AudioSource*>(c.get())) n += s->oneShotCount("knock");
    });
    return n;
}

struct Case {
    int level;
    int vehicle;  // "NumerPojazdu"
    const char* name;
};

}  // namespace

TEST(ObstacleKnock, EveryObstacleOfTheLevelsKnocksOnceOnTheRidersBody) {
    for (const Case c : {Case{1, 0, "Rower"}, Case{2, 0, "Rower"}, Case{3, 0, "Rower"}, Case{4, 0, "Rower"}, Case{5, 0, "Rower"},
                         Case{1, 1, "Gokart"}, Case{5, 1, "Gokart"}, Case{1, 2, "KozaPojazd"}, Case{5, 2, "KozaPojazd"}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + ", " + c.name);
        testkit::PhysicsHarness h;
        auto ui = UiSystem::install(h.engine());
        progress::applyFirstRun(h.store());
        h.store().setInt("NumerPojazdu", c.vehicle);
        ASSERT_TRUE(h.loadFile("level" + std::to_string(c.level) + ".json", c.level));
        h.frame(3);
        SceneObject* vehicle = h.obj(c.name);
        ASSERT_TRUE(vehicle && vehicle->activeInHierarchy());
        auto* rb = vehicle->getComponent<RigidBody>();
        auto* knock = vehicle->findChild("PlayerBody")->getComponent<AudioSource>();
        ASSERT_TRUE(rb && knock);
        const std::vector<Obstacle> list = obstacles(h.engine());
        ASSERT_GE(list.size(), 4u);
        int before = 0, stopped = 0;
        for (const Obstacle& o : list) {
            const float ground = o.position.y - o.halfHeight;
            // The pushes cross the city's start and finish lines, and a won track freezes the game.
            h.engine().time().timeScale = 1;
            // Settled on its wheels first: a body in the air keeps its heading from before.
            rb->teleport(Vec3(o.position.x, ground + 0.3f, o.position.z) - o.forward * 4.0f, o.rotation);
            rb->setVelocity(Vec3(0));
            rb->setAngularVelocity(Vec3(0));
            h.frame(30);
            // Rolling at 8 m/s from 4 m short of it, straight at its face.
            rb->setVelocity(o.forward * 8.0f);
            h.frame(60);
            const int knocks = knock->oneShotCount("knock") - before;
            before += knocks;
            // A rider stopped by the solid touched it once; one who bounced over a low kerb block
            // may touch it again, and every touch knocks.
            if (glm::length(rb->velocity()) < 1.0f) {
                ++stopped;
                EXPECT_EQ(knocks, 1) << o.name;
            } else {
                EXPECT_GE(knocks, 1) << o.name;
            }
        }
        EXPECT_GE(stopped, 2) << "most obstacles stop a rider at 8 m/s";
        EXPECT_EQ(knocksInScene(h.engine()), before) << "the knocks come from the body alone";
    }
}
