// What the menu writes when its scene starts, and the two small components that carry the
// menu's choices into every level.
#include <gtest/gtest.h>

#include "menu/MuzykaKontroler.h"
#include "menu/Teksturator.h"
#include "menu/menu_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/core/settings_store.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace menutest;

namespace {

// Turns the store into a sorted map, so it can be compared as a whole whatever order the store
// lists its items in.
std::map<std::string, int> intKeys(engine::SettingsStore& s) {
    std::map<std::string, int> out;
    for (const auto& it : s.items()) out[it.key] = it.i;
    return out;
}

}  // namespace

TEST(MenuStart, FreshStoreGetsFirstRunValuesAndVisitResets) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    // The comparison is exact: a start that wrote one key more, such as Coins with 0, would fail.
    // The labels below still read "0" for keys that were never written.
    const std::map<std::string, int> expected{{"TopSpeed", 76},        {"Traction", 1},   {"FirstTime", 1},
                                              {"Licznikdoreklamy", 0}, {"ExtraReset", 0}, {"FreeTime", 0}};
    EXPECT_EQ(intKeys(h.store()), expected);
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), "0");
    EXPECT_EQ(h.comp<engine::Text>("Puszki")->text(), "0");
    EXPECT_TRUE(active(h, "GetCoins"));
    EXPECT_FALSE(active(h, "UnlockButton"));
}

TEST(MenuStart, LaterVisitKeepsUpgradesAndClearsThePerRideBuys) {
    testkit::Harness h;
    auto& s = h.store();
    // Any value but zero marks a later visit. The 2 also shows that the start doesn't put the key
    // back to 1.
    s.setInt("FirstTime", 2);
    s.setInt("TopSpeed", 82);
    s.setInt("Traction", 3);
    // The next three keys last for one visit and must fall to 0. Drinks, coins and upgrades have
    // to survive, so all of them start with values that a reset would change.
    s.setInt("Licznikdoreklamy", 4);
    s.setInt("ExtraReset", 2);
    s.setInt("FreeTime", 30);
    s.setInt("LiczbaBoostow", 7);
    s.setInt("Coins", 123);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    EXPECT_EQ(s.getInt("FirstTime"), 2);
    EXPECT_EQ(s.getInt("TopSpeed"), 82);
    EXPECT_EQ(s.getInt("Traction"), 3);
    EXPECT_EQ(s.getInt("Licznikdoreklamy"), 0);
    EXPECT_EQ(s.getInt("ExtraReset"), 0);
    EXPECT_EQ(s.getInt("FreeTime"), 0);
    EXPECT_EQ(menuOf(h)->TopSpeed, 82);
    // 82 and 3 are past the limits of 80 and 2, so neither upgrade is offered again.
    EXPECT_FALSE(active(h, "TopSpeedUp"));
    EXPECT_FALSE(active(h, "TractionUp"));
    EXPECT_EQ(h.comp<engine::Text>("Puszki")->text(), "7");
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), "123");
}

TEST(MenuStart, StoredVehicleAndMusicPickTheStage) {
    testkit::Harness h;
    // Index 1 is the second vehicle, Pojazd2. For Muzyka a stored 1 means off, which hides the
    // music object in the menu.
    h.store().setInt("NumerPojazdu", 1);
    h.store().setInt("Muzyka", 1);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    EXPECT_FALSE(active(h, "Pojazd1"));
    EXPECT_TRUE(active(h, "Pojazd2"));
    EXPECT_FALSE(active(h, "Pojazd3"));
    EXPECT_FALSE(active(h, "Muzyka"));
}

TEST(MenuStart, CameraGlidesToTheGarageAtSpeedPerFrame) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "PartsShopActivate");
    EXPECT_FALSE(active(h, "StartButon"));
    h.frame();  // this frame still aims at the menu view; the next one moves
    EXPECT_NEAR(glm::length(h.obj("Kamera")->position()), 0.0f, 1e-5);
    h.frame();
    EXPECT_NEAR(glm::length(h.obj("Kamera")->position()), 0.5f, 1e-5);
    // The remaining 4.5 units take nine frames at 0.5. Running twenty also shows that the camera
    // stops at the target and doesn't swing past it.
    h.frame(20);
    EXPECT_NEAR(glm::length(h.obj("Kamera")->position() - engine::Vec3(3, 0, 4)), 0.0f, 1e-5);
    call(h, "PartsShopDeActivate");
    // Read without a frame in between, so the handler itself brings the button back while the
    // camera is still at the garage.
    EXPECT_TRUE(active(h, "StartButon"));
}

