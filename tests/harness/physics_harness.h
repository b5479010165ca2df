#pragma once
// The test harness with a physics world installed, stepping one fixed step per frame.
#include <memory>

#include "harness/harness.h"
#include "platform/physics/physics_world.h"

namespace testkit {

class PhysicsHarness : public Harness {
public:
    PhysicsHarness() : world(engine::PhysicsWorld::install(engine())) { dt = 0.02f; }
    ~PhysicsHarness() { world.reset(); }  // the world goes before the engine
    std::unique_ptr<engine::PhysicsWorld> world;
};

}  // namespace testkit
