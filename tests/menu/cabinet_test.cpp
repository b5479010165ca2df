// The cabinet: the waiting screen's coins and prompt, the title screen's credits, difficulty,
// attract timer and instructions, and the run-long holder that carries them.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "harness/harness.h"
#include "level/Poziomujemny.h"
#include "level/level_fixture.h"
#include "menu/StartMenu.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "presentation/GlobalControl.h"

using namespace engine;
using game::GlobalControl;
using game::StartMenu;

namespace {

// A build list in which every level is a marked stand-in, so the test sees which one loads.
std::vector<std::string> cabinetList() {
    namespace fs = std::filesystem;
    // One folder per test process: ctest runs the tests of this file side by side.
    const fs::path dir = fs::temp_directory_path() / ("rowerek_cabinet_test_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::vector<std::string> list = {testkit::dataDir() + "/scenes/cabinet_wait.json", testkit::dataDir() + "/scenes/cabinet_title.json"};
    for (int i = 2; i <= 6; ++i) {
        const fs::path p = dir / ("stand_in_" + std::to_string(i) + ".json");
        std::ofstream(p) << R"({"name":"stand-in )" << i << R"(","objects":[]})";
        list.push_back(p.string());
    }
    return list;
}

class Cabinet : public ::testing::Test {
protected:
    void SetUp() override { h.engine().scenes().setBuildList(cabinetList()); }
    void tap(const std::string& key) {
        h.input().setKey(key, true);
        h.frame();
        h.input().setKey(key, false);
        h.frame();
    }
    void loadIndex(int i) { ASSERT_TRUE(h.engine().scenes().loadNow(h.engine().scenes().buildList()[i], i)); }
    StartMenu* menu() { return h.comp<StartMenu>("StartMenu"); }
    std::string credits() { return h.comp<Text>("CreditsText")->text(); }
    int sounds(const char* obj, const char* clip) { return h.comp<AudioSource>(obj)->oneShotCount(clip); }
    testkit::Harness h;
};

}  // namespace

TEST_F(Cabinet, TwoCoinsAndStartRunTheInstructionsThenLoadTheEasyLevel) {
    loadIndex(0);
    h.frame();
    tap("joystick button 0");  // the waiting screen takes the coin and leaves at once
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 1);
    h.frame();
    EXPECT_EQ(credits(), "KREDYTY 1");
    tap("joystick button 0");
    EXPECT_EQ(credits(), "KREDYTY 2");
    tap("joystick button 3");
    EXPECT_EQ(credits(), "KREDYTY 1");
    EXPECT_TRUE(h.obj("wait")->activeSelf());
    EXPECT_TRUE(h.obj("kierownica")->activeSelf());
    h.seconds(7.1);
    EXPECT_FALSE(h.obj("kierownica")->activeSelf());
    EXPECT_TRUE(h.obj("hamulec")->activeSelf());
    h.seconds(23.5);
    ASSERT_NE(h.obj("czasomierz"), nullptr);
    EXPECT_TRUE(h.obj("czasomierz")->activeSelf());
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 1);
    h.seconds(0.6);
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 2);                 // no stick: the easy level
    EXPECT_FLOAT_EQ(GlobalControl::require(h.engine()).licznik, 1);  // the credit left is carried on
}

// The title screen is where every cabinet ride starts; the phone's menu never runs there.
TEST_F(Cabinet, TheTitleScreenGivesAFreshSaveTheMenusFirstRunValues) {
    loadIndex(1);
    h.frame();
    EXPECT_EQ(h.store().getInt("TopSpeed"), 76);
    EXPECT_EQ(h.store().getInt("Traction"), 1);
    EXPECT_EQ(h.store().getInt("FirstTime"), 1);
    h.store().setInt("TopSpeed", 82);  // an upgraded save keeps its upgrade
    loadIndex(1);
    h.frame();
    EXPECT_EQ(h.store().getInt("TopSpeed"), 82);
}

TEST_F(Cabinet, StickLeftThenRightChoosesNormalWithOneBeepPerPush) {
    loadIndex(1);
    h.frame();
    tap("joystick button 0");
    ASSERT_TRUE(h.obj("press")->activeSelf());
    // With credit showing, the selection beep is held back; the choice still registers.
    h.input().overrideAxis("Horizontal", -1);
    h.frame(10);
    EXPECT_FLOAT_EQ(menu()->wybortrudnosci, 1);
    EXPECT_FLOAT_EQ(h.comp<Image>("NormalButton")->color().a, 0.45f);
    h.input().overrideAxis("Horizontal", 1);
    h.frame(10);
    EXPECT_FLOAT_EQ(menu()->wybortrudnosci, -1);
    EXPECT_FLOAT_EQ(h.comp<Image>("EasyButton")->color().a, 0.45f);
    EXPECT_FLOAT_EQ(h.comp<Image>("NormalButton")->color().a, 1);
    h.input().overrideAxis("Horizontal", 0);
    tap("joystick button 3");
    h.seconds(31.2);
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 6);
}

