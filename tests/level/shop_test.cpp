// Energy-drink cans and roadside shops.
#include <gtest/gtest.h>

#include "level/EnergyCanPicker.h"
#include "level/Sklep.h"
#include "level/SklepCanvas.h"
#include "level_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"

using namespace leveltest;

namespace {

// One scene with a loose can, a drink shop and three vehicle or drink shops that share a single
// panel and question label. Tests call the trigger handlers and buttons directly, without physics,
// and read the results from the store and the scene.
class Shop : public ::testing::Test {
protected:
    void SetUp() override {
        // Can and DrinkShop use the same component and differ in the Sklep flag and in the model
        // they hide. Shop1 to Shop3 differ only in RodzajSklepu. ShopPanel starts inactive, so its
        // activation can be observed.
        ASSERT_TRUE(h.load(scene(
            {object("BoostButton", "", R"("tag":"Boost")"), object("BoostLabel", R"({"type":"Text"})", R"("tag":"BoostText")"),
             object("Body", "", R"("tag":"PlayerCollider")"), object("Stone"), object("CanModel"),
             object("ShopCan", "", R"("active":false)"),
             object("Can",
                    R"({"type":"AudioSource","clip":"can_pickup","playOnAwake":false},{"type":"EnergyCanPicker","Puszka":"CanModel"})"),
             object("DrinkShop", R"({"type":"AudioSource"},{"type":"EnergyCanPicker","Puszka":"ShopCan","Sklep":true})"), label("Question"),
             object("ShopPanel", R"({"type":"SklepCanvas","ShopCanvas":"ShopPanel"})", R"("active":false)"),
             object("Shop1", R"({"type":"Sklep","ShopCanvas":"ShopPanel","ShopText":"Question","RodzajSklepu":1})"),
             object("Shop2", R"({"type":"Sklep","ShopCanvas":"ShopPanel","ShopText":"Question","RodzajSklepu":2})"),
             object("Shop3", R"({"type":"Sklep","ShopCanvas":"ShopPanel","ShopText":"Question","RodzajSklepu":3})")})));
        h.frame();
        can = h.comp<game::EnergyCanPicker>("Can");
        shopCan = h.comp<game::EnergyCanPicker>("DrinkShop");
    }
    // Only the touching object is filled in; the second member stays null.
    engine::TriggerContact contact(const std::string& name) { return {h.obj(name), nullptr}; }
    int boosts() { return h.store().getInt("LiczbaBoostow"); }

