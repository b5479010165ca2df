// The menu's ad buttons and the two ad listeners. Interstitials follow the ad counter (vehicle
// starts since the menu last started); a rewarded video pays the moment it starts.
#include "menu/MenuGlowne.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/services/ads_client.h"
#include "progress/keys.h"

namespace game {

namespace k = progress::key;

// Only starts the ads client; the listeners are attached separately by SetDelegates.
void MenuGlowne::InitializeSdk() { engine::adsClient(engine()).initialize(); }

void MenuGlowne::SetDelegates() {
    engine::AdsClient& ads = engine::adsClient(engine());
    // The listeners outlive the menu (ads shown in a level report to them), so they hold only
    // the tag, never the menu.
    const std::string tag = ads.logTag();
    // Both lambdas take the tag by copy because the local one dies when this method returns; a
    // reference would dangle by the first event.
    ads.setInterstitialListener([tag](int ev, const engine::AdError& e) { InterstitialAdDelegate(tag, ev, e); });
    ads.setRewardedVideoListener([tag](int ev, const engine::AdError& e) { RewardVideoDelegate(tag, ev, e); });
}

// Shows an interstitial only if one is already loaded. Otherwise it logs and gives up, with no
// wait or later retry from here. The callers decide whether an ad is due.
void MenuGlowne::ShowInterstitialIfCached(engine::Engine& e) {
    engine::AdsClient& ads = engine::adsClient(e);
    if (ads.isInterstitialLoaded()) ads.showInterstitial();
    else engine::logInfo(ads.logTag() + " Interstitial ad has not been cached.");
}

void MenuGlowne::ShowDefaultAd() {
    // Due from a counter of 2 upward. A missing key reads as 0 and shows nothing, and 1 is left to
    // ShowDefaultAdQuit, so no counter value satisfies both methods.
    if (store().getInt(k::Licznikdoreklamy, 0) <= 1) return;
    ShowInterstitialIfCached(engine());
}

void MenuGlowne::ShowDefaultAdQuit() {
    if (store().getInt(k::Licznikdoreklamy, 0) != 1) return;
    ShowInterstitialIfCached(engine());
}

void MenuGlowne::WatchRewardedAd() {
    engine::AdsClient& ads = engine::adsClient(engine());
    // Leaving here also skips F_Reward, so no coins are paid when there is no video to show.
    if (!ads.isRewardedVideoLoaded()) {
        engine::logInfo(ads.logTag() + " Reward video ad has not been cached.");
        return;
    }
    ads.showRewardedVideo();
    F_Reward();
}

// Writes the coins straight to the store, then hides zniknijguzik if the scene has set it.
void MenuGlowne::F_Reward() {
    progress::addCoins(store(), coinrewarded);
    if (zniknijguzik) zniknijguzik->setActive(false);
}

void MenuGlowne::ShowRewardedAd() {}

// Changes no game state. Each event logs one general line, and the three cases below add a second;
// other events stop at the first.
void MenuGlowne::InterstitialAdDelegate(const std::string& tag, int event, const engine::AdError& error) {
    engine::logInfo(tag + " InterstitialAdDelegate:" + engine::adEventName(event) + "\n" + error.text());
    switch (event) {
        case engine::AdEventError: engine::logInfo(tag + " Interstital ad error, " + error.text()); break;
        case engine::AdEventOpened: engine::logInfo(tag + " Interstital ad has been shown."); break;
        case engine::AdEventClosed: engine::logInfo(tag + " Interstital ad has been closed."); break;
        default: break;
    }
}

void MenuGlowne::RewardVideoDelegate(const std::string& tag, int event, const engine::AdError& error) {
    engine::logInfo(tag + " RewardVideoDelegate:" + engine::adEventName(event) + "\n" + error.text());
    switch (event) {
        case engine::AdEventOpened: engine::logInfo(tag + " Reward video ad has shown successful."); break;
        case engine::AdEventClosed: engine::logInfo(tag + " Reward video ad has been closed."); break;
        // Log only: WatchRewardedAd has already paid through F_Reward, so paying here as well
        // would give the coins twice.
        case engine::AdEventRewarded: engine::logInfo(tag + " Reward video ad reward, give rewards to the player."); break;
        case engine::AdEventError: engine::logInfo(tag + " Reward video ad error, " + error.text()); break;
        default: break;
    }
}

}  // namespace game
