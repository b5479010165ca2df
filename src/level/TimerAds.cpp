// The level's ad buttons: interstitials without the menu's counter condition, and a rewarded
// video that pays as soon as it starts, whether or not it is watched to the end.
#include "level/Timer.h"
#include "level/level_services.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "progress/keys.h"

namespace game {

namespace {
void showInterstitial() {
    LevelServices* s = levelServices();
    if (s && s->interstitialLoaded()) {
        s->showInterstitial();
        return;
    }
    engine::logInfo((s ? s->adLogTag() + " " : std::string()) + "Interstitial ad has not been cached.");
}
}  // namespace

void Timer::ShowDefaultAd() { showInterstitial(); }
void Timer::ShowDefaultAdQuit() { showInterstitial(); }

void Timer::WatchRewardedAd() {
    LevelServices* s = levelServices();
    if (!s || !s->rewardedVideoLoaded()) {
        engine::logInfo((s ? s->adLogTag() + " " : std::string()) + "Reward video ad has not been cached.");
        return;
    }
    s->showRewardedVideo();
    progress::addCoins(store(), CoinRewarded);
    if (GetCoinButton) GetCoinButton->setActive(false);
}

}  // namespace game
