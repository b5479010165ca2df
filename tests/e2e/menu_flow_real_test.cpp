// The whole flow on the real scenes: the menu on a fresh save, level 1 ridden and won by the
// autopilot, the award in the menu's balance, level 2 and an upgrade bought with it through the
// menu's buttons, and the next ride starting with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/autopilot.h"
#include "harness/harness.h"
#include "level/Timer.h"
#include "menu/MenuGlowne.h"
#include "platform/physics/physics_world.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "vehicle/CarController.h"

namespace {

class RealFlow : public ::testing::Test {
protected:
    void SetUp() override {
        physics = engine::PhysicsWorld::install(h.engine());
        ui = engine::UiSystem::install(h.engine());
        pilot = app::Autopilot::install(h.engine());
    }
    void TearDown() override {
        pilot.reset();
        ui.reset();
        h.engine().unloadScene();
        physics.reset();
    }
    template <class F>
    bool until(F done, double gameSeconds) {
        const double end = h.engine().time().unscaledTime + gameSeconds;
        while (!done() && h.engine().time().unscaledTime < end) h.frame();
        return done();
    }
    void tap(const std::string& button) {
        ASSERT_TRUE(h.press(button)) << button;
        h.release(button);
        h.frame();
    }
    std::string scene() { return h.engine().scenes().activeSceneName(); }
    // Levels load on a worker thread: wait for them by the clock on the wall, frame by frame,
    // as the menu's loading screen does.
    bool loaded(int index) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (h.engine().scenes().loadedIndex() != index && std::chrono::steady_clock::now() < end) {
            h.frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return h.engine().scenes().loadedIndex() == index;
    }

    testkit::Harness h;
    std::unique_ptr<engine::PhysicsWorld> physics;
    std::unique_ptr<engine::UiSystem> ui;
    std::unique_ptr<app::Autopilot> pilot;
};

}  // namespace

TEST_F(RealFlow, WinLevelOneThenBuyLevelTwoAndAnUpgrade) {
    auto& s = h.store();
    auto& scenes = h.engine().scenes();
    ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    h.frame();
    EXPECT_EQ(s.getInt("FirstTime"), 1);
    EXPECT_EQ(s.getInt("TopSpeed"), 76);

    tap("StartButon");
    ASSERT_TRUE(loaded(1));
    ASSERT_TRUE(until([&] { return h.engine().report().text("result") == "won"; }, 400)) << "level 1 not won";
    auto* clock = h.engine().findAny("LevelClock")->getComponent<game::Timer>();
    const int award = s.getInt("Coins");
    EXPECT_GE(award, clock->Wygrana);
    EXPECT_EQ(s.getInt("Coinpoints"), award);

    tap("WinEndButton");
    ASSERT_TRUE(until([&] { return scenes.loadedIndex() == 0; }, 5));
    h.frame(2);
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), std::to_string(award));

    auto* menu = h.engine().findAny("MenuGlowne") ? h.engine().findAny("MenuGlowne")->getComponent<game::MenuGlowne>() : nullptr;
    if (!menu)
        h.engine().forEachObject([&](engine::SceneObject& o) {
            if (!menu) menu = o.getComponent<game::MenuGlowne>();
        });
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(award, menu->level2cost + menu->TractionCost) << "one win of level 1 should pay for level 2 and the traction upgrade";
    tap("NastepnyEtapButton");
    tap("Level2Buy");
    EXPECT_EQ(s.getInt("Level2"), 2);
    tap("PartsButton");
    tap("TractionUp");
    EXPECT_EQ(s.getInt("Traction"), 3);
    tap("BackButton");
    EXPECT_EQ(s.getInt("Coins"), award - menu->level2cost - menu->TractionCost);

    tap("StartButon");
    ASSERT_TRUE(loaded(2)) << "still in " << scene();
    h.frame(2);
    // The bicycle of level 2 starts with the bought traction: three times the low-speed drive.
    engine::SceneObject* bike = h.engine().findWithTag("Player");
    ASSERT_NE(bike, nullptr);
    EXPECT_FLOAT_EQ(bike->getComponent<game::CarController>()->przyspieszenie1ster, 3.0f);
    EXPECT_FLOAT_EQ(bike->getComponent<game::CarController>()->m_Topspeed, 76.0f);
}