    testkit::Harness h;
    game::EnergyCanPicker* can = nullptr;
    game::EnergyCanPicker* shopCan = nullptr;
};

TEST_F(Shop, BuyingADrinkNeedsTenCoins) {
    struct Case {
        int coins, left, boosts;
    };
    // Both store values are set again in each round, so the cases don't build on each other. 10
    // coins are just enough and leave 0, 9 buy nothing and stay 9, and 25 leave 15 with one boost,
    // not two.
    for (Case c : {Case{10, 0, 1}, Case{9, 9, 0}, Case{25, 15, 1}}) {
        h.store().setInt("Coins", c.coins);
        h.store().setInt("LiczbaBoostow", 2);
        shopCan->BuyCan();
        EXPECT_EQ(h.store().getInt("Coins"), c.left) << c.coins;
        EXPECT_EQ(boosts(), 2 + c.boosts) << c.coins;
    }
    // The label follows the last case: 2 boosts plus the one bought for 25 coins.
    EXPECT_EQ(text(h, "BoostLabel"), "3");
}

TEST_F(Shop, ACanGivesOneBoostPerSceneAndVanishesWhenLeft) {
    h.store().setInt("LiczbaBoostow", 1);
    h.obj("BoostButton")->setActive(false);
    // Stone touches first and must count for nothing: the total goes from 1 to 2 through Body
    // alone, and the pickup sound plays once.
    can->onTriggerEnter(contact("Stone"));
    can->onTriggerEnter(contact("Body"));
    EXPECT_EQ(boosts(), 2);
    EXPECT_EQ(text(h, "BoostLabel"), "2");
    EXPECT_TRUE(active(h, "BoostButton"));
    EXPECT_EQ(h.comp<engine::AudioSource>("Can")->playCount(), 1);
    // Stone makes the leave here, and the model still vanishes, so leaving does not depend on the
    // rider's body.
    can->onTriggerLeave(contact("Stone"));
    EXPECT_FALSE(active(h, "CanModel"));
}

TEST_F(Shop, AShopsCanGivesNothingByContact) {
    // The can model starts inactive in the scene. It is switched on here so that the last check
    // sees a real change.
    h.obj("ShopCan")->setActive(true);
    shopCan->onTriggerEnter(contact("Body"));
    EXPECT_EQ(boosts(), 0);
    shopCan->onTriggerLeave(contact("Body"));
    EXPECT_FALSE(active(h, "ShopCan"));
}

TEST_F(Shop, EnteringAShopAsksItsQuestionAndFreezesTheGame) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Shop1", "CHANGE TO BICYCLE."}, {"Shop2", "CHANGE TO GOKART."}, {"Shop3", "ENERGY DRINK"}};
    // Nie() must close the panel and restore the time scale, or the next shop would begin in a
    // frozen game with the panel already open.
    for (size_t i = 0; i < cases.size(); ++i) {
        auto* shop = h.comp<game::Sklep>(cases[i].first);
        shop->onTriggerEnter(contact("Body"));
        EXPECT_TRUE(active(h, "ShopPanel"));
        EXPECT_EQ(text(h, "Question"), cases[i].second);
        EXPECT_EQ(h.engine().time().timeScale, 0);
        EXPECT_EQ(h.store().getInt("RodzajSklepu"), static_cast<int>(i) + 1);
        h.comp<game::SklepCanvas>("ShopPanel")->Nie();
        EXPECT_FALSE(active(h, "ShopPanel"));
        EXPECT_EQ(h.engine().time().timeScale, 1);
    }
}

TEST_F(Shop, ThePanelReadsTheShopKindWhenItBecomesActive) {
    // The kind has to be stored before the activation, since that is when the panel copies it into
    // its field.
    h.store().setInt("RodzajSklepu", 2);
    h.obj("ShopPanel")->setActive(true);
    EXPECT_EQ(h.comp<game::SklepCanvas>("ShopPanel")->RodzajSklepu, 2);
}

TEST_F(Shop, OnlyTheRidersBodyEntersAShop) {
    h.comp<game::Sklep>("Shop1")->onTriggerEnter(contact("Stone"));
    EXPECT_FALSE(active(h, "ShopPanel"));
    EXPECT_EQ(h.engine().time().timeScale, 1);
}

TEST_F(Shop, YesStoresTheVehicleAndStartPointOfAVehicleShopOnly) {
    struct Case {
        int kind, vehicle, start;
    };
    // The 7s are markers that no shop writes. Kind 1 stores vehicle 0 and start 1, and kind 2
    // stores vehicle 1 and start 2, the codes by which Starter picks the bike and the kart with
    // their start points. Kind 3 sells drinks and must leave both 7s alone.
    for (Case c : {Case{1, 0, 1}, Case{2, 1, 2}, Case{3, 7, 7}}) {
        h.store().setInt("NumerPojazdu", 7);
        h.store().setInt("NumerStartera", 7);
        h.store().setInt("RodzajSklepu", c.kind);
        // The panel is not activated in this test, so Tak() has to take the kind from the store at
        // the call.
        h.comp<game::SklepCanvas>("ShopPanel")->Tak();
        EXPECT_EQ(h.store().getInt("NumerPojazdu"), c.vehicle) << c.kind;
        EXPECT_EQ(h.store().getInt("NumerStartera"), c.start) << c.kind;
    }
}

}  // namespace