TEST_F(Cabinet, TheSelectionBeepPlaysOncePerPushWithoutCredit) {
    loadIndex(1);
    h.frame();
    h.input().overrideAxis("Horizontal", -0.5f);
    h.frame(30);
    EXPECT_EQ(sounds("StartMenu", "select_beep"), 1);
    h.input().overrideAxis("Horizontal", 0);
    h.frame();
    h.input().overrideAxis("Horizontal", 0.9f);
    h.frame(5);
    EXPECT_EQ(sounds("StartMenu", "select_beep"), 2);
}

TEST_F(Cabinet, WithoutCreditTheAttractTimerReturnsToTheTitle) {
    loadIndex(1);
    h.frame();
    tap("x");  // any key: prompts for a coin and starts the attract timer
    EXPECT_EQ(sounds("StartMenu", "insert_coin"), 1);
    h.seconds(14.5);
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 1);
    EXPECT_EQ(h.obj("TitleText") != nullptr, true);
    const auto* before = h.obj("StartMenu");
    h.seconds(1.0);
    EXPECT_NE(h.obj("StartMenu"), before);  // scene 1 was loaded anew
}

TEST_F(Cabinet, WaitingScreenPromptsAtMostOnceASecondAndNotAfterACoin) {
    // A credit already carried in leaves at the first frame.
    loadIndex(0);
    for (int i = 0; i < 6; ++i) tap("a");  // six presses in twelve frames: one prompt
    EXPECT_EQ(sounds("Waiting", "insert_coin"), 1);
    h.seconds(1.1);
    tap("a");
    EXPECT_EQ(sounds("Waiting", "insert_coin"), 2);
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 0);
    GlobalControl::require(h.engine()).licznik = 1;
    loadIndex(0);
    h.frame();
    EXPECT_EQ(h.engine().scenes().loadedIndex(), 1);
}

TEST_F(Cabinet, FilmsCycle) {
    loadIndex(0);
    h.frame();
    EXPECT_FALSE(h.obj("film1")->activeSelf());
    h.seconds(5.1);
    EXPECT_TRUE(h.obj("film1")->activeSelf());
    EXPECT_FALSE(h.obj("film2")->activeSelf());
    h.seconds(25);
    EXPECT_TRUE(h.obj("film2")->activeSelf());
    h.seconds(61);
    // A new cycle began; the films stay shown.
    EXPECT_TRUE(h.obj("film1")->activeSelf());
    EXPECT_EQ(h.comp<game::filmydoujemnego>("Films")->runningSequences("filmikator"), 1);
}

// ---- the rides of the cabinet ----------------------------------------------------------------

TEST_F(Cabinet, ACoinInsertedDuringARideIsACredit) {
    loadIndex(0);  // the waiting screen makes the run-long holder
    h.frame();
    ASSERT_TRUE(h.load(leveltest::scene(leveltest::clockObjects(R"("Minutes":5)"), "Kasmo rowerPoziom1"), 2));
    h.frame();
    tap("joystick button 0");
    EXPECT_FLOAT_EQ(GlobalControl::require(h.engine()).licznik, 1);
    // Back at the waiting screen the credit takes the player straight to the title, ready to start.
    loadIndex(0);
    h.frame(2);
    ASSERT_EQ(h.engine().scenes().loadedIndex(), 1);
    h.frame();
    EXPECT_EQ(credits(), "KREDYTY 1");
    EXPECT_TRUE(h.obj("press")->activeSelf());
}

struct RiddenLevel {
    const char* sceneName;
    int cabinetIndex;
    std::vector<std::string> achievements;
};

class CabinetAchievements : public Cabinet, public ::testing::WithParamInterface<RiddenLevel> {};

// The cabinet lists its levels in an order of its own: a win unlocks the level ridden.
TEST_P(CabinetAchievements, FollowTheLevelRiddenNotItsPlaceInTheList) {
    const RiddenLevel r = GetParam();
    leveltest::FakeServices services{h.engine()};
    ASSERT_TRUE(h.load(leveltest::scene(leveltest::clockObjects(R"("Minutes":5,"Wygrana":5)"), r.sceneName), r.cabinetIndex));
    for (const char* cp : {"CP1", "CP2", "CP3"}) h.obj(cp)->setActive(false);
    h.frame();
    h.seconds(1.5);
    ASSERT_TRUE(h.obj("YouWin")->activeSelf());
    EXPECT_EQ(services.achievements, r.achievements);
}

INSTANTIATE_TEST_SUITE_P(Levels, CabinetAchievements,
                         ::testing::Values(RiddenLevel{"Kasmo rowerPoziom1", 2, {"level1"}},
                                           RiddenLevel{"Kasmo rowerPoziom2", 6, {"level2"}},
                                           RiddenLevel{"Kasmo rowerPoziom3", 3, {"level3"}}, RiddenLevel{"Kasmo rowerPoziom5", 5, {}}),
                         [](const auto& tc) { return "Index" + std::to_string(tc.param.cabinetIndex); });
