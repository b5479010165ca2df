#include "level/Przejechanadrogacheck.h"

#include "level/WaypointProgressTracker.h"
#include "platform/core/object.h"

namespace game {

void Przejechanadrogacheck::onStart() { player = findWithTag("Player"); }

void Przejechanadrogacheck::onFrame() {
    auto* tracker = player->getComponent<WaypointProgressTracker>();
    if (!tracker) throw engine::MissingReference("the Player object has no WaypointProgressTracker");
    const float p = tracker->postep;
    if (p > warunek1) checkpoint1->setActive(false);
    if (p > warunek2) checkpoint2->setActive(false);
    if (p > warunek3) checkpoint3->setActive(false);
    // The flags are set only when a banner sequence ends, so one starts every frame of its first
    // second; they overlap and all end within that second.
    if (!checkpoint1->activeSelf() && rutyna < 1) startSequence("waitsec1", waitsec1());
    if (!checkpoint2->activeSelf() && rutyna1 < 1) startSequence("waitsec2", waitsec2());
    if (!checkpoint3->activeSelf() && rutyna2 < 1) startSequence("waitsec3", waitsec3());
}

engine::Sequence Przejechanadrogacheck::waitsec1() {
    check1->setActive(true);
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    rutyna = 1;
}

engine::Sequence Przejechanadrogacheck::waitsec2() {
    check1->setActive(true);
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    rutyna1 = 1;
}

engine::Sequence Przejechanadrogacheck::waitsec3() {
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    rutyna2 = 1;
}

}  // namespace game
