// Coin-priced gates: the trigger's panel and button, the unlock and its keys, and the checkpoint
// trigger that clears its target.
#include <gtest/gtest.h>

#include "level/BlokadaBramy.h"
#include "level/Checkpoint.h"
#include "level/Timer.h"
#include "level_fixture.h"
#include "platform/core/engine.h"

using namespace leveltest;

namespace {

// A scene with three barriers and one priced trigger, gate 3 at 100 coins. The tests call the
// gate's trigger methods and the timer's methods directly, and read the outcome from the store and
// from which objects are active.
class Gates : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::string> o =
            clockObjects(R"("Minutes":5,"CanvasBlokada":"GatePanel","Track2Blokada":"B2","Track3Blokada":"B3","Track4Blokada":"B4")");
        for (const char* n : {"B2", "B3", "B4", "UnlockButton", "TooFew"}) o.push_back(object(n));
        o.push_back(object("GatePanel", "", R"("active":false)"));
        o.push_back(label("GateCaption"));
        o.push_back(object("Gate3",
                           R"({"type":"BlokadaBramy","BlokadaCanvas":"GatePanel","UnlockButton":"UnlockButton","TooFewCoins":"TooFew",)"
                           R"("BlokadaText":"GateCaption","CoinstoUnlock":100,"NumerBlokady":3})"));
        o.push_back(object("Body", "", R"("tag":"PlayerCollider")"));
        o.push_back(object("Stone", "", R"("tag":"Untagged")"));
        ASSERT_TRUE(h.load(scene(o)));
        // One tick lets the components start before the tests take pointers to them and call their
        // methods.
        h.frame();
        gate = h.comp<game::BlokadaBramy>("Gate3");
        timer = h.comp<game::Timer>("Clock");
    }
    engine::TriggerContact contact(const std::string& name) { return {h.obj(name), nullptr}; }
    void enter(const std::string& who = "Body") { gate->onTriggerEnter(contact(who)); }

    testkit::Harness h;
    game::BlokadaBramy* gate = nullptr;
    game::Timer* timer = nullptr;
};

TEST_F(Gates, EnteringShowsThePanelAndOffersUnlockWhenTheBalanceCoversThePrice) {
    // 100 is the price itself and must be enough, 99 is one coin short, and 250 is well above.
    // Going from 99 to 250 also checks that the button returns and the notice goes away after a
    // refusal.
    for (int coins : {100, 99, 250}) {
        h.store().setInt("Coins", coins);
        enter();
        EXPECT_TRUE(active(h, "GatePanel"));
        EXPECT_EQ(text(h, "GateCaption"), "TRACK3");
        EXPECT_EQ(active(h, "UnlockButton"), coins >= 100) << coins;
        EXPECT_EQ(active(h, "TooFew"), coins < 100) << coins;
        // Entering writes the gate's number and price to the store, and Timer::Unlock works from
        // these two keys. This is how the timer learns which gate is meant.
        EXPECT_EQ(h.store().getInt("NumerBlokady"), 3);
        EXPECT_EQ(h.store().getInt("CoinstoUnlock"), 100);
        gate->onTriggerLeave(contact("Body"));
        EXPECT_FALSE(active(h, "GatePanel"));
    }
}

TEST_F(Gates, ThePanelClosesWithoutBuying) {
    h.store().setInt("Coins", 40);
    enter();
    ASSERT_TRUE(active(h, "GatePanel"));
    timer->CloseGatePanel();
    EXPECT_FALSE(active(h, "GatePanel"));
    EXPECT_TRUE(active(h, "B3"));
    EXPECT_EQ(h.store().getInt("Coins"), 40);
}

TEST_F(Gates, OnlyTheRidersBodyOpensThePanel) {
    enter("Stone");
    EXPECT_FALSE(active(h, "GatePanel"));
    // Zero here means the key was left unwritten, so a stone at the gate cannot choose what a
    // later unlock would buy.
    EXPECT_EQ(h.store().getInt("NumerBlokady"), 0);
}

TEST_F(Gates, UnlockPaysOpensTheGateAndRemembersOnlyThatGate) {
    h.store().setInt("Coins", 130);
    enter();
    timer->Unlock();
    EXPECT_EQ(h.store().getInt("Coins"), 30);
    EXPECT_FALSE(active(h, "B3"));
    EXPECT_FALSE(active(h, "GatePanel"));
    EXPECT_EQ(h.store().getInt("BlokadaOtwarta3"), 1);
    EXPECT_EQ(h.store().getInt("BlokadaOtwarta2"), 0);
    EXPECT_TRUE(active(h, "B2"));
}

// 1 and 5 are the neighbours of the valid range 2 to 4, and 0 is what the key reads as before any
// gate was entered.
TEST_F(Gates, StoredGateNumbersOutsideTwoToFourDoNothing) {
    for (int n : {0, 1, 5}) {
        h.store().setInt("Coins", 500);
        h.store().setInt("NumerBlokady", n);
        h.store().setInt("CoinstoUnlock", 100);
        // The keys and the panel are set by hand because the gate's trigger would store a valid 3.
        // With 500 coins against a price of 100, the number alone can be the reason for the
        // refusal.
        h.obj("GatePanel")->setActive(true);
        timer->Unlock();
        EXPECT_EQ(h.store().getInt("Coins"), 500) << n;
        EXPECT_TRUE(active(h, "GatePanel"));
        for (const char* b : {"B2", "B3", "B4"}) EXPECT_TRUE(active(h, b));
    }
}

// The button's visibility was decided on entry and can be out of date, so Unlock has to compare
// the balance with the price again. Here 60 is less than 100, and neither the coins nor the gate
// may change.
TEST_F(Gates, UnlockRefusedWhenTheBalanceFellBelowThePriceAfterEntering) {
    h.store().setInt("Coins", 100);
    enter();
    ASSERT_TRUE(active(h, "UnlockButton"));
    h.store().setInt("Coins", 60);  // spent at a shop while the panel stayed open
    timer->Unlock();
    EXPECT_EQ(h.store().getInt("Coins"), 60);
    EXPECT_TRUE(active(h, "B3"));
    EXPECT_EQ(h.store().getInt("BlokadaOtwarta3"), 0);
}

TEST(CheckpointTrigger, ClearsItsTargetOneSecondAfterEntryOnce) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(
        scene({object("Target"), object("Banner"), object("Trigger", R"({"type":"Checkpoint","checkpoint":"Target","check":"Banner"})")})));
    h.frame();
    EXPECT_FALSE(active(h, "Banner"));
    auto* cp = h.comp<game::Checkpoint>("Trigger");
    cp->onTriggerEnter({h.obj("Banner"), nullptr});
    // Entries fall at 0 s and 0.5 s. The target is still there at 0.95 s and gone at 1.05 s, so
    // the second entry did not restart the wait, which would then have lasted until 1.5 s.
    h.seconds(0.5);
    cp->onTriggerEnter({h.obj("Banner"), nullptr});
    h.seconds(0.45);
    EXPECT_TRUE(active(h, "Target"));
    h.seconds(0.1);
    EXPECT_FALSE(active(h, "Target"));
    h.seconds(1);
    EXPECT_FALSE(active(h, "Target"));
    // By now 2.05 s have passed since the first entry, time enough for a wait begun by the second
    // entry to have ended too.
    EXPECT_EQ(cp->runningSequences("waitsec"), 0);
}

}  // namespace
