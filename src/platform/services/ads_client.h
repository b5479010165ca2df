#pragma once
// The advertising client as the game sees it: initialise, two listeners, loaded checks and the
// two kinds of ad. The local implementation is a house-ads client whose cards the game draws
// itself, so the game needs no ad network and runs the same offline and headless.
#include <functional>
#include <string>
#include <string_view>

namespace engine {

class Engine;

// Ad events as they reach a listener.
enum AdEvent : int {
    AdEventError = -1,
    AdEventOpened = 1001,
    AdEventClosed = 1002,
    AdEventRewarded = 2001,
};
// The event's name as log lines print it ("AdOpened" ...); unknown codes print their number.
std::string adEventName(int event);

// Comes with every event; errors say what went wrong, other events carry code 0.
struct AdError {
    int code = 0;
    std::string message;
    std::string text() const;
};

using AdListener = std::function<void(int event, const AdError& error)>;

class AdsClient {
public:
    virtual ~AdsClient() = default;
    // Takes the client's own configuration; calling it again keeps what is already loaded.
    virtual void initialize() = 0;
    virtual void setInterstitialListener(AdListener l) = 0;
    virtual void setRewardedVideoListener(AdListener l) = 0;
    virtual bool isInterstitialLoaded() const = 0;
    virtual void showInterstitial() = 0;
    virtual bool isRewardedVideoLoaded() const = 0;
    virtual void showRewardedVideo() = 0;
    // The tag every ad log line starts with, already in brackets ("[HouseAds]").
    virtual std::string logTag() const = 0;
};

// The engine's client: the house ads, made on first use on an object kept across scene loads.
AdsClient& adsClient(Engine& e);
// The same client, initialised now if nothing has initialised it yet, for the ad buttons of a
// scene that may have been entered without the menu. The menu's own initialise still counts as
// its first (HouseAds::initialize).
AdsClient& readyAdsClient(Engine& e);

}  // namespace engine
