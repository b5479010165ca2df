#pragma once
// The main menu's single controller: sets the menu up from the saved progress, keeps the display
// in step with the store every frame and carries every button of the menu: the garage, the
// settings popup, the level selector and loading, the ad buttons and the game-services buttons.
// The handlers live in one file per concern (MenuGlowne*.cpp).
#include <string>
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace engine {
class AudioSource;
class Text;
struct AdError;
class Engine;
}  // namespace engine

namespace game {

class MenuGlowne : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MenuGlowne>& b);

    // Prices and amounts.
    int HelmetCost = 0;
    int BodyCost = 0;
    int TopSpeedCost = 0;
    int TractionCost = 0;
    int Energycost = 0;
    int FreeTimecost = 0;
    int FreeTime = 0;
    int ExtraResetcost = 0;
    int ExtraResetadd = 0;

    // Rider preview.
    std::vector<engine::TextureRef> textures;
    std::vector<engine::TextureRef> Bodytextures;
    int teksurakask = 0;
    int teksturabody = 0;
    engine::ObjRef Postac;
    engine::ObjRef SelectHelmet;
    engine::ObjRef SelectBody;

    // Vehicle.
    int NumerPojazdu = 0;
    engine::ObjRef Pojazd1, Pojazd2, Pojazd3;
    int Goatunlocked = 0;
    engine::ObjRef UnlockButton;

    // Upgrades and consumables.
    int TopSpeed = 0;
    int Traction = 0;
    engine::ObjRef TopSpeedUp, TractionUp;
    engine::ObjRef TopSpeedMax, TractionMax;  // optional: the level reached, shown once the upgrade is bought
    int LiczbaBoostow = 0;
    engine::ObjRef BoostText;
    engine::Ref<engine::Text> IloscPuszek;
    engine::ObjRef TimeBuy, TimeBuySold;   // optional
    engine::ObjRef ResetBuy, ResetuySold;  // optional
    engine::Ref<engine::Text> ResetText;   // optional

    // Balance and feedback.
    int Coins = 0;
    int Coinpoints = 0;
    engine::Ref<engine::Text> Cointext;
    engine::ObjRef Notenoughcoin, Notenoughcoin2, Notenoughcoin3;  // optional
    engine::ClipRef bought, notenough;                             // optional
    engine::Ref<engine::AudioSource> sound;

    // Layout, camera and settings.
    engine::ObjRef PartsShop;
    engine::ObjRef Logo, Pasekgorny, Awards, Ranking, Poziomy, StartButon, Quit, GetCoins, PartsButton, SettingsButton;
    engine::ObjRef SettingsPopup;
    engine::ObjRef Camera;
    engine::Vec3 Menucamera{0};
    engine::Vec3 Shopcamera{0};
    float speed = 1.0f;
    int NumerPozycji = 1;
    int Muzyka = 0;
    engine::ObjRef MuzykaSource;
    engine::ObjRef MuzykaOnButton, MuzykaOffButton, TiltOnButton, ArrowOnButton;

    // Level select and loading.
    engine::ObjRef Level1, Level2, Level3, Level4, Level5;
    int numerpoziomu = 1;
    int level2cost = 0, level3cost = 0, level4cost = 0, level5cost = 0;
    engine::ObjRef Level2obj, Level3obj, Level4obj, Level5obj;              // optional
    engine::ObjRef Level2objbuy, Level3objbuy, Level4objbuy, Level5objbuy;  // required
    engine::ObjRef Loading_Screen;                                          // optional
    // PLAY on a locked card shows this for a while, with the card's price in its label.
    engine::ObjRef LockedLevel;                 // optional
    engine::Ref<engine::Text> LockedLevelText;  // optional
    engine::Ref<engine::Text> LoadingText;      // optional

    // Ads.
    int coinrewarded = 0;
    engine::ObjRef zniknijguzik;  // optional

    void onStart() override;
    void onFrame() override;

    // Layout and settings.
    void PartsShopActivate();
    void PartsShopDeActivate();
    void SettingsActivate();
    void SettingsDeActivate();
    void MusicOn();
    void MusicOff();
    void TiltOn();
    void ArrowOn();
    void F_QuitGame();

    // Garage.
    void NastepnyKask();
    void PoprzedniKask();
    void NastepnyBody();
    void PoprzedniBody();
    void SelectKask();
    void SelectBodys();
    void NastepnyPojazd();
    void PoprzedniPojazd();
    void UnlockCar();
    void MaxSpeedUpgrade();
    void TractionUpgrade();
    void BuyEnergy();
    void FreetimeStart();
    void ExtraResetStart();

    // Level select and loading.
    void NastepnyEtap();
    void PoprzedniEtap();
    void Level2start();
    void Level3start();
    void Level4start();
    void Level5start();
    void LoadASceneWhenPlayIsPressed_MainMenu();
    engine::Sequence AsynchronousLoad1();
    engine::Sequence AsynchronousLoad2();
    engine::Sequence AsynchronousLoad3();
    engine::Sequence AsynchronousLoad4();
    engine::Sequence AsynchronousLoad5();

    // Ads.
    void InitializeSdk();
    void SetDelegates();
    void ShowDefaultAd();
    void ShowDefaultAdQuit();
    void WatchRewardedAd();
    void F_Reward();
    void ShowRewardedAd();

    // Game services.
    void UIButtonActivateLeaderboard();
    void UIButtonShowAchievementsUI();

    // Not-enough-coins messages.
    engine::Sequence Notcoin();
    engine::Sequence Notcoin2();
    engine::Sequence Notcoin3();

    // The two ad listeners; they only log, with the client's tag in front of each line.
    static void InterstitialAdDelegate(const std::string& tag, int event, const engine::AdError& error);
    static void RewardVideoDelegate(const std::string& tag, int event, const engine::AdError& error);
    // The interstitial step every interstitial button shares once its condition holds.
    static void ShowInterstitialIfCached(engine::Engine& e);

private:
    // Purchase feedback and sounds.
    void playClip(const engine::ClipRef& clip);
    void notEnough(const char* sequence);
    void hideMessages();
    bool affords(int price);
    void pay(int price);
    void levelStart(int card, int price, engine::ObjRef& overlay, engine::ObjRef& content);
    void unlockButtonRule();
    engine::Sequence showNotEnough(engine::ObjRef message);
    engine::Sequence loadLevel(int index);
    void levelCards();
    void dressPreview();
    void showStoredSettings();
};

void registerMenuGlowne();

}  // namespace game
