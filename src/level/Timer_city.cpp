// City mode of the level clock: the clock stands until the rider reaches a track's start; the
// first track reached sets the budget, the route and the arrow for the whole visit.
#include "level/Timer.h"
#include "level/WaypointProgressTracker.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/strings.h"
#include "progress/keys.h"

namespace game {

namespace {
// The amounts shown are fixed per track; the amount paid comes from the track's award field.
constexpr int kAwardShown[4] = {50, 100, 150, 100};
}  // namespace

Timer::Track Timer::track(int n) {
    switch (n) {
        case 1: return {Track1Minutes, Track1Seconds, Track1circuit, Track1dzielnik, Track1Start, Track1Finish, WygranaTrack1};
        case 2: return {Track2Minutes, Track2Seconds, Track2circuit, Track2dzielnik, Track2Start, Track2Finish, WygranaTrack2};
        case 3: return {Track3Minutes, Track3Seconds, Track3circuit, Track3dzielnik, Track3Start, Track3Finish, WygranaTrack3};
        default: return {Track4Minutes, Track4Seconds, Track4circuit, Track4dzielnik, Track4Start, Track4Finish, WygranaTrack4};
    }
}

void Timer::cityFrame() {
    if (!BlokadaSzukaniaArrow) {
        Arrow = findWithTag("Arrow");
        if (Arrow) BlokadaSzukaniaArrow = true;
    }
    Arrow->setActive(BlokadaDodaniaCzasu);

    for (int i = 0; i < 4; ++i) {
        Track t = track(i + 1);
        if (!t.Start || t.Start->activeSelf()) continue;
        if (AwardText) AwardText->setText(strings().format("city.award", {{"n", std::to_string(kAwardShown[i])}}));
        BlokadaOdejmowaniaMiasto = false;
        if (BlokadaDodaniaCzasu) continue;
        FreeTime = store().getInt(progress::key::FreeTime);
        store().setInt(progress::key::FreeTime, 0);
        engine::SceneObject* player = findWithTag("Player");
        if (!player) throw engine::MissingReference("no active object tagged Player");
        _WaypointProgressTracker = player->getComponent<WaypointProgressTracker>();
        _WaypointProgressTracker->circuit = t.circuit;
        _WaypointProgressTracker->dzielnikprogres = t.dzielnik;
        _WaypointProgressTracker->Miasto = false;
        Minutes = t.Minutes;
        Seconds = t.Seconds + static_cast<float>(FreeTime);
        BlokadaDodaniaCzasu = true;
    }
}

void Timer::winCity() {
    for (int n = 1; n <= 4; ++n) {
        Track t = track(n);
        if (t.Start->activeSelf() || t.Finish->activeSelf()) continue;
        if (!m_trackPaid[n - 1]) progress::addCoins(store(), t.Wygrana);
        m_trackPaid[n - 1] = true;
        showWin(t.Wygrana);  // city tracks unlock no achievement
    }
}

}  // namespace game