// The loading screen from PLAY: its percentage never falls back and counts up step by step, the
// parse of the level's objects included, not only the slices of the file.
TEST_F(RealFlow, TheLoadingPercentageRisesStepByStepToTheLevel) {
    auto& scenes = h.engine().scenes();
    // The parse runs on a worker while the frames go on, so whether a frame falls between two
    // of its steps is the machine's to decide: a loaded one may run the whole parse while the
    // frames wait for a core. Its steps are looked for over a few loads, as many as it takes to
    // see one; every load must rise and end at 100.
    constexpr int kLoads = 5;
    int parseSteps = 0;
    std::string readouts;
    for (int load = 0; load < kLoads && parseSteps == 0; ++load) {
        ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
        h.frame();
        tap("StartButon");
        std::vector<int> seen;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (scenes.loadedIndex() != 1 && std::chrono::steady_clock::now() < end) {
            const std::string t = h.engine().findAny("LoadingText")->getComponent<engine::Text>()->text();
            if (t.rfind("LOADING ", 0) == 0) {
                const int percent = std::stoi(t.substr(8));
                if (seen.empty() || seen.back() != percent) seen.push_back(percent);
            }
            h.frame();
        }
        ASSERT_EQ(scenes.loadedIndex(), 1);
        ASSERT_FALSE(seen.empty());
        std::string readout;
        for (int p : seen) readout += std::to_string(p) + " ";
        EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << readout;
        EXPECT_EQ(seen.back(), 100) << readout;
        // Past the file's reading (a third) the parse shows its own steps.
        parseSteps += static_cast<int>(std::count_if(seen.begin(), seen.end(), [](int p) { return p > 34 && p < 100; }));
        readouts += "load " + std::to_string(load + 1) + ": " + readout + "\n";
    }
    EXPECT_GE(parseSteps, 1) << "no step of the parse seen in " << kLoads << " loads\n" << readouts;
}

// The win panel's way on, on the real levels: with level 2 not yet bought it says what level 2
// costs in the menu (the menu's own price) and offers no NEXT; once bought, NEXT rides it, and
// the menu's card follows. Each level's price of the next is the menu's.
TEST_F(RealFlow, TheWinPanelOffersTheNextLevelOrSaysWhatItCosts) {
    auto& s = h.store();
    auto& scenes = h.engine().scenes();
    ASSERT_TRUE(scenes.loadNow(scenes.buildList()[0], 0));
    h.frame();
    game::MenuGlowne* menu = nullptr;
    h.engine().forEachObject([&](engine::SceneObject& o) {
        if (!menu) menu = o.getComponent<game::MenuGlowne>();
    });
    ASSERT_NE(menu, nullptr);
    const int menuPrice[] = {0, menu->level2cost, menu->level3cost, menu->level4cost, menu->level5cost, 0};
    const int level2cost = menu->level2cost;
    for (int level = 1; level <= 5; ++level) {
        ASSERT_TRUE(scenes.loadNow(scenes.buildList()[level], level));
        h.frame();
        auto* clock = h.engine().findAny("LevelClock")->getComponent<game::Timer>();
        EXPECT_EQ(clock->nextLevelCost, menuPrice[level]) << "level " << level;
    }

    for (const bool bought : {false, true}) {
        SCOPED_TRACE(bought ? "level 2 bought" : "level 2 not bought");
        s.setInt("Level2", bought ? 2 : 0);
        ASSERT_TRUE(scenes.loadNow(scenes.buildList()[1], 1));
        h.engine().time().timeScale = 1;  // the last win froze it, as RESTART would thaw it
        h.frame();
        auto won = [&] {
            engine::SceneObject* panel = h.engine().findAny("WinPanel");
            return panel && panel->activeInHierarchy();
        };
        ASSERT_TRUE(until(won, 400)) << "level 1 not won";
        h.frame();
        engine::SceneObject* next = h.engine().findAny("WinNextButton");
        engine::SceneObject* price = h.engine().findAny("WinNextPrice");
        ASSERT_TRUE(next && price);
        EXPECT_EQ(next->activeInHierarchy(), bought);
        EXPECT_EQ(price->activeInHierarchy(), !bought);
        if (!bought) {
            EXPECT_EQ(h.comp<engine::Text>("WinNextPrice")->text(), "LEVEL 2: " + std::to_string(level2cost) + " COINS IN THE MENU");
            EXPECT_FALSE(h.press("WinNextButton")) << "a hidden NEXT cannot be pressed";
            continue;
        }
        tap("WinNextButton");
        h.frame();
        EXPECT_EQ(scenes.loadedIndex(), 2) << "still in " << scene();
        EXPECT_EQ(s.getInt("OstatniPoziom"), 2);
        EXPECT_EQ(h.engine().time().timeScale, 1.0f);
    }
}
