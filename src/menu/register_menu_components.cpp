/*
 * Tells the engine's registry which names map to which members of the menu components.
 * registerMenuComponents is the entry point: it calls registerMenuGlowne for the largest type,
 * then registerSettingsPanel, then adds three small types itself. Entries are given member
 * pointers, not objects, so no component needs to exist when this runs. A name tied to the wrong
 * member can still compile, so the pairs have to be checked by eye when they change.
 */
#include "menu/register_menu_components.h"

#include "menu/MenuGlowne.h"
#include "menu/MuzykaKontroler.h"
#include "menu/PlayGamesScript.h"
#include "menu/SettingsPanel.h"
#include "menu/Teksturator.h"
#include "platform/core/registry.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/text.h"

namespace game {

// Fills one registry entry in three stages: data members through a chained call, then plain
// methods and sequences through two loops. A new member can be reached by name only after a line
// is added in the stage that fits its type.
void registerMenuGlowne() {
    using M = MenuGlowne;
    // The builder is kept in a variable because the chain and both loops below add to the same
    // MenuGlowne entry.
    auto b = engine::Registry::global().add<M>("MenuGlowne");
    // The chain's return value is dropped and b is used again further down, so each call has to
    // change the registered entry itself and not just a returned copy. Unlike klik in
    // registerMenu, the members here all go through field, sound and Muzyka included.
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
    // The element type is spelled out because a bare braced list of pairs gives the loop nothing
    // to deduce. It also sets the rule for entries: a method of M with no parameters, returning
    // void. On the first pass name is PartsShopActivate and fn points to the method of that name,
    // and the body registers the two together.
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
    // Sequence methods need their own list, since returning engine::Sequence makes them a
    // different pointer type from the handlers above. A method moved between the lists must also
    // change its return type. AsynchronousLoad1 to AsynchronousLoad5 are separate entries, not one
    // with a number passed in, because a listed method takes no argument.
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

void registerMenuComponents() {
    registerMenuGlowne();
    // SettingsPanel has its own registration function, so its names are not listed here.
    registerSettingsPanel();
    auto& r = engine::Registry::global();
    r.add<PlayGamesScript>("PlayGamesScript").handler("SignIn", &PlayGamesScript::SignIn);
    // Muzyka is also a field name on MenuGlowne. The member pointer carries the class, so the two
    // bindings stay apart.
    r.add<MuzykaKontroler>("MuzykaKontroler")
        .field("m_MyAudioSource", &MuzykaKontroler::m_MyAudioSource)
        .field("Muzyka", &MuzykaKontroler::Muzyka);
    // The texture lists, Postac and both indices carry the same names as on MenuGlowne. Values
    // given to teksurakask and teksturabody through this entry last only until onCreate, which
    // replaces them with the stored indices, so setting them beforehand does not change the look.
    r.add<Teksturator>("Teksturator")
        .field("textures", &Teksturator::textures)
        .field("Bodytextures", &Teksturator::Bodytextures)
        .field("Postac", &Teksturator::Postac)
        .field("teksurakask", &Teksturator::teksurakask)
        .field("teksturabody", &Teksturator::teksturabody);
}

}  // namespace game
