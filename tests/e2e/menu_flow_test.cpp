// The whole menu flow on the real menu scene, with stand-in rides for levels 1 and 2 (the real
// level scenes are not in the tree yet): each stand-in reads what a ride reads when it starts,
// pays the win award the way the level clock does and returns to the menu.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "harness/harness.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace {

struct RideSeen {
    int topSpeed = -1, traction = -1, level2 = -1, rides = 0;
};
RideSeen g_seen;

class StandInRide : public engine::Component {
public:
    int award = 0;
    void onStart() override {
        g_seen.topSpeed = store().getInt("TopSpeed");
        g_seen.traction = store().getInt("Traction");
        g_seen.level2 = store().getInt("Level2");
        ++g_seen.rides;
        startSequence("ride", ride());
    }
    // One second of waiting, then the coins, then scene 0. The coins go in before the menu is
    // asked for, so the balance it shows already holds them.
    engine::Sequence ride() {
        co_await engine::waitSeconds(1);
        progress::addCoins(store(), award);  // the win
        scenes().loadScene(0);
    }
};

// The static flag keeps a second call in the same process from registering the type again. The
// field name must match the "award" key that standIn writes.
void registerStandIn() {
    static bool done = false;
    if (done) return;
    done = true;
    engine::Registry::global().add<StandInRide>("StandInRide").field("award", &StandInRide::award);
}

// The process id in the folder name keeps test processes running at once off each other's files.
// The stream is a temporary, so the file is flushed and closed before its path is returned.
std::string standIn(int level, int award) {
    const auto dir = std::filesystem::temp_directory_path() / ("rowerek_flow_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / ("level" + std::to_string(level) + ".json");
    std::ofstream(path) << R"({"name":"Stand-in )" << level << R"(","objects":[{"name":"Ride","components":[{"type":"StandInRide","award":)"
                        << award << "}]}]}";
    return path.string();
}

template <class F>
bool framesUntil(testkit::Harness& h, F done) {
    for (int i = 0; i < 5000 && !done(); ++i) {
        h.frame();
        // Levels load on a worker thread, so each frame also gives it real time: 5000 frames allow
        // at least 5 seconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

void tap(testkit::Harness& h, const std::string& button) {
    ASSERT_TRUE(h.press(button)) << button;
    h.release(button);
    h.frame();
}

}  // namespace

TEST(MenuFlow, FreshStoreRideWinBuyAndRideAgain) {
    registerStandIn();
    testkit::Harness h;
    constexpr int kAward = 400;
    // The position is the scene index: the menu must be 0, where the rides return.
    h.engine().scenes().setBuildList({testkit::dataDir() + "/scenes/menu.json", standIn(1, kAward), standIn(2, 0)});
    ASSERT_TRUE(h.engine().scenes().loadNow(testkit::dataDir() + "/scenes/menu.json", 0));
    auto& s = h.store();
    h.frame();
    EXPECT_EQ(s.getInt("FirstTime"), 1);
    EXPECT_EQ(s.getInt("TopSpeed"), 76);
    EXPECT_EQ(s.getInt("Traction"), 1);

    tap(h, "StartButon");
    ASSERT_TRUE(framesUntil(h, [&] { return h.engine().scenes().activeSceneName() == "Stand-in 1"; }));
    h.frame();  // the ride starts on the first frame of its scene
    EXPECT_EQ(g_seen.topSpeed, 76);
    EXPECT_EQ(g_seen.traction, 1);
    ASSERT_TRUE(framesUntil(h, [&] { return h.engine().scenes().activeSceneName() == "Menu"; }));
    h.frame();
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), std::to_string(kAward));
    EXPECT_EQ(s.getInt("Coinpoints"), kAward);

    tap(h, "NastepnyEtapButton");
    tap(h, "Level2Buy");
    EXPECT_EQ(s.getInt("Level2"), 2);
    tap(h, "PartsButton");
    tap(h, "TractionUp");
    EXPECT_EQ(s.getInt("Traction"), 3);
    // The prices stay the menu's own: the test asks only that something was spent.
    const int left = s.getInt("Coins");
    EXPECT_LT(left, kAward);
    tap(h, "BackButton");
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), std::to_string(left));

    tap(h, "StartButon");
    ASSERT_TRUE(framesUntil(h, [&] { return h.engine().scenes().activeSceneName() == "Stand-in 2"; }));
    h.frame();
    // A count of 2 proves the readings below come from the second ride, not left over from the
    // first.
    EXPECT_EQ(g_seen.rides, 2);
    EXPECT_EQ(g_seen.traction, 3);
    EXPECT_EQ(g_seen.level2, 2);
    EXPECT_EQ(g_seen.topSpeed, 76);
}
