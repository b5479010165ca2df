/*
 * Runs the level's clock, checkpoint rewards, win and loss. Refresh and CountDown form a loop:
 * Refresh starts Wait, which one second later calls CountDown, which takes off a second and calls
 * Refresh again until StopTimer breaks the chain. Between those ticks onFrame adds the
 * difficulty's time once, updates the labels and saves. The checkpoint objects' active flags are
 * the shared state: a hidden one counts as cleared. Pausing and winning freeze the loop through
 * the engine's time scale, and Miasto switches to the city's own rules.
 */
#include "level/Timer.h"
#include "platform/core/strings.h"

#include "level/WaypointProgressTracker.h"
#include "level/level_format.h"
#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/services/game_services.h"
#include "presentation/GlobalControl.h"
#include "progress/keys.h"

namespace game {

// The length test comes first and admits exactly one character after the prefix: "Kasmo
// rowerPoziom5" gives 5, while endings such as "0" or "10" give 0, meaning no numbered level.
int Timer::LevelOfScene(std::string_view sceneName) {
    constexpr std::string_view prefix = "Kasmo rowerPoziom";
    if (sceneName.size() != prefix.size() + 1 || sceneName.substr(0, prefix.size()) != prefix) return 0;
    const char digit = sceneName.back();
    return digit >= '1' && digit <= '9' ? digit - '0' : 0;
}

namespace key = progress::key;

void Timer::onStart() { Refresh(); }

// One pass of the loop, run at the start and after each tick. It reloads stored values, resets the
// panels and rebuilds the displayed minutes from the checkpoints.
void Timer::Refresh() {
    engine().screen().setNeverSleep(true);
    showCoins();
    MonetyAnim->setActive(false);
    // A pause pressed in the very frame of the tick froze the game before this refresh: its
    // panel stays, or the game would stand still with no way to continue.
    if (engine().time().timeScale != 0) pausePanel->setActive(false);
    // Fetched before WinGame below, because showWin plays its fanfare through it.
    audio = object().getComponent<engine::AudioSource>();
    yourstats->setActive(false);
    wybortrudnosci = store().getFloat(key::wybortrudnosci);
    // Overwrites the field with the stored value on every pass, which is why onFrame saves it each
    // frame.
    licznik = store().getFloat(key::licznik);
    // Hidden only while a checkpoint is left, so a win panel already showing is not switched off
    // by a later pass.
    if (checkpoint1->activeSelf() || checkpoint2->activeSelf() || checkpoint3->activeSelf()) youWin->setActive(false);
    WinGame();
    endoftime->setActive(false);
    startSequence("Wait", Wait());
    gameOver->setActive(false);

    // The reward of the next checkpoint starts once it is cleared; several cleared within one
    // second move the stage past the ones in between, whose rewards are then never paid.
    if ((Blokadacheck == 0 && !checkpoint1->activeSelf()) || (Blokadacheck == 1 && !checkpoint2->activeSelf()) ||
        (Blokadacheck == 2 && !checkpoint3->activeSelf()))
        startSequence("Checkdodaj", Checkdodaj());

    // Blokadacheck must change only after the reward test above, which compares the old stage with
    // the checkpoints. Minutes itself never receives the checkpoint time: with Minutes at 3 and
    // czasdodany at 2, clearing the first checkpoint makes Minutesup 5, and the sum is made afresh
    // on each pass.
    float m = Minutes;
    if (!checkpoint1->activeSelf()) {
        // Set, not added to, so the increments below do not pile up from one refresh to the next.
        Zaliczone = 1;
        m = Minutes + czasdodany;
        Minutesup1 = m;
        Blokadacheck = 1;
    }
    Minutesup = m;
    if (!checkpoint2->activeSelf()) {
        Blokadacheck = 2;
        // Continues from the first checkpoint's total: 5 becomes 7 with czasdodany at 2. The third
        // checkpoint raises the count but adds no time.
        Minutesup = Minutesup1 + czasdodany;
        Zaliczone += 1;
    }
    if (!checkpoint3->activeSelf()) {
        Blokadacheck = 3;
        Zaliczone += 1;
    }

    if (bonus->activeSelf()) Seconds += 7;

    if (Miasto) {
        restoreGates();
    } else {
        // Taking the bought time out of the store makes it count for one run. The next pass reads
        // 0 into FreeTime, so addDifficultyTime has to use it in the frames before that.
        FreeTime = store().getInt(key::FreeTime);
        store().setInt(key::FreeTime, 0);
    }
}

engine::Sequence Timer::Wait() {
    co_await engine::waitSeconds(1);
    CountDown();
}

// One tick of the clock. An empty seconds field borrows a minute first: 2 minutes and 0 seconds
// become 1 and 60, then 1 and 59 in the same call. While BlokadaOdejmowaniaMiasto holds the clock,
// the 60 stays.
void Timer::CountDown() {
    if (Seconds <= 0) {
        Minutes -= 1;
        Seconds = 60;
    }
    // Minutesup is still the previous refresh's value here.
    if (Minutesup >= 0 && !BlokadaOdejmowaniaMiasto) Seconds -= 1;
    // Tests Minutesup because Minutes lacks the checkpoint time: Minutes may be at -1 while
    // Minutesup is still 1, and the run goes on.
    if (Minutesup <= 0 && Seconds <= 0) {
        StopTimer();
        // Returning without Refresh ends the loop and keeps the panels StopTimer has just opened,
        // which Refresh would hide.
        return;
    }
    Refresh();
}

// Ends the run on time. Activating endoftime makes onFrame start waitsec2, which shows the
// statistics after 3 seconds; waitsec leaves for scene 0 after 11.
void Timer::StopTimer() {
    Seconds = 0;
    Minutes = 0;
    gameOver->setActive(true);
    audio->playOneShot(gameover, 0.7f);
    endoftime->setActive(true);
    engine().report().set("result", std::string("time-up"));
    startSequence("waitsec", waitsec());
}

// Called on every refresh, so it has to tolerate repeats. Outside the city the win needs all three
// checkpoints hidden.
void Timer::WinGame() {
    if (Miasto) {
        winCity();
        return;
    }
    if (checkpoint1->activeSelf() || checkpoint2->activeSelf() || checkpoint3->activeSelf()) return;
    // m_won is set only in showWin, so the payment and the achievement must come before that call
    // and happen once.
    if (!m_won) {
        progress::addCoins(store(), Wygrana);
        engine::unlockLevelAchievement(engine(), LevelOfScene(scenes().activeSceneName()));
    }
    showWin(Wygrana);
}

void Timer::showWin(int award) {
    if (!m_won) {
        m_won = true;
        if (!fanfara.empty() && audio) audio->playOneShot(fanfara, 0.7f);
        engine().report().set("result", std::string("won"));
        // Total seconds left: 2 minutes and 15 seconds are reported as 135.
        engine().report().set("time_left_seconds", static_cast<double>(Minutesup * 60 + Seconds));
    }
    youWin->setActive(true);
    check->setActive(false);
    gameOver->setActive(false);
    // Stops the pending Wait as well, so the clock does not tick behind the win panel.
    engine().time().timeScale = 0;
    showCoins();  // the award is in the balance the win panel shows
    if (WinAwardText)
        WinAwardText->setText(strings().format("win.award", {{"award", std::to_string(award)}, {"balance", std::to_string(Coins)}}));
    showWayOn();
}

// A level with one after it offers it: NEXT when it is open, else its price in the menu (where
// levels are bought). The city, the last, offers neither.
void Timer::showWayOn() {
    // Scene indices double as level numbers here: in scene 2, next is 3 and the store's "Level3"
    // decides. Above 0 shows WinNext, otherwise WinNextPrice. A nextLevelCost of 0 offers neither.
    const int next = scenes().loadedIndex() + 1;
    const bool hasNext = !Miasto && nextLevelCost > 0 && next >= 2 && next <= 5;
    const bool open = hasNext && store().getInt("Level" + std::to_string(next), 0) > 0;
    if (WinNext) WinNext->setActive(open);
    if (WinNextPrice) {
        WinNextPrice->object().setActive(hasNext && !open);
        if (hasNext && !open)
            WinNextPrice->setText(
                strings().format("win.next_price", {{"level", std::to_string(next)}, {"price", std::to_string(nextLevelCost)}}));
    }
}

// The store holds the true balance; Coins and the label are copies renewed here.
void Timer::showCoins() {
    Coins = store().getInt(key::Coins);
    Cointext->setText(std::to_string(Coins));
}

// Plays the animation and sound at once but pays two seconds later. The coin label follows at the
// next showCoins.
engine::Sequence Timer::Checkdodaj() {
    MonetyAnim->setActive(true);
    audio->playOneShot(monety, 0.7f);
    co_await engine::waitSeconds(2);
    MonetyAnim->setActive(false);
    // The win froze this reward before its payout; a continue on the win panel must not pay it.
    if (m_won) co_return;
    progress::addCoins(store(), Nagrodacheck);
    Coins = store().getInt(key::Coins);
}

engine::Sequence Timer::waitsec() {
    co_await engine::waitSeconds(11);
    EndGame();
}

engine::Sequence Timer::waitsec2() {
    co_await engine::waitSeconds(3);
    yourstats->setActive(true);
}

// Adds the starting time for the difficulty that Refresh loaded: 1 takes the easy time, -1 the
// normal time, and 0 the easy time plus FreeTime.
void Timer::addDifficultyTime() {
    const float w = wybortrudnosci;
    if (w > 0.5f) {
        Minutes += easyMinutes;
        Seconds += easySeconds;
    }
    if (w < -0.5f) {
        Minutes += normalMinutes;
        Seconds += normalSeconds;
    }
    // Bought free time only rides with the default difficulty (a fresh store lands here).
    if (w > -0.5f && w < 0.5f) {
        Seconds += easySeconds + FreeTime;
        Minutes += easyMinutes;
    }
    // Keeps onFrame from adding the time again. The seconds show at once, the minutes when the
    // next refresh rebuilds Minutesup.
    kontrolka = 1;
}

void Timer::onFrame() {
    if (Miasto) cityFrame();
    // The city's track award sits under the clock, where the panels come up: it rests under them.
    if (AwardText) AwardText->setEnabled(!pausePanel->activeSelf() && !youWin->activeSelf() && !gameOver->activeSelf());
    if (kontrolka < 1) addDifficultyTime();
    if (input().keyDown("joystick button 0")) {
        audio->playOneShot(monety, 0.7f);
        // SavePlayer below writes this in the same frame, before a refresh can reload the old
        // count.
        licznik += 1;
        GlobalControl::addCredit(engine());
    }
    // One statistics timer at a time: the marker stays active, and while the game-over screen is
    // paused every frame would start another that never ends.
    if (endoftime->activeSelf()) startSequenceOnce("waitsec2", [this] { return waitsec2(); });
    // The minute roll-over leaves a whole minute in the seconds (the city's held clock): that
    // reads as the next minute, 3:00 rather than 2:60.
    // The clock's labels are made when they are read: a run nobody watches formats nothing.
    if (Seconds == 60) {
        // The values are captured by copy, so a label formatted later still shows this frame's
        // time.
        TimerText->setTextLater([m = Minutesup] { return formatGeneral(m + 1) + ":00"; });
    } else {
        // Pads a single digit: 2 minutes and 7 seconds read 2:07.
        if (Seconds < 10) TimerText->setTextLater([m = Minutesup, s = Seconds] { return formatGeneral(m) + ":0" + formatGeneral(s); });
        if (Seconds > 9) TimerText->setTextLater([m = Minutesup, s = Seconds] { return formatGeneral(m) + ":" + formatGeneral(s); });
    }
    CzekpointText->setTextLater([z = Zaliczone] { return formatGeneral(z) + "/3"; });
    SavePlayer();
}

void Timer::SavePlayer() {
    store().setFloat(key::wybortrudnosci, wybortrudnosci);
    store().setFloat(key::licznik, licznik);
}

void Timer::PauseGame() {
    pausePanel->setActive(true);
    engine().time().timeScale = 0;
}

void Timer::ContinueGame() {
    pausePanel->setActive(false);
    engine().time().timeScale = 1;
}

void Timer::RestartGame() {
    scenes().loadScene(scenes().activeSceneName());
    // A restart can come from a frozen panel, and the reloaded level's clock needs running time.
    engine().time().timeScale = 1;
}

void Timer::EndGame() {
    // Back to the main start point, so the next city ride does not begin at the shop used last.
    store().setInt(key::NumerStartera, 0);
    scenes().loadScene(0);
    engine().time().timeScale = 1;
}

void Timer::NextLevel() {
    const int next = scenes().loadedIndex() + 1;
    // Checks the range and the purchase itself, so a call for a locked or nonexistent level does
    // nothing, whatever the button shows.
    if (next > 5 || store().getInt("Level" + std::to_string(next), 0) <= 0) return;
    // The menu's card follows the ride, as if the level had been started there.
    store().setInt(key::OstatniPoziom, next);
    scenes().loadScene(next);
    engine().time().timeScale = 1;
}

// These two neither borrow nor refresh: a changed minute reaches the label at the next refresh, a
// changed second in the next frame.
void Timer::MinusMinute() { Minutes -= 1; }
void Timer::MinusSeconds() { Seconds -= 1; }

// A table of the scene fields and handlers, one line each: long, and read best whole.
// NOLINTNEXTLINE(readability-function-size)
void Timer::describe(engine::TypeBuilder<Timer>& b) {
    // The quoted names are what scene data and button wiring refer to, so renaming a member must
    // leave its string as it is.
    b.field("TimerText", &Timer::TimerText)
        .field("CzekpointText", &Timer::CzekpointText)
        .field("Minutes", &Timer::Minutes)
        .field("easyMinutes", &Timer::easyMinutes)
        .field("normalMinutes", &Timer::normalMinutes)
        .field("Minutesup", &Timer::Minutesup)
        .field("Minutesup1", &Timer::Minutesup1)
        .field("Seconds", &Timer::Seconds)
        .field("easySeconds", &Timer::easySeconds)
        .field("normalSeconds", &Timer::normalSeconds)
        .field("Zaliczone", &Timer::Zaliczone)
        .field("gameOver", &Timer::gameOver)
        .field("pausePanel", &Timer::pausePanel)
        .field("youWin", &Timer::youWin)
        .field("check", &Timer::check)
        .field("checkpoint1", &Timer::checkpoint1)
        .field("checkpoint2", &Timer::checkpoint2)
        .field("checkpoint3", &Timer::checkpoint3)
        .field("bonus", &Timer::bonus)
        .field("endoftime", &Timer::endoftime)
        .field("gameover", &Timer::gameover)
        .field("fanfara", &Timer::fanfara)
        .field("wybortrudnosci", &Timer::wybortrudnosci)
        .field("licznik", &Timer::licznik)
        .field("kontrolka", &Timer::kontrolka)
        .field("yourstats", &Timer::yourstats)
        .field("audio", &Timer::audio)
        .field("monety", &Timer::monety)
        .field("FreeTime", &Timer::FreeTime)
        .field("Wygrana", &Timer::Wygrana)
        .field("czasdodany", &Timer::czasdodany)
        .field("Coins", &Timer::Coins)
        .field("Cointext", &Timer::Cointext)
        .field("MonetyAnim", &Timer::MonetyAnim)
        .field("Nagrodacheck", &Timer::Nagrodacheck)
        .field("Blokadacheck", &Timer::Blokadacheck)
        .field("Miasto", &Timer::Miasto)
        .field("BlokadaOdejmowaniaMiasto", &Timer::BlokadaOdejmowaniaMiasto)
        .field("Arrow", &Timer::Arrow)
        .field("BlokadaSzukaniaArrow", &Timer::BlokadaSzukaniaArrow)
        .field("BlokadaDodaniaCzasu", &Timer::BlokadaDodaniaCzasu)
        .field("AwardText", &Timer::AwardText)
        .field("WinAwardText", &Timer::WinAwardText)
        .field("WinNext", &Timer::WinNext)
        .field("WinNextPrice", &Timer::WinNextPrice)
        .field("nextLevelCost", &Timer::nextLevelCost)
        .field("_WaypointProgressTracker", &Timer::_WaypointProgressTracker)
        .field("Track1Minutes", &Timer::Track1Minutes)
        .field("Track1Seconds", &Timer::Track1Seconds)
        .field("Track1circuit", &Timer::Track1circuit)
        .field("Track1dzielnik", &Timer::Track1dzielnik)
        .field("Track1Start", &Timer::Track1Start)
        .field("Track1Finish", &Timer::Track1Finish)
        .field("WygranaTrack1", &Timer::WygranaTrack1)
        .field("Track2Minutes", &Timer::Track2Minutes)
        .field("Track2Seconds", &Timer::Track2Seconds)
        .field("Track2circuit", &Timer::Track2circuit)
        .field("Track2dzielnik", &Timer::Track2dzielnik)
        .field("Track2Start", &Timer::Track2Start)
        .field("Track2Finish", &Timer::Track2Finish)
        .field("WygranaTrack2", &Timer::WygranaTrack2)
        .field("Track2Blokada", &Timer::Track2Blokada)
        .field("Track3Minutes", &Timer::Track3Minutes)
        .field("Track3Seconds", &Timer::Track3Seconds)
        .field("Track3circuit", &Timer::Track3circuit)
        .field("Track3dzielnik", &Timer::Track3dzielnik)
        .field("Track3Start", &Timer::Track3Start)
        .field("Track3Finish", &Timer::Track3Finish)
        .field("WygranaTrack3", &Timer::WygranaTrack3)
        .field("Track3Blokada", &Timer::Track3Blokada)
        .field("Track4Minutes", &Timer::Track4Minutes)
        .field("Track4Seconds", &Timer::Track4Seconds)
        .field("Track4circuit", &Timer::Track4circuit)
        .field("Track4dzielnik", &Timer::Track4dzielnik)
        .field("Track4Start", &Timer::Track4Start)
        .field("Track4Finish", &Timer::Track4Finish)
        .field("WygranaTrack4", &Timer::WygranaTrack4)
        .field("Track4Blokada", &Timer::Track4Blokada)
        .field("NumerBlokady", &Timer::NumerBlokady)
        .field("CanvasBlokada", &Timer::CanvasBlokada)
        .field("CoinstoUnlock", &Timer::CoinstoUnlock)
        .field("CoinRewarded", &Timer::CoinRewarded)
        .field("GetCoinButton", &Timer::GetCoinButton)
        .handler("Refresh", &Timer::Refresh)
        .handler("CountDown", &Timer::CountDown)
        .handler("StopTimer", &Timer::StopTimer)
        .handler("WinGame", &Timer::WinGame)
        .handler("SavePlayer", &Timer::SavePlayer)
        .handler("PauseGame", &Timer::PauseGame)
        .handler("ContinueGame", &Timer::ContinueGame)
        .handler("RestartGame", &Timer::RestartGame)
        .handler("EndGame", &Timer::EndGame)
        .handler("NextLevel", &Timer::NextLevel)
        .handler("MinusMinute", &Timer::MinusMinute)
        .handler("MinusSeconds", &Timer::MinusSeconds)
        .handler("Unlock", &Timer::Unlock)
        .handler("CloseGatePanel", &Timer::CloseGatePanel)
        .handler("ShowDefaultAd", &Timer::ShowDefaultAd)
        .handler("ShowDefaultAdQuit", &Timer::ShowDefaultAdQuit)
        .handler("WatchRewardedAd", &Timer::WatchRewardedAd)
        .sequence("Wait", &Timer::Wait)
        .sequence("Checkdodaj", &Timer::Checkdodaj)
        .sequence("waitsec", &Timer::waitsec)
        .sequence("waitsec2", &Timer::waitsec2);
}

}  // namespace game
