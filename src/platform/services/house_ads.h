#pragma once
// House ads: the local advertising client. Each ad "loads" a few real seconds after initialise
// (and after each close), then shows as a card drawn by the game over everything: the
// interstitial as a full-screen card with a close button, the rewarded video as a countdown,
// both canvas cards (service_card.h).
// Timers run on unscaled frame time, so a frozen game still gets its card closed; headless runs
// just run the timers.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/services/ads_client.h"
#include "platform/services/services_config.h"

namespace engine {

class HouseAds : public Component, public AdsClient {
public:
    HouseAds();
    ~HouseAds() override;

    // After an initialise on demand, the first real one also loads again what failed, so the
    // listeners set with it hear the outcome as if it had come first.
    void initialize() override;
    // Starts loading without listeners, for a scene entered without the menu; no-op once initialised.
    void initializeOnDemand();
    void setInterstitialListener(AdListener l) override { m_interstitialListener = std::move(l); }
    void setRewardedVideoListener(AdListener l) override { m_rewardedListener = std::move(l); }
    // Loaded means it can be shown now: never while the other card is on screen, since a
    // rewarded button would then pay for a video that cannot start.
    bool isInterstitialLoaded() const override { return m_interstitial.state == State::Loaded && showing() == Showing::None; }
    void showInterstitial() override;
    bool isRewardedVideoLoaded() const override { return m_rewarded.state == State::Loaded && showing() == Showing::None; }
    void showRewardedVideo() override;
    std::string logTag() const override { return "[" + m_config.logTag + "]"; }

    // The card on screen: none, the interstitial or the rewarded video.
    enum class Showing { None, Interstitial, Rewarded };
    Showing showing() const;
    bool initialized() const { return m_initialized; }
    // Closes the card on screen, as its close button does.
    void close();
    const AdsConfig& config() const { return m_config; }
    // Reads data/config/services.json once; a config set before keeps.
    void readConfig();
    void setConfig(const AdsConfig& c) {
        m_config = c;
        m_configRead = true;
    }

    void onFrame() override;

private:
    enum class State { Idle, Loading, Loaded, Showing, Failed };
    struct Slot {
        State state = State::Idle;
        double since = 0;  // unscaled time the state began
        bool rewarded = false;
    };
    double now() const;
    void startLoading(Slot& s);
    void finishShow(Slot& s, const AdListener& l);
    void emit(const AdListener& l, int event, const AdError& e = {});
    void setBlocking(bool on);

    AdsConfig m_config;
    bool m_configRead = false;
    bool m_initialized = false;
    bool m_onDemand = false;  // initialised by initializeOnDemand, not yet by initialize
    Slot m_interstitial;
    Slot m_rewarded;
    AdListener m_interstitialListener;
    AdListener m_rewardedListener;
    ObjRef m_blocker;
};

}  // namespace engine
