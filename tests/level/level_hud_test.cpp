// The level HUD prefab: it loads against the scene objects its comment names, and its panel
// buttons reach the level clock.
#include <gtest/gtest.h>

#include "level/Timer.h"
#include "level_fixture.h"
#include "platform/core/engine.h"

using namespace leveltest;

namespace {

// Describes a level with a clock, a tracker and vehicles, into which the level_hud prefab is
// placed, and then works the HUD through its buttons. The clock and the tracker name TimerText,
// PausePanel, DistanceText and others that no object in this text has, so the prefab must supply
// them under exactly these names. Renaming one in the prefab therefore breaks the wiring that
// these tests exercise.
const char* kLevel = R"({"name":"HudLevel","objects":[
 {"name":"Route","components":[{"type":"Route","points":[[0,0,0],[0,0,100],[10,0,50]]}]},
 {"name":"Player","tag":"Player","position":[1,0,0],"components":[{"type":"WaypointProgressTracker","circuit":"Route","TimerowyText":"DistanceText"}]},
 {"name":"CP1"},{"name":"CP2"},{"name":"CP3"},{"name":"Bonus","active":false},{"name":"NextLap","active":false},
 {"name":"LevelClock","components":[{"type":"AudioSource"},{"type":"Timer","Minutes":3,"Wygrana":40,"TimerText":"TimerText",
   "CzekpointText":"CzekpointText","Cointext":"Cointext","gameOver":"GameOverPanel","pausePanel":"PausePanel","youWin":"WinPanel",
   "check":"CheckpointBanner","checkpoint1":"CP1","checkpoint2":"CP2","checkpoint3":"CP3","bonus":"Bonus","endoftime":"EndOfTime",
   "yourstats":"YourStatsPanel","MonetyAnim":"MonetyAnim","monety":"coin","gameover":"gameover"}]},
 {"name":"ControlPanel","components":[{"type":"OblusgaGazu"}]},
 {"name":"Rower","components":[{"type":"CarSelfRighting"}]},
 {"name":"Gokart","components":[{"type":"CarSelfRighting"}]},
 {"name":"KozaPojazd","components":[{"type":"CarSelfRighting"}]},
 {"name":"DrinkShopCan","components":[{"type":"EnergyCanPicker","Sklep":true}]},
 {"prefab":"level_hud","name":"Hud"}
]})";

TEST(LevelHud, PauseAndContinueButtonsDriveTheClock) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kLevel));
    h.frame(2);
    EXPECT_EQ(text(h, "TimerText"), "3:00");
    EXPECT_EQ(text(h, "DistanceText"), "0.0 km");
    ASSERT_TRUE(h.press("PauseButton"));
    // The button is held over one frame, so that the interface and the clock both get to handle
    // the press before the release.
    h.frame();
    h.release("PauseButton");
    EXPECT_TRUE(active(h, "PausePanel"));
    EXPECT_EQ(h.engine().time().timeScale, 0);
    ASSERT_TRUE(h.press("ContinueButton"));
    // Frames still run at a time scale of 0, which is what lets a button end the pause.
    h.frame();
    EXPECT_FALSE(active(h, "PausePanel"));
    EXPECT_EQ(h.engine().time().timeScale, 1);
}

TEST(LevelHud, TheWinPanelOffersNoContinue) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kLevel));
    h.frame();
    engine::SceneObject* win = h.obj("WinPanel");
    ASSERT_NE(win, nullptr);
    for (const char* name : {"WinRestartButton", "WinEndButton"}) EXPECT_NE(win->findChild(name), nullptr);
    // The search starts at the win panel because the scene does hold a ContinueButton, the one
    // pressed in the test above.
    EXPECT_EQ(win->findChild("ContinueButton"), nullptr);
}

}  // namespace
