/*
 * Compares the rider's progress with three thresholds and switches off the checkpoint object of
 * each one passed. An inactive checkpoint in turn starts its banner sequence, and that sequence
 * sets a flag at its end so that onFrame does not start it again. All three sequences work on the
 * same banner object, check1.
 */
#include "level/Przejechanadrogacheck.h"

#include "level/WaypointProgressTracker.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

// Looked up once and used every frame without a test, so the tagged object has to exist when this
// component starts.
void Przejechanadrogacheck::onStart() { player = findWithTag("Player"); }

void Przejechanadrogacheck::onFrame() {
    auto* tracker = player->getComponent<WaypointProgressTracker>();
    if (!tracker) throw engine::MissingReference("the Player object has no WaypointProgressTracker");
    const float p = tracker->postep;
    // The comparison is strict: with warunek1 at 1, progress of exactly 1 leaves the checkpoint
    // on. Nothing here switches it back on if progress later drops.
    if (p > warunek1) checkpoint1->setActive(false);
    if (p > warunek2) checkpoint2->setActive(false);
    if (p > warunek3) checkpoint3->setActive(false);
    // The flags are set only when a banner sequence ends, so the banner of a cleared checkpoint
    // starts once and runs its second; a frozen game (the win panel) would otherwise start one
    // more every frame, none of which ever ends.
    if (!checkpoint1->activeSelf() && rutyna < 1) startSequenceOnce("waitsec1", [this] { return waitsec1(); });
    if (!checkpoint2->activeSelf() && rutyna1 < 1) startSequenceOnce("waitsec2", [this] { return waitsec2(); });
    if (!checkpoint3->activeSelf() && rutyna2 < 1) startSequenceOnce("waitsec3", [this] { return waitsec3(); });
}

engine::Sequence Przejechanadrogacheck::waitsec1() {
    check1->setActive(true);
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    rutyna = 1;
}

// Shares check1 with waitsec1: if this one starts 0.4 s after the first, the first one's end hides
// the banner 0.6 s into this wait.
engine::Sequence Przejechanadrogacheck::waitsec2() {
    check1->setActive(true);
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    rutyna1 = 1;
}

engine::Sequence Przejechanadrogacheck::waitsec3() {
    co_await engine::waitSeconds(1);
    check1->setActive(false);
    // Set last, after the wait, so the flag means the sequence has finished, not merely begun.
    rutyna2 = 1;
}

void Przejechanadrogacheck::describe(engine::TypeBuilder<Przejechanadrogacheck>& b) {
    b.field("checkpoint1", &Przejechanadrogacheck::checkpoint1)
        .field("checkpoint2", &Przejechanadrogacheck::checkpoint2)
        .field("checkpoint3", &Przejechanadrogacheck::checkpoint3)
        .field("warunek1", &Przejechanadrogacheck::warunek1)
        .field("warunek2", &Przejechanadrogacheck::warunek2)
        .field("warunek3", &Przejechanadrogacheck::warunek3)
        .field("player", &Przejechanadrogacheck::player)
        .field("check1", &Przejechanadrogacheck::check1)
        .field("rutyna", &Przejechanadrogacheck::rutyna)
        .field("rutyna1", &Przejechanadrogacheck::rutyna1)
        .field("rutyna2", &Przejechanadrogacheck::rutyna2)
        .sequence("waitsec1", &Przejechanadrogacheck::waitsec1)
        .sequence("waitsec2", &Przejechanadrogacheck::waitsec2)
        .sequence("waitsec3", &Przejechanadrogacheck::waitsec3);
}

}  // namespace game
