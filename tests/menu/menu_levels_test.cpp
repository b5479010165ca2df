// The level cards' clamp after display and the loading label reaching 100 as activation opens.
#include <gtest/gtest.h>

#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "menu/menu_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/settings_store.h"
#include "platform/core/system.h"
#include "platform/ui/text.h"

using namespace menutest;

namespace {
// Returns the number of the one visible card, 0 when none is visible and -1 when there are
// several. With cards 2 and 4 active the value goes from 2 to -1, so a comparison with a card
// number also proves that the others are hidden.
int shownCard(testkit::Harness& h) {
    int shown = 0;
    for (int i = 1; i <= 5; ++i)
        if (active(h, "Level" + std::to_string(i))) shown = shown ? -1 : i;
    return shown;
}
}  // namespace

TEST(LevelCards, StepPastTheEndsShowsNothingNewForOneFrame) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    EXPECT_EQ(shownCard(h), 1);
    for (int i = 2; i <= 5; ++i) {
        call(h, "NastepnyEtap");
        h.frame();
        EXPECT_EQ(shownCard(h), i);
    }
    call(h, "NastepnyEtap");
    // The press itself doesn't clamp. The next frame first shows the card for the current number
    // and then clamps, which is why the 6 can be seen here and is 5 after one frame.
    EXPECT_EQ(menuOf(h)->numerpoziomu, 6);
    h.frame();
    EXPECT_EQ(shownCard(h), 5);
    EXPECT_EQ(menuOf(h)->numerpoziomu, 5);
    // Five presses without a frame between them take the number from 5 down to 0, one step past
    // the first card.
    for (int i = 0; i < 5; ++i) call(h, "PoprzedniEtap");
    EXPECT_EQ(menuOf(h)->numerpoziomu, 0);
    h.frame();
    EXPECT_EQ(shownCard(h), 5) << "0 matches no card, so the last one stays";
    EXPECT_EQ(menuOf(h)->numerpoziomu, 1);
    // The frame before clamped the number to 1 after choosing the card, so card 1 appears one
    // frame late.
    h.frame();
    EXPECT_EQ(shownCard(h), 1);
}

TEST(LevelCards, AnyPositiveKeyOpensItsCard) {
    testkit::Harness h;
    // A purchase writes 2, but a 1 must open the card as well. Level2 has no key here and shows
    // the opposite state, still for sale.
    h.store().setInt("Level4", 1);
    h.store().setInt("Level3", 2);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    EXPECT_TRUE(active(h, "Level2objbuy"));
    EXPECT_FALSE(active(h, "Level2obj"));
    for (const char* n : {"Level3", "Level4"}) {
        EXPECT_FALSE(active(h, std::string(n) + "objbuy")) << n;
        EXPECT_TRUE(active(h, std::string(n) + "obj")) << n;
    }
}

