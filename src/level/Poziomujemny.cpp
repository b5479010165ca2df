/*
 * Runs the cabinet's waiting screen with two independent components. Poziomujemny turns button
 * presses into credits kept in GlobalControl and loads scene 1 once there is one; filmydoujemnego
 * runs a timed film sequence over and over. In each, a number serves as a gate that its own
 * sequence reopens by setting it to 0.
 */
#include "level/Poziomujemny.h"

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "presentation/GlobalControl.h"

namespace game {

void Poziomujemny::SavePlayer() { GlobalControl::require(engine()).licznik = licznik; }

void Poziomujemny::onStart() {
    powiedzialo = 0;
    audio = object().getComponent<engine::AudioSource>();
    licznik = GlobalControl::require(engine()).licznik;
}

void Poziomujemny::onFrame() {
    engine::Input& in = input();
    if (in.keyDown("joystick button 0")) {
        licznik += 1;
        SavePlayer();
        // Closes the gate before the any-key check below, so the coin's own press does not also
        // play the prompt.
        powiedzialo = 2;
        audio->playOneShot(wpadlo, 0.7f);
    }
    // Tests the total, so a credit carried over from GlobalControl at start leaves this screen
    // without a new coin.
    if (licznik > 0) scenes().loadScene(1);
    if (in.anyKeyDown() && powiedzialo < 1) {
        startSequence("wrzucmonete", wrzucmonete());
        powiedzialo = 2;
    }
}

engine::Sequence Poziomujemny::wrzucmonete() {
    audio->playOneShot(insert, 0.7f);
    co_await engine::waitSeconds(1);
    powiedzialo = 0;
}

void filmydoujemnego::onStart() {
    aktywa = 0;
    film1->setActive(false);
    film2->setActive(false);
}

void filmydoujemnego::onFrame() {
    // One round takes 5 + 25 + 60 = 90 seconds; the next starts on the first frame after aktywa
    // returns to 0.
    if (aktywa < 1) startSequence("filmikator");
    aktywa = 2;
}

engine::Sequence filmydoujemnego::filmikator() {
    co_await engine::waitSeconds(5);
    film1->setActive(true);
    co_await engine::waitSeconds(25);
    film2->setActive(true);
    co_await engine::waitSeconds(60);
    aktywa = 0;
}

void Poziomujemny::describe(engine::TypeBuilder<Poziomujemny>& b) {
    b.clip("insert", &Poziomujemny::insert).clip("wpadlo", &Poziomujemny::wpadlo).sequence("wrzucmonete", &Poziomujemny::wrzucmonete);
}

void filmydoujemnego::describe(engine::TypeBuilder<filmydoujemnego>& b) {
    b.field("film1", &filmydoujemnego::film1).field("film2", &filmydoujemnego::film2).sequence("filmikator", &filmydoujemnego::filmikator);
}

}  // namespace game
