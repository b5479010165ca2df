// The level's ad buttons: interstitials without the menu's counter condition, and a rewarded
// video that pays as soon as it starts, whether or not it is watched to the end.
#include "level/Timer.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/services/ads_client.h"
#include "progress/keys.h"

namespace game {

namespace {
// A level entered directly never ran the menu's initialise: the buttons start the client themselves.
void showInterstitial(engine::Engine& e) {
    engine::AdsClient& ads = engine::readyAdsClient(e);
    if (ads.isInterstitialLoaded()) ads.showInterstitial();
    else engine::logInfo(ads.logTag() + " Interstitial ad has not been cached.");
}
}  // namespace

void Timer::ShowDefaultAd() { showInterstitial(engine()); }
void Timer::ShowDefaultAdQuit() { showInterstitial(engine()); }

void Timer::WatchRewardedAd() {
    engine::AdsClient& ads = engine::readyAdsClient(engine());
    if (!ads.isRewardedVideoLoaded()) {
        engine::logInfo(ads.logTag() + " Reward video ad has not been cached.");
        return;
    }
    ads.showRewardedVideo();
    progress::addCoins(store(), CoinRewarded);
    showCoins();  // the game is paused: no tick would show the new balance
    if (GetCoinButton) GetCoinButton->setActive(false);
}

}  // namespace game