TEST(MenuStart, SettingsButtonsWriteTheKeysAndSwapTints) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    // The chosen button of a pair is white and the other grey. The handlers change the tints at
    // once, so no frame is needed before reading them.
    auto tintOf = [&](const char* n) { return h.comp<engine::Image>(n)->color(); };
    call(h, "MusicOff");
    EXPECT_EQ(h.store().getInt("Muzyka"), 1);
    EXPECT_FALSE(active(h, "Muzyka"));
    EXPECT_EQ(tintOf("MuzykaOnButton"), engine::Color::grey());
    EXPECT_EQ(tintOf("MuzykaOffButton"), engine::Color::white());
    call(h, "MusicOn");
    EXPECT_EQ(h.store().getInt("Muzyka"), 0);
    EXPECT_TRUE(active(h, "Muzyka"));
    EXPECT_EQ(tintOf("MuzykaOnButton"), engine::Color::white());
    call(h, "ArrowOn");
    EXPECT_EQ(h.store().getInt("TypSterowania"), 1);
    EXPECT_EQ(tintOf("TiltOnButton"), engine::Color::grey());
    EXPECT_EQ(tintOf("ArrowOnButton"), engine::Color::white());
    call(h, "TiltOn");
    EXPECT_EQ(h.store().getInt("TypSterowania"), 0);
    EXPECT_EQ(tintOf("TiltOnButton"), engine::Color::white());
}

// Both settings use 0 for the choice that holds in a fresh store: music on and tilt steering. 1
// stands for music off and arrows.
struct StoredSettingsCase {
    int muzyka, sterowanie;
};
class StoredSettingsCases : public ::testing::TestWithParam<StoredSettingsCase> {};

// A restart opens the popup on the stored choices, whatever tints the scene was built with.
TEST_P(StoredSettingsCases, PopupShowsTheStoredChoicesAfterARestart) {
    const auto c = GetParam();
    testkit::Harness h;
    // Values stored before loading are what a restart amounts to: no button handler has run, so
    // the tints must come from the store.
    h.store().setInt("Muzyka", c.muzyka);
    h.store().setInt("TypSterowania", c.sterowanie);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame();
    call(h, "SettingsActivate");
    auto tintOf = [&](const char* n) { return h.comp<engine::Image>(n)->color(); };
    const auto w = engine::Color::white(), g = engine::Color::grey();
    EXPECT_EQ(tintOf("MuzykaOnButton"), c.muzyka == 0 ? w : g);
    EXPECT_EQ(tintOf("MuzykaOffButton"), c.muzyka == 1 ? w : g);
    EXPECT_EQ(tintOf("TiltOnButton"), c.sterowanie == 0 ? w : g);
    EXPECT_EQ(tintOf("ArrowOnButton"), c.sterowanie == 1 ? w : g);
}
// Covers all four combinations. The two mixed ones fail if one setting drives the other's buttons.
INSTANTIATE_TEST_SUITE_P(Stored, StoredSettingsCases,
                         ::testing::Values(StoredSettingsCase{0, 0}, StoredSettingsCase{1, 1}, StoredSettingsCase{1, 0},
                                           StoredSettingsCase{0, 1}));

// ---- Teksturator ---------------------------------------------------------------------------

namespace {

// A level with just the rider and the component that dresses it. The rider begins with body0 and
// helmet0, so a case with higher indices passes only if the textures are really replaced.
std::string levelRider() {
    return R"({"name":"L","objects":[
      {"name":"Rider","components":[{"type":"SkinnedMeshRenderer","primitive":"capsule","textures":["body0","helmet0"]}]},
      {"name":"Dresser","components":[{"type":"Teksturator","Postac":"Rider",
        "textures":["helmet0","helmet1","helmet2","helmet3","helmet4","helmet5"],"Bodytextures":["body0","body1","body2","body3"]}]}]})";
}

// Two stored indices and the texture names they should lead to.
struct Dress {
    int helmet, body;
    const char* helmetTex;
    const char* bodyTex;
};

}  // namespace

class TeksturatorCases : public ::testing::TestWithParam<Dress> {};

TEST_P(TeksturatorCases, DressesTheRiderFromTheStore) {
    const Dress d = GetParam();
    testkit::Harness h;
    h.store().setInt("Helmet", d.helmet);
    h.store().setInt("Body", d.body);
    ASSERT_TRUE(h.load(levelRider()));
    // No frame runs between loading and this check, so the outfit must be on by the time load
    // returns.
    const auto& mats = h.comp<engine::SkinnedMeshRenderer>("Rider")->materials();
    ASSERT_EQ(mats.size(), 2u);
    EXPECT_EQ(mats[1].mainTexture.name, d.helmetTex);
    EXPECT_EQ(mats[0].mainTexture.name, d.bodyTex);
}

