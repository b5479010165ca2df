// What our physics layer costs per game fixed step: a world with one four-wheeled chassis, 100
// static boxes and 20 triggers, against the bare Bullet world of the same shapes stepped with the
// same five sub-steps (no wheels, no pose sync, no trigger bookkeeping).
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/wheel_collider.h"

namespace {

constexpr float kStep = 0.02f;

// A 10 by 10 grid centred on the origin, 6 apart: i = 37 is column 7 of row 3, so x = 15 and z =
// -9. At y = 0.5 a box of height 1 stands on the ground's top face, y = 0.
engine::Vec3 boxPos(int i) { return {static_cast<float>(i % 10) * 6 - 27, 0.5f, static_cast<float>(i / 10) * 6 - 27}; }
// Rows of five, 8 apart, starting at z = 40: past the last boxes at z = 27, so no trigger overlaps
// a box.
engine::Vec3 triggerPos(int i) { return {static_cast<float>(i % 5) * 8 - 16, 1, static_cast<float>(i / 5) * 8 + 40}; }

void BM_PhysicsStep(benchmark::State& state) {
    engine::Engine e;
    auto world = engine::PhysicsWorld::install(e);
    auto* ground = e.createObject("Ground");
    ground->setPosition({0, -0.5f, 0});
    ground->addComponent<engine::BoxCollider>()->size = {200, 1, 200};
    for (int i = 0; i < 100; ++i) {
        auto* o = e.createObject("Box" + std::to_string(i));
        o->setPosition(boxPos(i));
        o->addComponent<engine::BoxCollider>();
    }
    for (int i = 0; i < 20; ++i) {
        auto* o = e.createObject("Trigger" + std::to_string(i));
        o->setPosition(triggerPos(i));
        auto* c = o->addComponent<engine::BoxCollider>();
        c->size = {3, 2, 3};
        c->isTrigger = true;
    }
    auto* car = e.createObject("Car");
    // Between two boxes of the row at z = 3, centred at x = -3 and x = 3; the chassis reaches 0.8
    // to each side and starts clear of both.
    car->setPosition({0, 0.8f, 3});
    car->addComponent<engine::RigidBody>()->mass = 600;
    auto* body = car->addComponent<engine::BoxCollider>();
    body->size = {1.6f, 0.4f, 3.6f};
    body->center = {0, 0.35f, 0};
    const float xs[] = {-0.8f, 0.8f, -0.8f, 0.8f}, zs[] = {1.3f, 1.3f, -1.3f, -1.3f};
    for (int i = 0; i < 4; ++i) {
        auto* w = e.createObject("Wheel" + std::to_string(i));
        w->setParent(car, false);
        w->setLocalPosition({xs[i], 0, zs[i]});
        w->addComponent<engine::WheelCollider>()->radius = 0.35f;
    }
    // Two game seconds (100 steps of 0.02) run untimed, which keeps the car's drop and first
    // contacts out of the measurement.
    for (int i = 0; i < 100; ++i) world->fixedStep(kStep), world->afterFixedStep();
    for (auto _ : state) {
        world->fixedStep(kStep);
        world->afterFixedStep();
    }
    benchmark::DoNotOptimize(car->position());
}
BENCHMARK(BM_PhysicsStep);

void BM_PhysicsStep_Baseline(benchmark::State& state) {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    // The world holds plain pointers to what is added to it, and the shapes and bodies declared
    // below it are destroyed before it. Hence the removals at the end of the function.
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, &solver, &config);
    world.setGravity(btVector3(0, -9.81f, 0));
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    // Bullet's box shape takes half extents, the collider's size is the full edge: {200, 1, 200}
    // above is {100, 0.5, 100} here. A size changed in one benchmark has to be halved into the
    // other.
    auto addStatic = [&](const btVector3& half, const btVector3& at, bool trigger) {
        shapes.push_back(std::make_unique<btBoxShape>(half));
        objects.push_back(std::make_unique<btCollisionObject>());
        objects.back()->setCollisionShape(shapes.back().get());
        objects.back()->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
        if (trigger) objects.back()->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addCollisionObject(objects.back().get());
    };
    addStatic({100, 0.5f, 100}, {0, -0.5f, 0}, false);
    for (int i = 0; i < 100; ++i) addStatic({0.5f, 0.5f, 0.5f}, {boxPos(i).x, boxPos(i).y, boxPos(i).z}, false);
    for (int i = 0; i < 20; ++i) addStatic({1.5f, 1, 1.5f}, {triggerPos(i).x, triggerPos(i).y, triggerPos(i).z}, true);
    btBoxShape chassis({0.8f, 0.2f, 1.8f});
    btVector3 inertia;
    chassis.calculateLocalInertia(600, inertia);
    btRigidBody car(btRigidBody::btRigidBodyConstructionInfo(600, nullptr, &chassis, inertia));
    // With no wheels the box lies on the ground: its half height of 0.2 puts the underside at y =
    // 0.
    car.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.2f, 3)));
    // Bullet would otherwise put the resting body to sleep, and the loop would time an idle world.
    car.setActivationState(DISABLE_DEACTIVATION);
    world.addRigidBody(&car);
    const int subSteps = engine::PhysicsWorld::subStepsFor(kStep);
    const float h = kStep / static_cast<float>(subSteps);
    // A maximum of 0 makes Bullet take one step of exactly h. With five sub-steps h is 0.004, so
    // this warm-up is 500 steps, the same two seconds as above.
    for (int i = 0; i < 100 * subSteps; ++i) world.stepSimulation(h, 0, h);
    for (auto _ : state)
        for (int i = 0; i < subSteps; ++i) world.stepSimulation(h, 0, h);
    benchmark::DoNotOptimize(car.getWorldTransform().getOrigin());
    world.removeRigidBody(&car);
    for (auto& o : objects) world.removeCollisionObject(o.get());
}
BENCHMARK(BM_PhysicsStep_Baseline);

}  // namespace