namespace {

// Reads the loading label as the menu goes away, so the last value it showed is known.
class UnloadProbe : public engine::System {
public:
    explicit UnloadProbe(engine::Engine& e) : m_e(e) {}
    // Runs while the menu's objects can still be found, the last moment to read them. The text is
    // copied into the probe because the test checks it after the menu has gone.
    void sceneUnloading() override {
        if (auto* o = m_e.findAny("LoadingText"))
            if (auto* t = o->getComponent<engine::Text>()) lastLabel = t->text();
        if (auto* o = m_e.findAny("Loading_Screen")) screenShown = o->activeSelf();
        // Serves twice: the test waits for it to leave zero, then checks that the menu was left
        // exactly once.
        ++unloads;
    }
    std::string lastLabel;
    bool screenShown = false;
    int unloads = 0;

private:
    engine::Engine& m_e;
};

std::string standInLevels(int count) {
    const auto dir = std::filesystem::temp_directory_path() / ("rowerek_menu_levels_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (int i = 1; i <= count; ++i)
        std::ofstream(dir / ("level" + std::to_string(i) + ".json")) << R"({"name":"Stand-in )" << i << R"(","objects":[]})";
    return dir.string();
}

// The loader reads the file on a worker thread, so frames wait for it in real time.
template <class F>
void framesUntil(testkit::Harness& h, F done) {
    // The condition is tested before each frame, so no further frame runs once it holds. After
    // 5000 rounds, at least five seconds, the loop gives up, and a load that never finishes fails
    // the checks instead of hanging the run.
    for (int i = 0; i < 5000 && !done(); ++i) {
        h.frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace

class PlayCases : public ::testing::TestWithParam<int> {};

TEST_P(PlayCases, LoadsTheShownOpenLevelAndReaches100) {
    const int level = GetParam();
    testkit::Harness h;
    const std::string dir = standInLevels(5);
    // The menu takes index 0 of the build list, so level n sits at index n.
    std::vector<std::string> list{testkit::dataDir() + "/scenes/menu.json"};
    for (int i = 1; i <= 5; ++i) list.push_back(dir + "/level" + std::to_string(i) + ".json");
    h.engine().scenes().setBuildList(list);
    // Level 1 gets no key, as it must be playable from a fresh store.
    if (level > 1) h.store().setInt("Level" + std::to_string(level), 2);
    ASSERT_TRUE(h.load(menuScene()));
    // Registered after the menu has loaded, so what it counts is the menu being left and not its
    // own loading.
    UnloadProbe probe(h.engine());
    h.engine().addSystem(&probe);
    h.frame();
    for (int i = 1; i < level; ++i) call(h, "NastepnyEtap");
    // Lets the menu show the card reached by the presses before play is pressed, as it would be
    // for a player.
    h.frame();
    call(h, "LoadASceneWhenPlayIsPressed_MainMenu");
    framesUntil(h, [&] { return probe.unloads > 0; });
    // The probe is destroyed before the harness, being declared after it. The engine must drop its
    // pointer first, or it would keep one to a dead object.
    h.engine().removeSystem(&probe);
    EXPECT_EQ(probe.unloads, 1);
    EXPECT_EQ(probe.lastLabel, "LOADING 100%");
    EXPECT_TRUE(probe.screenShown);
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "Stand-in " + std::to_string(level));
    EXPECT_EQ(h.store().getInt("OstatniPoziom"), level);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayCases, ::testing::Values(1, 2, 5));

TEST(Play, ALockedCardDoesNotStart) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "NastepnyEtap");
    h.frame();
    call(h, "LoadASceneWhenPlayIsPressed_MainMenu");
    // Checks that the loading sequence never began. A hidden loading screen alone wouldn't prove
    // that.
    EXPECT_EQ(menuOf(h)->runningSequences("AsynchronousLoad2"), 0);
    EXPECT_FALSE(active(h, "Loading_Screen"));
}

TEST(Play, BackFromARideTheCardsShowTheLevelRidden) {
    for (int last : {0, 3, 5, 9}) {
        testkit::Harness h;
        h.store().setInt("OstatniPoziom", last);
        ASSERT_TRUE(h.load(menuScene()));
        h.frame(2);
        // 3 and 5 are real levels and are shown again. 0 stands for no ride yet and 9 lies beyond
        // the cards; both fall back to card 1.
        const int shown = last >= 1 && last <= 5 ? last : 1;
        for (int n = 1; n <= 5; ++n) EXPECT_EQ(active(h, "Level" + std::to_string(n)), n == shown) << last << " " << n;
    }
}

TEST(Play, ALockedCardSaysWhatItCostsForAWhile) {
    testkit::Harness h;
    // The shared scene has neither LockedLevel nor its text, so the message and its label are
    // added for this test alone.
    ASSERT_TRUE(h.load(menuScene(R"("LockedLevel":"Locked","LockedLevelText":"LockedText")",
                                 R"({"name":"Locked","active":false,"children":[{"name":"LockedText","components":[{"type":"Text"}]}]})")));
    h.frame();
    // Three steps from card 1 lead to card 4, whose price in the fixture is the 400 expected in
    // the text.
    for (int i = 0; i < 3; ++i) call(h, "NastepnyEtap");
    h.frame();
    call(h, "LoadASceneWhenPlayIsPressed_MainMenu");
    h.frame();
    EXPECT_TRUE(active(h, "Locked"));
    EXPECT_EQ(h.comp<engine::Text>("LockedText")->text(), "LEVEL 4 IS LOCKED\nBUY IT FOR 400 COINS");
    EXPECT_FALSE(active(h, "Loading_Screen"));
    h.seconds(2.5);
    EXPECT_FALSE(active(h, "Locked"));
}

TEST(Play, LoadsWithoutLoadingScreenOrLabel) {
    testkit::Harness h;
    const std::string dir = standInLevels(1);
    h.engine().scenes().setBuildList({testkit::dataDir() + "/scenes/menu.json", dir + "/level1.json"});
    // Both keys are already in the fixture's fields, so these nulls rely on the later value
    // winning. The sequence must then load the level without touching either object.
    ASSERT_TRUE(h.load(menuScene(R"("Loading_Screen":null,"LoadingText":null)")));
    h.frame();
    call(h, "LoadASceneWhenPlayIsPressed_MainMenu");
    // With no label or loading screen to watch, the change of the active scene's name is the sign
    // that loading is done.
    framesUntil(h, [&] { return h.engine().scenes().activeSceneName() != "Menu"; });
    EXPECT_EQ(h.engine().scenes().activeSceneName(), "Stand-in 1");
}
