#pragma once
// The level clock: counts the level's budget down once a second, pays checkpoint rewards and the
// win award, ends the level at time-up, serves the pause/restart/end buttons, runs the city's four
// tracks (Miasto), opens the city's coin-priced gates and holds the level's ad buttons.
#include <string_view>

#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/route/route.h"
#include "platform/ui/text.h"

namespace game {

class WaypointProgressTracker;

class Timer : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Timer>& b);

    // The level a scene is, by its name ("Kasmo rowerPoziom" and the level's number), 0 for
    // any other scene. The phone's and the cabinet's scene lists order the levels differently,
    // so a win is known by the scene ridden, never by its place in the list.
    static int LevelOfScene(std::string_view sceneName);

    // Clock and results.
    engine::Ref<engine::Text> TimerText;
    engine::Ref<engine::Text> CzekpointText;
    float Minutes = 0;
    float easyMinutes = 0;
    float normalMinutes = 0;
    float Minutesup = 0;
    float Minutesup1 = 0;
    float Seconds = 0;
    float easySeconds = 0;
    float normalSeconds = 0;
    float Zaliczone = 0;
    engine::ObjRef gameOver;
    engine::ObjRef pausePanel;
    engine::ObjRef youWin;
    engine::ObjRef check;
    engine::ObjRef checkpoint1;
    engine::ObjRef checkpoint2;
    engine::ObjRef checkpoint3;
    engine::ObjRef bonus;
    engine::ObjRef endoftime;
    engine::ClipRef gameover;
    engine::ClipRef fanfara;  // played once when the level (or a city track) is won; optional
    float wybortrudnosci = 0;
    float licznik = 0;
    float kontrolka = 0;
    engine::ObjRef yourstats;
    engine::Ref<engine::AudioSource> audio;
    engine::ClipRef monety;
    int FreeTime = 0;
    int Wygrana = 0;
    float czasdodany = 0;
    int Coins = 0;
    engine::Ref<engine::Text> Cointext;
    engine::ObjRef MonetyAnim;
    int Nagrodacheck = 0;
    int Blokadacheck = 0;
    bool Miasto = false;
    bool BlokadaOdejmowaniaMiasto = false;

    // City tracks.
    engine::ObjRef Arrow;
    bool BlokadaSzukaniaArrow = false;
    bool BlokadaDodaniaCzasu = false;
    engine::Ref<engine::Text> AwardText;
    // On the win panel (optional): the award just paid and the balance it makes.
    engine::Ref<engine::Text> WinAwardText;
    // The way on from the win panel (optional): NEXT when the next level is open, else what it
    // costs in the menu. `nextLevelCost` is that price; 0 for the last level.
    engine::ObjRef WinNext;
    engine::Ref<engine::Text> WinNextPrice;
    int nextLevelCost = 0;
    engine::Ref<WaypointProgressTracker> _WaypointProgressTracker;
    float Track1Minutes = 0;
    float Track1Seconds = 0;
    engine::Ref<engine::Route> Track1circuit;
    float Track1dzielnik = 0;
    engine::ObjRef Track1Start;
    engine::ObjRef Track1Finish;
    int WygranaTrack1 = 0;
    float Track2Minutes = 0;
    float Track2Seconds = 0;
    engine::Ref<engine::Route> Track2circuit;
    float Track2dzielnik = 0;
    engine::ObjRef Track2Start;
    engine::ObjRef Track2Finish;
    int WygranaTrack2 = 0;
    engine::ObjRef Track2Blokada;
    float Track3Minutes = 0;
    float Track3Seconds = 0;
    engine::Ref<engine::Route> Track3circuit;
    float Track3dzielnik = 0;
    engine::ObjRef Track3Start;
    engine::ObjRef Track3Finish;
    int WygranaTrack3 = 0;
    engine::ObjRef Track3Blokada;
    float Track4Minutes = 0;
    float Track4Seconds = 0;
    engine::Ref<engine::Route> Track4circuit;
    float Track4dzielnik = 0;
    engine::ObjRef Track4Start;
    engine::ObjRef Track4Finish;
    int WygranaTrack4 = 0;
    engine::ObjRef Track4Blokada;

    // Gates.
    int NumerBlokady = 0;
    engine::ObjRef CanvasBlokada;
    int CoinstoUnlock = 0;

    // Ads.
    int CoinRewarded = 0;
    engine::ObjRef GetCoinButton;

    void onStart() override;
    void onFrame() override;

    void Refresh();
    engine::Sequence Wait();
    void CountDown();
    void StopTimer();
    void WinGame();
    engine::Sequence Checkdodaj();
    engine::Sequence waitsec();
    engine::Sequence waitsec2();
    void SavePlayer();
    void PauseGame();
    void ContinueGame();
    void RestartGame();
    void EndGame();
    void NextLevel();
    void MinusMinute();
    void MinusSeconds();

    void Unlock();
    void CloseGatePanel();  // the gate panel's close button: ride on without buying
    void ShowDefaultAd();
    void ShowDefaultAdQuit();
    void WatchRewardedAd();

private:
    void cityFrame();
    void restoreGates();
    void winCity();
    void showWin(int award);
    void showWayOn();
    void showCoins();
    void addDifficultyTime();
    // One track's fields, for the code that treats the four alike.
    struct Track {
        float& Minutes;
        float& Seconds;
        engine::Ref<engine::Route>& circuit;
        float& dzielnik;
        engine::ObjRef& Start;
        engine::ObjRef& Finish;
        int& Wygrana;
    };
    Track track(int n);                 // 1 to 4
    engine::ObjRef& barrier(int gate);  // 2 to 4

    // A won level stays won: the award, the achievement and the rewards still pending are paid
    // at most once, however often a pause and continue restart the clock on the win panel.
    bool m_won = false;
    bool m_trackPaid[4] = {};
};

}  // namespace game
