// The menu's scene start, its per-frame display, the layout and settings buttons and the
// not-enough-coins messages. Garage, levels, ads and services handlers have files of their own.
#include "menu/MenuGlowne.h"

#include "menu/rider_look.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/core/settings_store.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "progress/keys.h"

namespace game {

namespace k = progress::key;

namespace {

// Shows one of the three vehicle models: 0 is Pojazd1, 1 is Pojazd2 and 2 is Pojazd3. A number
// outside that range returns early and leaves the models as they were, rather than hiding all
// three.
void showVehicle(MenuGlowne& m, int n) {
    if (n < 0 || n > 2) return;
    m.Pojazd3->setActive(n == 2);
    m.Pojazd2->setActive(n == 1);
    m.Pojazd1->setActive(n == 0);
}

// Tries the image on the button itself first, then one among its children, so both button layouts
// work. With neither, it throws and names the button. The handle must be set, since it is
// dereferenced at once.
void tint(const engine::ObjRef& button, const engine::Color& c) {
    engine::Image* img = button->getComponent<engine::Image>();
    if (!img) img = button->getComponentInChildren<engine::Image>();
    if (!img) throw engine::MissingReference("settings button '" + button->name() + "' has no image to tint");
    img->setColor(c);
}

}  // namespace

// Reads the save into members, puts the scene into its opening state, then brings up the ads and
// the settings tints. The defaults of 0 let an empty save through: vehicle 0, helmet and body 0,
// music on.
void MenuGlowne::onStart() {
    auto& s = store();
    teksurakask = s.getInt(k::Helmet, 0);
    teksturabody = s.getInt(k::Body, 0);

    UnlockButton->setActive(false);
    GetCoins->setActive(false);

    NumerPojazdu = s.getInt(k::NumerPojazdu, 0);
    showVehicle(*this, NumerPojazdu);

    Muzyka = s.getInt(k::Muzyka, 0);
    if (Muzyka == 0) MuzykaSource->setActive(true);
    else if (Muzyka == 1) MuzykaSource->setActive(false);

    // FirstTime at 0, or absent, marks a save not yet set up. That branch leaves TopSpeed and
    // Traction at their scene values for the moment; onFrame reads both from the store anyway.
    if (s.getInt(k::FirstTime, 0) == 0) {
        progress::applyFirstRun(s);
    } else {
        TopSpeed = s.getInt(k::TopSpeed, 0);
        Traction = s.getInt(k::Traction, 0);
    }

    NumerPozycji = 1;
    engine().screen().setNeverSleep(true);

    s.setInt(k::Licznikdoreklamy, 0);

    Level1->setActive(true);
    Level2->setActive(false);
    Level3->setActive(false);
    Level4->setActive(false);
    Level5->setActive(false);
    // Back from a ride the cards show the level just ridden, not level 1 again.
    numerpoziomu = 1;
    // Only 1 to 5 is accepted: a stored 3 gives 3, while 6, or the default 0 when nothing is
    // stored, keeps the 1 set just above.
    if (const int last = s.getInt(k::OstatniPoziom, 0); last >= 1 && last <= 5) numerpoziomu = last;

    sound = engine::Ref<engine::AudioSource>(object().getComponent<engine::AudioSource>());

    if (Notenoughcoin) Notenoughcoin->setActive(false);
    if (Notenoughcoin2) Notenoughcoin2->setActive(false);

    s.setInt(k::ExtraReset, 0);
    s.setInt(k::FreeTime, 0);

    LiczbaBoostow = s.getInt(k::LiczbaBoostow, 0);
    // The label is found by tag, which replaces the scene field, so the scene must hold an object
    // with that tag and a Text on it. The number is written once here; onFrame does not refresh
    // it.
    BoostText = findWithTag("BoostText");
    IloscPuszek = engine::Ref<engine::Text>(BoostText->getComponent<engine::Text>());
    IloscPuszek->setText(std::to_string(LiczbaBoostow));

    InitializeSdk();
    SetDelegates();

    GetCoins->setActive(true);
    showStoredSettings();
}

// Finds the rider by tag again on each call and dresses it from the two index members, not from
// the store. As onFrame calls it first, a handler that only changes teksurakask or teksturabody
// shows the new look by the next frame.
void MenuGlowne::dressPreview() {
    Postac = findWithTag("postac");
    dressRider(*Postac, textures, Bodytextures, teksurakask, teksturabody);
}

// The display is polled: upgrades and balance are read from the store afresh every frame, so a
// handler need only write the store for the screen to follow. Coins is therefore a copy as old as
// the frame, fit for display; purchases go through affords instead.
void MenuGlowne::onFrame() {
    auto& s = store();
    dressPreview();

    TopSpeed = s.getInt(k::TopSpeed, 0);
    Traction = s.getInt(k::Traction, 0);
    // The buttons go at a stored TopSpeed of 80 or a Traction of 2, and nothing in this method
    // brings them back. Hiding comes before the two Max lines, which show the opposite of the
    // button's state, so at 80 the button vanishes and TopSpeedMax appears in the same frame.
    if (TopSpeed >= 80) TopSpeedUp->setActive(false);
    if (Traction > 1) TractionUp->setActive(false);
    // The bought level takes the button's place, never lies under it.
    if (TopSpeedMax) TopSpeedMax->setActive(!TopSpeedUp->activeSelf());
    if (TractionMax) TractionMax->setActive(!TractionUp->activeSelf());

    // A fixed step per frame, not per second: the glide is part of the menu's feel.
    if (NumerPozycji == 1) Camera->setPosition(engine::moveTowards(Camera->position(), Menucamera, speed));
    else if (NumerPozycji == 2) Camera->setPosition(engine::moveTowards(Camera->position(), Shopcamera, speed));

    // Follows the garage panel, so opening or closing it is enough to send the camera. As this is
    // set after the move above, the camera sets off on the following frame. With speed 0.5, a gap
    // of 3 units takes 6 frames.
    NumerPozycji = PartsShop->activeSelf() ? 2 : 1;

    Coins = s.getInt(k::Coins, 0);
    Coinpoints = s.getInt(k::Coinpoints, 0);
    Cointext->setText(std::to_string(Coins));

    levelCards();

    // Applied every frame, so a handler that changes NumerPojazdu needs no call to showVehicle. A
    // number outside 0 to 2 matches no branch and keeps the models as they are.
    if (NumerPojazdu == 2) {
        Pojazd3->setActive(true);
        Pojazd2->setActive(false);
        Pojazd1->setActive(false);
    } else if (NumerPojazdu == 1) {
        Pojazd3->setActive(false);
        Pojazd2->setActive(true);
        Pojazd1->setActive(false);
    } else if (NumerPojazdu == 0) {
        Pojazd3->setActive(false);
        Pojazd2->setActive(false);
        Pojazd1->setActive(true);
    }
}

// Opening the panel also moves the camera, since onFrame reads its active state. The ten objects
// hidden here are the ones PartsShopDeActivate shows again: a change to one list belongs in the
// other too, or an item stays hidden after the garage closes.
void MenuGlowne::PartsShopActivate() {
    PartsShop->setActive(true);
    for (engine::ObjRef* o :
         {&Logo, &Pasekgorny, &Awards, &Ranking, &Poziomy, &StartButon, &Quit, &GetCoins, &PartsButton, &SettingsButton})
        (*o)->setActive(false);
    // The locked card's message belongs to the cards, which the garage hides.
    stopSequence("LockedLevel");
    if (LockedLevel) LockedLevel->setActive(false);
}

void MenuGlowne::PartsShopDeActivate() {
    PartsShop->setActive(false);
    for (engine::ObjRef* o :
         {&Logo, &Pasekgorny, &Awards, &Ranking, &Poziomy, &StartButon, &Quit, &GetCoins, &PartsButton, &SettingsButton})
        (*o)->setActive(true);
}

// The popup opens on what the save holds, not on the tints the scene was built with, so a
// restart with music off and arrows shows OFF and ARROWS. A value the game never writes
// leaves that pair as it stands.
void MenuGlowne::showStoredSettings() {
    // Read from the store rather than from Muzyka, which MusicOn and MusicOff leave unchanged.
    const int music = store().getInt(k::Muzyka, 0);
    if (music == 0 || music == 1) {
        tint(MuzykaOnButton, music == 0 ? engine::Color::white() : engine::Color::grey());
        tint(MuzykaOffButton, music == 1 ? engine::Color::white() : engine::Color::grey());
    }
    const int steering = store().getInt(k::TypSterowania, 0);
    if (steering == 0 || steering == 1) {
        tint(TiltOnButton, steering == 0 ? engine::Color::white() : engine::Color::grey());
        tint(ArrowOnButton, steering == 1 ? engine::Color::white() : engine::Color::grey());
    }
}

void MenuGlowne::SettingsActivate() {
    showStoredSettings();
    SettingsPopup->setActive(true);
}
void MenuGlowne::SettingsDeActivate() { SettingsPopup->setActive(false); }

void MenuGlowne::MusicOn() {
    MuzykaSource->setActive(true);
    store().setInt(k::Muzyka, 0);
    tint(MuzykaOnButton, engine::Color::white());
    tint(MuzykaOffButton, engine::Color::grey());
}

void MenuGlowne::MusicOff() {
    MuzykaSource->setActive(false);
    store().setInt(k::Muzyka, 1);
    tint(MuzykaOnButton, engine::Color::grey());
    tint(MuzykaOffButton, engine::Color::white());
}

// Steering changes nothing on the menu's own screen but the highlight, so this only saves the
// choice, 0 for tilt and 1 for arrows, and retints the pair. A missing key reads as 0, which makes
// tilt the default.
void MenuGlowne::TiltOn() {
    store().setInt(k::TypSterowania, 0);
    tint(TiltOnButton, engine::Color::white());
    tint(ArrowOnButton, engine::Color::grey());
}

void MenuGlowne::ArrowOn() {
    store().setInt(k::TypSterowania, 1);
    tint(TiltOnButton, engine::Color::grey());
    tint(ArrowOnButton, engine::Color::white());
}

void MenuGlowne::F_QuitGame() { engine().quit(); }

// Clip and source are both optional: with either missing, the caller goes on without a sound.
void MenuGlowne::playClip(const engine::ClipRef& clip) {
    if (!clip.empty() && sound) sound->playOneShot(clip, 0.7f);
}

// The name must be one that describe registers as a sequence. Messages are cleared before the
// start, not after it, because hideMessages stops the very sequences started here.
void MenuGlowne::notEnough(const char* sequence) {
    playClip(notenough);
    hideMessages();
    startSequence(sequence);
}

// One message at a time: the level card's and the garage's share their places on the screen.
void MenuGlowne::hideMessages() {
    // Sequences are stopped before their messages are hidden. Otherwise an old two-second wait
    // would run on: a second press 1.5 seconds after the first would lose its message after half a
    // second.
    for (const char* name : {"Notcoin", "Notcoin2", "Notcoin3", "LockedLevel"}) stopSequence(name);
    // Hiding is still needed here, because a stopped sequence never reaches its own hiding step.
    for (engine::ObjRef* m : {&Notenoughcoin, &Notenoughcoin2, &Notenoughcoin3, &LockedLevel})
        if (*m) (*m)->setActive(false);
}

// Two presses within one frame both find the frame's copy of the balance unspent: every
// purchase judges the stored balance instead, as it stands when the handler runs.
bool MenuGlowne::affords(int price) {
    // A balance equal to the price is enough: with 500 stored, a price of 500 passes and 501
    // fails. Nothing is reserved, so pay has to follow in the same handler for the answer to hold.
    Coins = store().getInt(k::Coins, 0);
    return Coins >= price;
}

// Makes no check of its own, so the caller asks affords first. The second read keeps Coins equal
// to the store for code that runs before the next onFrame.
void MenuGlowne::pay(int price) {
    progress::payCoins(store(), price);
    Coins = store().getInt(k::Coins, 0);
}

// The handle is taken by value, so the coroutine keeps its own copy across the wait. The message
// may be gone after those two seconds, hence the second check before hiding it.
engine::Sequence MenuGlowne::showNotEnough(engine::ObjRef message) {
    if (message) message->setActive(true);
    co_await engine::waitSeconds(2);
    if (message) message->setActive(false);
}

engine::Sequence MenuGlowne::Notcoin() { return showNotEnough(Notenoughcoin); }
engine::Sequence MenuGlowne::Notcoin2() { return showNotEnough(Notenoughcoin2); }
engine::Sequence MenuGlowne::Notcoin3() { return showNotEnough(Notenoughcoin3); }

// A table of the scene fields and handlers, one line each: long, and read best whole.
// NOLINTNEXTLINE(readability-function-size)
void MenuGlowne::describe(engine::TypeBuilder<MenuGlowne>& b) {
    using M = MenuGlowne;
    // Each name is paired with its member by hand, so renaming a member leaves the scene name
    // alone. Some values bound here are replaced in onStart, among them sound, BoostText and
    // NumerPojazdu.
    b.field("HelmetCost", &M::HelmetCost)
        .field("BodyCost", &M::BodyCost)
        .field("TopSpeedCost", &M::TopSpeedCost)
        .field("TractionCost", &M::TractionCost)
        .field("Energycost", &M::Energycost)
        .field("FreeTimecost", &M::FreeTimecost)
        .field("FreeTime", &M::FreeTime)
        .field("ExtraResetcost", &M::ExtraResetcost)
        .field("ExtraResetadd", &M::ExtraResetadd)
        .field("textures", &M::textures)
        .field("Bodytextures", &M::Bodytextures)
        .field("teksurakask", &M::teksurakask)
        .field("teksturabody", &M::teksturabody)
        .field("Postac", &M::Postac)
        .field("SelectHelmet", &M::SelectHelmet)
        .field("SelectBody", &M::SelectBody)
        .field("NumerPojazdu", &M::NumerPojazdu)
        .field("Pojazd1", &M::Pojazd1)
        .field("Pojazd2", &M::Pojazd2)
        .field("Pojazd3", &M::Pojazd3)
        .field("Goatunlocked", &M::Goatunlocked)
        .field("UnlockButton", &M::UnlockButton)
        .field("TopSpeed", &M::TopSpeed)
        .field("Traction", &M::Traction)
        .field("TopSpeedUp", &M::TopSpeedUp)
        .field("TractionUp", &M::TractionUp)
        .field("TopSpeedMax", &M::TopSpeedMax)
        .field("TractionMax", &M::TractionMax)
        .field("LiczbaBoostow", &M::LiczbaBoostow)
        .field("BoostText", &M::BoostText)
        .field("IloscPuszek", &M::IloscPuszek)
        .field("TimeBuy", &M::TimeBuy)
        .field("TimeBuySold", &M::TimeBuySold)
        .field("ResetBuy", &M::ResetBuy)
        .field("ResetuySold", &M::ResetuySold)
        .field("ResetText", &M::ResetText)
        .field("Coins", &M::Coins)
        .field("Coinpoints", &M::Coinpoints)
        .field("Cointext", &M::Cointext)
        .field("Notenoughcoin", &M::Notenoughcoin)
        .field("Notenoughcoin2", &M::Notenoughcoin2)
        .field("Notenoughcoin3", &M::Notenoughcoin3)
        .field("bought", &M::bought)
        .field("notenough", &M::notenough)
        .field("sound", &M::sound)
        .field("PartsShop", &M::PartsShop)
        .field("Logo", &M::Logo)
        .field("Pasekgorny", &M::Pasekgorny)
        .field("Awards", &M::Awards)
        .field("Ranking", &M::Ranking)
        .field("Poziomy", &M::Poziomy)
        .field("StartButon", &M::StartButon)
        .field("Quit", &M::Quit)
        .field("GetCoins", &M::GetCoins)
        .field("PartsButton", &M::PartsButton)
        .field("SettingsButton", &M::SettingsButton)
        .field("SettingsPopup", &M::SettingsPopup)
        .field("Camera", &M::Camera)
        .field("Menucamera", &M::Menucamera)
        .field("Shopcamera", &M::Shopcamera)
        .field("speed", &M::speed)
        .field("NumerPozycji", &M::NumerPozycji)
        .field("Muzyka", &M::Muzyka)
        .field("MuzykaSource", &M::MuzykaSource)
        .field("MuzykaOnButton", &M::MuzykaOnButton)
        .field("MuzykaOffButton", &M::MuzykaOffButton)
        .field("TiltOnButton", &M::TiltOnButton)
        .field("ArrowOnButton", &M::ArrowOnButton)
        .field("Level1", &M::Level1)
        .field("Level2", &M::Level2)
        .field("Level3", &M::Level3)
        .field("Level4", &M::Level4)
        .field("Level5", &M::Level5)
        .field("numerpoziomu", &M::numerpoziomu)
        .field("level2cost", &M::level2cost)
        .field("level3cost", &M::level3cost)
        .field("level4cost", &M::level4cost)
        .field("level5cost", &M::level5cost)
        .field("Level2obj", &M::Level2obj)
        .field("Level3obj", &M::Level3obj)
        .field("Level4obj", &M::Level4obj)
        .field("Level5obj", &M::Level5obj)
        .field("Level2objbuy", &M::Level2objbuy)
        .field("Level3objbuy", &M::Level3objbuy)
        .field("Level4objbuy", &M::Level4objbuy)
        .field("Level5objbuy", &M::Level5objbuy)
        .field("Loading_Screen", &M::Loading_Screen)
        .field("LockedLevel", &M::LockedLevel)
        .field("LockedLevelText", &M::LockedLevelText)
        .field("LoadingText", &M::LoadingText)
        .field("coinrewarded", &M::coinrewarded)
        .field("zniknijguzik", &M::zniknijguzik);
    // These handlers share one signature, no arguments and no result, so a single loop can
    // register them all. A new button method needs a line here to be reachable by name.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, void (M::*)()>>{
             {"PartsShopActivate", &M::PartsShopActivate},
             {"PartsShopDeActivate", &M::PartsShopDeActivate},
             {"SettingsActivate", &M::SettingsActivate},
             {"SettingsDeActivate", &M::SettingsDeActivate},
             {"MusicOn", &M::MusicOn},
             {"MusicOff", &M::MusicOff},
             {"TiltOn", &M::TiltOn},
             {"ArrowOn", &M::ArrowOn},
             {"F_QuitGame", &M::F_QuitGame},
             {"NastepnyKask", &M::NastepnyKask},
             {"PoprzedniKask", &M::PoprzedniKask},
             {"NastepnyBody", &M::NastepnyBody},
             {"PoprzedniBody", &M::PoprzedniBody},
             {"SelectKask", &M::SelectKask},
             {"SelectBodys", &M::SelectBodys},
             {"NastepnyPojazd", &M::NastepnyPojazd},
             {"PoprzedniPojazd", &M::PoprzedniPojazd},
             {"UnlockCar", &M::UnlockCar},
             {"MaxSpeedUpgrade", &M::MaxSpeedUpgrade},
             {"TractionUpgrade", &M::TractionUpgrade},
             {"BuyEnergy", &M::BuyEnergy},
             {"FreetimeStart", &M::FreetimeStart},
             {"ExtraResetStart", &M::ExtraResetStart},
             {"NastepnyEtap", &M::NastepnyEtap},
             {"PoprzedniEtap", &M::PoprzedniEtap},
             {"Level2start", &M::Level2start},
             {"Level3start", &M::Level3start},
             {"Level4start", &M::Level4start},
             {"Level5start", &M::Level5start},
             {"LoadASceneWhenPlayIsPressed_MainMenu", &M::LoadASceneWhenPlayIsPressed_MainMenu},
             {"InitializeSdk", &M::InitializeSdk},
             {"SetDelegates", &M::SetDelegates},
             {"ShowDefaultAd", &M::ShowDefaultAd},
             {"ShowDefaultAdQuit", &M::ShowDefaultAdQuit},
             {"WatchRewardedAd", &M::WatchRewardedAd},
             {"F_Reward", &M::F_Reward},
             {"ShowRewardedAd", &M::ShowRewardedAd},
             {"UIButtonActivateLeaderboard", &M::UIButtonActivateLeaderboard},
             {"UIButtonShowAchievementsUI", &M::UIButtonShowAchievementsUI},
         })
        b.handler(name, fn);
    // Sequences have a list of their own because their return type, and with it the member pointer
    // type, differs. The Notcoin names must match the strings that hideMessages stops.
    for (auto [name, fn] : std::initializer_list<std::pair<const char*, engine::Sequence (M::*)()>>{
             {"Notcoin", &M::Notcoin},
             {"Notcoin2", &M::Notcoin2},
             {"Notcoin3", &M::Notcoin3},
             {"AsynchronousLoad1", &M::AsynchronousLoad1},
             {"AsynchronousLoad2", &M::AsynchronousLoad2},
             {"AsynchronousLoad3", &M::AsynchronousLoad3},
             {"AsynchronousLoad4", &M::AsynchronousLoad4},
             {"AsynchronousLoad5", &M::AsynchronousLoad5},
         })
        b.sequence(name, fn);
}

}  // namespace game
