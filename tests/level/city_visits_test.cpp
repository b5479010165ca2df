// What the city carries from one visit to the next through the store: gates opened for good, and
// the vehicle and start point chosen at a shop.
#include <gtest/gtest.h>

#include "level/BlokadaBramy.h"
#include "level/Sklep.h"
#include "level_fixture.h"
#include "platform/core/engine.h"

using namespace leveltest;

namespace {

const char* kCity = "Kasmo rowerPoziom5";

// Returns bare JSON fields, without braces, for clockObjects to place in the clock's component.
// Each pass starts with a comma because it follows earlier fields: n = 3 adds Track3Start T3S,
// Track3Finish T3F and Track3Blokada B3. Track 1 gets no barrier.
std::string cityClock() {
    std::string f = R"("Miasto":true,"BlokadaOdejmowaniaMiasto":true,"Minutes":3,"CanvasBlokada":"GatePanel")";
    for (int n = 1; n <= 4; ++n) {
        const std::string s = std::to_string(n);
        f += ",\"Track" + s + "Start\":\"T" + s + "S\",\"Track" + s + "Finish\":\"T" + s + "F\"";
        if (n > 1) f += ",\"Track" + s + "Blokada\":\"B" + s + "\"";
    }
    return f;
}

// The object names here must match the references written by cityClock: T1S to T4F, and B2 to B4.
// GatePanel starts inactive so that seeing it active proves that the trigger opened it. The unlock
// button finds the Timer through the object name Clock, and gate 3 costs 200 coins.
std::string gateScene() {
    std::vector<std::string> o = clockObjects(cityClock());
    o.push_back(object("GuideArrow", "", R"("tag":"Arrow")"));
    for (int n = 1; n <= 4; ++n) {
        o.push_back(object("T" + std::to_string(n) + "S"));
        o.push_back(object("T" + std::to_string(n) + "F"));
        if (n > 1) o.push_back(object("B" + std::to_string(n), R"({"type":"BoxCollider","size":[12,1.5,1]})"));
    }
    o.push_back(object("GatePanel", "", R"("active":false)"));
    o.push_back(label("GateCaption"));
    o.push_back(object("UnlockButton", R"({"type":"Button","onPress":[{"object":"Clock","component":"Timer","method":"Unlock"}]})"));
    o.push_back(object("Gate3",
                       R"({"type":"BoxCollider","isTrigger":true,"size":[12,3,5]},{"type":"BlokadaBramy","BlokadaCanvas":"GatePanel",)"
                       R"("CoinstoUnlock":200,"UnlockButton":"UnlockButton","BlokadaText":"GateCaption","NumerBlokady":3})"));
    o.push_back(object("RiderBody", "", R"("tag":"PlayerCollider")"));
    return scene(o, kCity);
}

// Starts with 250 coins against a price of 200, so the purchase leaves 50 and a second charge
// could not go unnoticed.
TEST(CityVisits, AGateOpenedInOneVisitIsOpenInTheNext) {
    testkit::Harness h;
    FakeServices services{h.engine()};
    h.store().setInt("Coins", 250);
    ASSERT_TRUE(h.load(gateScene(), 5));
    h.frame();
    // The contact is handed to the gate directly, so no body has to be driven into the trigger.
    // RiderBody carries the PlayerCollider tag that the gate looks for.
    h.comp<game::BlokadaBramy>("Gate3")->onTriggerEnter({h.obj("RiderBody"), nullptr});
    ASSERT_TRUE(active(h, "GatePanel"));
    EXPECT_EQ(text(h, "GateCaption"), "TRACK3");
    ASSERT_TRUE(h.press("UnlockButton"));
    h.frame();
    EXPECT_FALSE(active(h, "B3"));
    EXPECT_FALSE(active(h, "GatePanel"));
    EXPECT_EQ(h.store().getInt("Coins"), 50);

    // Next visit, same save: the barrier is gone from the first tick, the others still stand.
    ASSERT_TRUE(h.load(gateScene(), 5));
    h.frame();
    EXPECT_FALSE(active(h, "B3"));
    EXPECT_TRUE(active(h, "B2"));
    EXPECT_TRUE(active(h, "B4"));
    // Restoring an opened gate must not charge for it again, so the balance is still the 50 left
    // by the first visit.
    EXPECT_EQ(h.store().getInt("Coins"), 50);
    EXPECT_EQ(h.store().getInt("BlokadaOtwarta3"), 1);
}

// The 450 coins are chosen so that 250 remain after the first purchase. That would still pay the
// price of 200, so an unchanged balance later shows a refusal and not a lack of money.
TEST(CityVisits, AnOpenGateIsNeverSoldAgain) {
    testkit::Harness h;
    FakeServices services{h.engine()};
    h.store().setInt("Coins", 450);
    ASSERT_TRUE(h.load(gateScene(), 5));
    h.frame();
    auto* gate = h.comp<game::BlokadaBramy>("Gate3");
    gate->onTriggerEnter({h.obj("RiderBody"), nullptr});
    ASSERT_TRUE(h.press("UnlockButton"));
    h.frame();
    ASSERT_EQ(h.store().getInt("Coins"), 250);
    // Leaving first makes the next onTriggerEnter a fresh entry and not a repeat of the one that
    // sold the gate.
    gate->onTriggerLeave({h.obj("RiderBody"), nullptr});

    // Out and back in through the open gate, in this visit and the next.
    for (int visit = 0; visit < 2; ++visit) {
        // The first pass stays in the scene where the gate was bought, and the second loads it
        // anew and so depends on the stored flag alone.
        if (visit) {
            ASSERT_TRUE(h.load(gateScene(), 5));
        }
        h.frame();
        // Fetched again on each pass, since a load replaces the scene and a pointer from before it
        // would no longer be valid.
        gate = h.comp<game::BlokadaBramy>("Gate3");
        gate->onTriggerEnter({h.obj("RiderBody"), nullptr});
        EXPECT_FALSE(active(h, "GatePanel"));
        ASSERT_TRUE(h.press("UnlockButton"));  // a press that still reaches the button pays nothing
        h.frame();
        gate->onTriggerLeave({h.obj("RiderBody"), nullptr});
        EXPECT_EQ(h.store().getInt("Coins"), 250);
    }
}

// Three vehicles at the main start, the two vehicle shops with their start points and rig poses.
std::string shopScene() {
    // Kinematic bodies are not pulled down by gravity, so the exact position comparisons in the
    // test see what the scripts set.
    const std::string body = R"({"type":"RigidBody","isKinematic":true})";
    // Each start point and each shop pose has its own coordinates, so an equal position tells
    // which one was applied. The goat stands 2 m beside the main start, which makes any move of it
    // visible, even one to MainStart.
    std::vector<std::string> o = {
        object("Chase", "", R"("active":false)"),
        object("Hint"),
        object("Hint1"),
        object("Hurry"),
        object("Rig", "", R"("position":[0,10,-20])"),
        object("PoseStart", "", R"("position":[0,10,-20])"),
        object("PoseBike", "", R"("position":[150,10,40])"),
        object("PoseKart", "", R"("position":[50,10,140],"rotation":[20,0,0])"),
        object("MainStart", "", R"("position":[0,0.3,0],"rotation":[0,90,0])"),
        object("BikeStart", "", R"("position":[150,0.3,66])"),
        object("KartStart", "", R"("position":[50,0.3,166],"rotation":[0,180,0])"),
        object("Bike", body, R"("tag":"Player","position":[0,0.3,0],"rotation":[0,90,0])"),
        object("Kart", body, R"("tag":"Player","position":[0,0.3,0],"rotation":[0,90,0])"),
        object("Goat", body, R"("tag":"Player","position":[2,0.3,0],"rotation":[0,90,0])"),
        object("Starter", R"({"type":"Starter","starterek":"Hint","starterek1":"Hint1","kamerka":"Chase","gogo":"Hurry",)"
                          R"("Pojazd1":"Bike","Pojazd2":"Kart","Pojazd3":"Goat","Najazdowka":"Rig","PozycjaNajazdowkiStart":"PoseStart",)"
                          R"("PozycjaNajazdowkiGokart":"PoseKart","PozycjaNajazdowkiRower":"PoseBike","GlownyStarter":"MainStart",)"
                          R"("SklepGokardStarter":"KartStart","SklepRowerStarter":"BikeStart"})"),
        object("ShopPanel", R"({"type":"SklepCanvas","ShopCanvas":"ShopPanel"})", R"("active":false)"),
        label("ShopText"),
        object("Yes", R"({"type":"Button","onPress":[{"object":"ShopPanel","component":"SklepCanvas","method":"Tak"}]})"),
        object(
            "KartShop",
            R"({"type":"BoxCollider","isTrigger":true},{"type":"Sklep","ShopCanvas":"ShopPanel","ShopText":"ShopText","RodzajSklepu":2})"),
        object("RiderBody", "", R"("tag":"PlayerCollider")"),
    };
    return scene(o, kCity);
}

// Plays three visits on one store: the choice made at the shop, the visit that applies it, and one
// with the goat chosen while the shop's start is still stored.
TEST(CityVisits, AShopsVehicleStartsAtTheShopNextVisitAndTheGoatIsNeverMoved) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(shopScene(), 5));
    h.frame();
    ASSERT_TRUE(active(h, "Bike"));
    h.comp<game::Sklep>("KartShop")->onTriggerEnter({h.obj("RiderBody"), nullptr});
    EXPECT_EQ(text(h, "ShopText"), "CHANGE TO GOKART.");
    EXPECT_EQ(h.engine().time().timeScale, 0);
    h.frame();
    ASSERT_TRUE(h.press("Yes"));
    h.frame();
    // Stored, not applied: this visit rides on with the bicycle where it is.
    EXPECT_EQ(h.store().getInt("NumerPojazdu"), 1);
    EXPECT_EQ(h.store().getInt("NumerStartera"), 2);
    EXPECT_TRUE(active(h, "Bike"));
    EXPECT_FALSE(active(h, "Kart"));

    // The shop set the time scale to 0, and it belongs to the engine and not to the scene. It is
    // put back by hand so that the next visit runs on a moving clock.
    h.engine().time().timeScale = 1;
    ASSERT_TRUE(h.load(shopScene(), 5));
    h.frame();
    // The stored vehicle counts from zero: 0 is Bike, 1 is Kart and 2 is Goat. Start 2 is the kart
    // shop, so Kart goes from (0, 0.3, 0) to (50, 0.3, 166) and the rig to (50, 10, 140).
    EXPECT_TRUE(active(h, "Kart"));
    EXPECT_FALSE(active(h, "Bike"));
    EXPECT_EQ(h.obj("Kart")->position(), h.obj("KartStart")->position());
    EXPECT_EQ(h.obj("Rig")->position(), h.obj("PoseKart")->position());
    EXPECT_EQ(h.obj("Goat")->position(), engine::Vec3(2, 0.3f, 0));

    // The goat chosen in the garage: it stays at the main start while the rig and the others go to the shop.
    h.store().setInt("NumerPojazdu", 2);
    ASSERT_TRUE(h.load(shopScene(), 5));
    h.frame();
    EXPECT_TRUE(active(h, "Goat"));
    EXPECT_EQ(h.obj("Goat")->position(), engine::Vec3(2, 0.3f, 0));
    // Bike is moved to the shop although it is not the vehicle being ridden, so the goat's
    // exception hangs on the goat itself and not on which vehicle is active.
    EXPECT_EQ(h.obj("Bike")->position(), h.obj("KartStart")->position());
    EXPECT_EQ(h.obj("Rig")->position(), h.obj("PoseKart")->position());
}

}  // namespace