// Index 9 ends at helmet 5 and index 17 at body 3, the last entries of their lists; negative
// values end at 0.
INSTANTIATE_TEST_SUITE_P(Indices, TeksturatorCases,
                         ::testing::Values(Dress{5, 3, "helmet5", "body3"}, Dress{2, 1, "helmet2", "body1"},
                                           // A store edited from outside: beyond the lists, clamped.
                                           Dress{9, 17, "helmet5", "body3"}, Dress{-4, -1, "helmet0", "body0"}));

// The rider prefab is several parts (torso, head, arms, legs): each wears the outfit and the helmet.
TEST(Teksturator, DressesEveryPartOfTheRiderModel) {
    testkit::Harness h;
    h.store().setInt("Helmet", 3);
    h.store().setInt("Body", 2);
    ASSERT_TRUE(h.load(R"({"name":"L","objects":[{"prefab":"rider","name":"Rider"},
      {"name":"Dresser","components":[{"type":"Teksturator","Postac":"Rider",
        "textures":["helmet0","helmet1","helmet2","helmet3","helmet4","helmet5"],"Bodytextures":["body0","body1","body2","body3"]}]}]})"));
    int parts = 0;
    // These names must match the parts of the prefab, or the lookup fails for the part named in
    // the message.
    for (const char* part : {"Tulow", "Glowa", "RamieL", "PrzedramieP", "UdoL", "GolenP"}) {
        // The parts carry plain mesh renderers, not the skinned one of the other scenes, so this
        // also shows that both kinds get dressed.
        auto* r = h.comp<engine::MeshRenderer>(part);
        ASSERT_TRUE(r) << part;
        ASSERT_GE(r->materials().size(), 2u) << part;
        EXPECT_EQ(r->materials()[0].mainTexture.name, "body2") << part;
        EXPECT_EQ(r->materials()[1].mainTexture.name, "helmet3") << part;
        ++parts;
    }
    EXPECT_EQ(parts, 6);
}

TEST(MenuPreview, StoredIndicesBeyondTheListsAreClampedToo) {
    testkit::Harness h;
    // 40 and 7 lie beyond the six helmets and four bodies, so the preview should settle on the
    // last entry of each list.
    h.store().setInt("Helmet", 40);
    h.store().setInt("Body", 7);
    ASSERT_TRUE(h.load(menuScene()));
    h.frame(2);
    const auto& mats = h.comp<engine::SkinnedMeshRenderer>("Rider")->materials();
    EXPECT_EQ(mats[1].mainTexture.name, "helmet5");
    EXPECT_EQ(mats[0].mainTexture.name, "body3");
    EXPECT_EQ(h.comp<engine::Text>("Cointext")->text(), "0");  // the rest of the frame still ran
}

// ---- MuzykaKontroler -----------------------------------------------------------------------

class MuzykaCases : public ::testing::TestWithParam<std::pair<int, bool>> {};

TEST_P(MuzykaCases, FollowsTheStoredSetting) {
    const auto [setting, sceneEnabled] = GetParam();
    testkit::Harness h;
    h.store().setInt("Muzyka", setting);
    // The source's starting state is part of the case, so the test can tell a setting that
    // switches it from one that leaves it alone.
    ASSERT_TRUE(h.load(std::string(R"({"name":"L","objects":[{"name":"Music","components":[
        {"type":"AudioSource","clip":"music","loop":true,"enabled":)") +
                       (sceneEnabled ? "true" : "false") + R"(},{"type":"MuzykaKontroler"}]}]})"));
    h.frame();
    auto* src = h.comp<engine::AudioSource>("Music");
    // 0 turns the source on and 1 turns it off, whatever the scene says. Any other value keeps the
    // scene's own state.
    const bool expected = setting == 0 ? true : setting == 1 ? false : sceneEnabled;
    EXPECT_EQ(src->enabled(), expected);
    // Here the audio component is switched and the object stays active, unlike in the menu, where
    // the whole Muzyka object is hidden.
    EXPECT_TRUE(h.obj("Music")->activeSelf());
}

// The cases for 0 and 1 start in the opposite state, so doing nothing would fail them. The value 2
// runs from both states, since one alone couldn't prove that the source was left as it was.
INSTANTIATE_TEST_SUITE_P(Settings, MuzykaCases,
                         ::testing::Values(std::pair{0, false}, std::pair{1, true}, std::pair{2, true}, std::pair{2, false}));
