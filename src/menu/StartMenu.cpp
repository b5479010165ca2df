/*
 * Runs the cabinet's start screen: coins, the start button, the difficulty choice and the idle
 * film. onStart copies the shared values out of GlobalControl, onFrame works on the copies, and
 * SavePlayer writes them back at the end of every frame. A start press spends one credit and
 * launches the instrukcja sequence, which shows the instructions and then loads the level. Until
 * then any key press starts waitfilmc, the idle sequence.
 */
#include "menu/StartMenu.h"
#include "platform/core/strings.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/registry.h"
#include "presentation/GlobalControl.h"
#include "progress/keys.h"

namespace game {

namespace {
void hide(engine::ObjRef& o) { o->setActive(false); }
void show(engine::ObjRef& o) { o->setActive(true); }
}  // namespace

// Normal is stored as -1 and loads scene 6; easy, stored as 1, loads scene 2, as does 0 when
// nothing has been chosen.
void StartMenu::StartLevel() { scenes().loadScene(wybortrudnosci < 0 ? 6 : 2); }

void StartMenu::SavePlayer() {
    GlobalControl* g = &GlobalControl::require(engine());
    g->licznik = licznik;
    g->wybortrudnosci = wybortrudnosci;
    g->przejechaneflofull = przejechaneflofull;
    g->menublok = menublok;
}

void StartMenu::onStart() {
    // The cabinet never shows the phone's menu, and every cabinet ride starts from this screen:
    // a fresh save gets the menu's first-run values here (without them the speed cap is 0).
    progress::applyFirstRun(store());
    for (engine::ObjRef* o : {&instrukcjatlo, &kierownica, &hamulec, &pedaly, &przycisk, &przerzutki, &czasomierz, &film2, &film1})
        hide(*o);
    // Negative until the start button is accepted, then 1. The sign gates the idle film and
    // menublok in onFrame.
    wrzucone = -1;
    mute = 0;
    GlobalControl* g = &GlobalControl::require(engine());
    licznik = g->licznik;
    wybortrudnosci = g->wybortrudnosci;
    przejechaneflofull = g->przejechaneflofull;
    menublok = g->menublok;
    hide(press);
    hide(wait);
    audio = object().getComponent<engine::AudioSource>();
}

void StartMenu::onFrame() {
    engine::Input& in = input();
    // Tested before the coin button and the credit check below. A first coin therefore shows press
    // in its own frame, and a start press counts from the next frame on.
    if (in.keyDown("joystick button 3") && press->activeSelf()) {
        licznik -= 1;
        wrzucone = 1;
        hide(press);
        mute = 1;
        show(wait);
        startSequence("instrukcja", instrukcja());
    }
    if (in.keyDown("joystick button 0")) {
        audio->playOneShot(monety, 0.7f);
        licznik += 1;
    }
    // The coin has already been counted, so inserting one makes licznik at least 1 and doesn't
    // trigger the insert clip.
    if (in.anyKeyDown() && wrzucone < 0) {
        hide(film2);
        hide(film1);
        if (licznik < 1 && !press->activeSelf() && mute < 0.5f) audio->playOneShot(insert, 0.7f);
        startSequence("waitfilmc", waitfilmc());
    }
    // Ends a pending idle wait, which could otherwise load scene 1 in the middle of the
    // instructions.
    if (wrzucone > 0) stopSequence("waitfilmc");
    if (licznik > 0) {
        show(press);
        hide(start);
    }
    // Rounding affects only the text; licznik itself is unchanged.
    credits = strings().format("cabinet.credits", {{"n", std::to_string(static_cast<long>(std::lround(licznik)))}});
    creditsText->setText(credits);

    const float h = in.axisRaw("Horizontal");
    // Once wait is showing, the stick can no longer change the difficulty the level will be loaded
    // with.
    const bool frozen = wait->activeSelf();
    // Left is easy, right is normal; one beep per push of the stick.
    auto choose = [&](float difficulty) {
        wybortrudnosci = difficulty;
        // zagralo latches after the first frame of a push and clears when the stick returns inside
        // 0.08 of centre. The clip stays silent while press is showing.
        if (zagralo < 1 && !press->activeSelf()) audio->playOneShot(wybor, 0.7f);
        zagralo = 1;
    };
    if (h < -0.08f && !frozen) choose(1);
    else if (h > 0.08f && !frozen) choose(-1);
    else if (h > -0.08f && h < 0.08f) zagralo = 0;
    const engine::Color dim{1, 1, 1, 0.45f}, full{1, 1, 1, 1};
    // With 0, no choice yet, both buttons keep the colours they had.
    if (wybortrudnosci > 0) {
        normalButton->setColor(dim);
        easyButton->setColor(full);
    } else if (wybortrudnosci < 0) {
        easyButton->setColor(dim);
        normalButton->setColor(full);
    }
    // Reset each frame before saving, so GlobalControl holds 0 here whatever value onStart read.
    przejechaneflofull = 0;
    // 0 only while press is showing and start has not been accepted; 1 in all other cases.
    menublok = (press->activeSelf() && wrzucone < 0) ? 0.0f : 1.0f;
    SavePlayer();
}

engine::Sequence StartMenu::waitfilmc() {
    if (licznik < 1) {
        co_await engine::waitSeconds(15);
        // Checked again after the wait, because a coin may have come in during those 15 seconds.
        if (!press->activeSelf()) scenes().loadScene(1);
    }
    filmy->setActive(false);
    co_await engine::waitSeconds(25);
    filmy->setActive(true);
}

// Shows the instruction pictures one at a time over instrukcjatlo, which stays on. The waits add
// up to 7 + 4 * 6 = 31 seconds before the level loads.
engine::Sequence StartMenu::instrukcja() {
    show(instrukcjatlo);
    show(kierownica);
    co_await engine::waitSeconds(7);
    hide(kierownica);
    show(hamulec);
    co_await engine::waitSeconds(6);
    hide(hamulec);
    show(pedaly);
    co_await engine::waitSeconds(6);
    hide(pedaly);
    show(przycisk);
    co_await engine::waitSeconds(6);
    hide(przycisk);
    show(czasomierz);
    co_await engine::waitSeconds(6);
    StartLevel();
}

void StartMenu::describe(engine::TypeBuilder<StartMenu>& b) {
    b.field("start", &StartMenu::start)
        .field("press", &StartMenu::press)
        .field("wait", &StartMenu::wait)
        .field("film1", &StartMenu::film1)
        .field("film2", &StartMenu::film2)
        .field("filmy", &StartMenu::filmy)
        .field("instrukcjatlo", &StartMenu::instrukcjatlo)
        .field("kierownica", &StartMenu::kierownica)
        .field("hamulec", &StartMenu::hamulec)
        .field("pedaly", &StartMenu::pedaly)
        .field("przycisk", &StartMenu::przycisk)
        .field("czasomierz", &StartMenu::czasomierz)
        .field("przerzutki", &StartMenu::przerzutki)
        .field("easyButton", &StartMenu::easyButton)
        .field("normalButton", &StartMenu::normalButton)
        .field("creditsText", &StartMenu::creditsText)
        .clip("monety", &StartMenu::monety)
        .clip("insert", &StartMenu::insert)
        .clip("wybor", &StartMenu::wybor)
        .handler("StartLevel", &StartMenu::StartLevel)
        .handler("SavePlayer", &StartMenu::SavePlayer)
        .sequence("instrukcja", &StartMenu::instrukcja)
        .sequence("waitfilmc", &StartMenu::waitfilmc);
}

}  // namespace game
