/*
 * Moves two ad slots, interstitial and rewarded, through loading, loaded and showing, then back to
 * loading after each close. onFrame drives the timed steps, while the show methods and close() act
 * at once. Both slots share one card, m_blocker, so an ad can only start while neither is showing.
 * Listeners are called directly from inside these methods, which is why state and card are updated
 * before an event goes out.
 */
#include "platform/services/house_ads.h"
#include "platform/core/strings.h"

#include <cmath>

#include "platform/core/engine.h"
#include "platform/services/service_card.h"
#include "platform/ui/text.h"

namespace engine {

namespace {
const char* kObjectName = "HouseAds";
}  // namespace

std::string adEventName(int event) {
    switch (event) {
        case AdEventError: return "AdError";
        case AdEventOpened: return "AdOpened";
        case AdEventClosed: return "AdClosed";
        case AdEventRewarded: return "AdRewarded";
        default: return "AdEvent" + std::to_string(event);
    }
}

std::string AdError::text() const {
    if (code == 0 && message.empty()) return "no error";
    return "error " + std::to_string(code) + ": " + message;
}

// Finds the client by object name, so repeated calls share one component and its load state.
AdsClient& adsClient(Engine& e) {
    if (SceneObject* o = e.findAny(kObjectName))
        if (auto* h = o->getComponent<HouseAds>()) return *h;
    SceneObject* o = e.createObject(kObjectName);
    o->keepAcrossLoads();
    auto* ads = o->addComponent<HouseAds>();
    // The tag is known before initialise, so a level entered directly still logs with it.
    ads->readConfig();
    return *ads;
}

HouseAds::HouseAds() = default;
HouseAds::~HouseAds() = default;

void HouseAds::readConfig() {
    if (m_configRead) return;
    m_configRead = true;
    m_config = loadServicesConfig(engine().config().dataDir).ads;
}

double HouseAds::now() const { return engine().time().unscaledTime; }

// The cast holds because adsClient returns nothing but a HouseAds.
AdsClient& readyAdsClient(Engine& e) {
    auto& ads = static_cast<HouseAds&>(adsClient(e));
    ads.initializeOnDemand();
    return ads;
}

void HouseAds::initialize() {
    readConfig();
    // Slots already loading or loaded are left alone here; only failed ones start over, and their
    // next error reaches the listeners set by then.
    if (m_onDemand) {
        m_onDemand = false;
        for (Slot* s : {&m_interstitial, &m_rewarded})
            if (s->state == State::Failed) startLoading(*s);
        return;
    }
    if (m_initialized) return;
    m_initialized = true;
    startLoading(m_interstitial);
    startLoading(m_rewarded);
}

void HouseAds::initializeOnDemand() {
    if (m_initialized) return;
    initialize();
    // Set after initialize(), which would otherwise take its on-demand branch and return without
    // loading anything.
    m_onDemand = true;
}

// Resets the clock as well, so every load, including the one after a close, waits the full
// loadDelaySeconds.
void HouseAds::startLoading(Slot& s) {
    s.state = State::Loading;
    s.since = now();
}

void HouseAds::emit(const AdListener& l, int event, const AdError& e) {
    if (l) l(event, e);
}

HouseAds::Showing HouseAds::showing() const {
    if (m_interstitial.state == State::Showing) return Showing::Interstitial;
    if (m_rewarded.state == State::Showing) return Showing::Rewarded;
    return Showing::None;
}

// A refused request reports error code 1 to the listener and leaves the slot as it was.
void HouseAds::showInterstitial() {
    if (m_interstitial.state != State::Loaded || showing() != Showing::None) {
        emit(m_interstitialListener, AdEventError, {1, "no interstitial ready to show"});
        return;
    }
    m_interstitial.state = State::Showing;
    m_interstitial.since = now();
    setBlocking(true);
    emit(m_interstitialListener, AdEventOpened);
}

void HouseAds::showRewardedVideo() {
    if (m_rewarded.state != State::Loaded || showing() != Showing::None) {
        emit(m_rewardedListener, AdEventError, {1, "no rewarded video ready to show"});
        return;
    }
    m_rewarded.state = State::Showing;
    m_rewarded.since = now();
    // Cleared for each showing, so every full viewing can pay its reward once.
    m_rewarded.rewarded = false;
    setBlocking(true);
    emit(m_rewardedListener, AdEventOpened);
}

// The order matters: by the time the listener hears AdClosed, the slot has left Showing and the
// card is gone, so the listener may open the other ad at once and that ad gets a card of its own.
void HouseAds::finishShow(Slot& s, const AdListener& l) {
    startLoading(s);
    setBlocking(false);
    emit(l, AdEventClosed);
}

// An interstitial ignores the request until its delay has passed: with a delay of 2 seconds, a
// press at 1.5 does nothing. A rewarded video closes at any time, and closing it early sends
// AdClosed without AdRewarded.
void HouseAds::close() {
    if (m_interstitial.state == State::Showing) {
        if (now() - m_interstitial.since + 1e-9 < m_config.closeButtonDelaySeconds) return;
        finishShow(m_interstitial, m_interstitialListener);
    } else if (m_rewarded.state == State::Showing) {
        finishShow(m_rewarded, m_rewardedListener);
    }
}

void HouseAds::setBlocking(bool on) {
    if (!on) {
        if (m_blocker) m_blocker->destroy();
        m_blocker = ObjRef();
        return;
    }
    // A card that is still alive is reused, so asking twice does not stack two of them.
    if (m_blocker) return;
    ServiceCard c = buildServiceCard(engine(), "AdCard", *this, [](Component& self) { static_cast<HouseAds&>(self).close(); }, 2,
                                     {0.12f, 0.36f, 0.62f, 1});
    m_blocker = c.root;
}

void HouseAds::onFrame() {
    const double t = now();
    for (Slot* s : {&m_interstitial, &m_rewarded}) {
        // The small tolerance keeps rounding in the time subtraction from delaying a step by one
        // more frame.
        if (s->state != State::Loading || t - s->since + 1e-9 < m_config.loadDelaySeconds) continue;
        const bool rewarded = s == &m_rewarded;
        const std::string& unit = rewarded ? m_config.rewardedUnit : m_config.interstitialUnit;
        if (unit.empty()) {
            // A failed slot is not retried by the timers; it stays failed until initialize()
            // follows an on-demand start.
            s->state = State::Failed;
            emit(rewarded ? m_rewardedListener : m_interstitialListener, AdEventError, {2, "no ad unit configured"});
        } else {
            s->state = State::Loaded;
        }
    }

    if (m_interstitial.state == State::Showing && t - m_interstitial.since + 1e-9 >= m_config.interstitialSeconds)
        finishShow(m_interstitial, m_interstitialListener);
    if (m_rewarded.state == State::Showing) {
        const double shown = t - m_rewarded.since;
        // With rewardedSeconds 15 and a linger of 2, the reward comes at 15 and the card closes at
        // 17. One long frame past both times still sends the reward before the close.
        if (!m_rewarded.rewarded && shown + 1e-9 >= m_config.rewardedSeconds) {
            m_rewarded.rewarded = true;
            emit(m_rewardedListener, AdEventRewarded);
        }
        if (shown + 1e-9 >= m_config.rewardedSeconds + m_config.rewardedLingerSeconds) finishShow(m_rewarded, m_rewardedListener);
    }

    // A scene switch under an open card takes the card with it; put it back.
    if (showing() != Showing::None && !m_blocker) setBlocking(true);
    if (!m_blocker) return;
    SceneObject* root = m_blocker.get();
    // A child or Text component that is not found is skipped.
    auto text = [&](const char* name, const std::string& s) {
        if (SceneObject* o = root->findChild(name))
            if (auto* tx = o->getComponent<Text>()) tx->setText(s);
    };
    if (showing() == Showing::Interstitial) {
        const double left = m_config.interstitialSeconds - (t - m_interstitial.since);
        text("AdCardTitle", strings().text("ads.title"));
        text("AdCardLine1", strings().text("ads.line"));
        // Rounded up, so 2.3 seconds left reads as 3, and held at 0 once time has run out.
        text("AdCardLine2", strings().format("ads.closes_in", {{"sec", std::to_string(std::max(0, int(std::ceil(left))))}}));
        // The same test as in close(), so the label offers closing exactly when a press would
        // work.
        const bool canClose = t - m_interstitial.since + 1e-9 >= m_config.closeButtonDelaySeconds;
        text("AdCardCloseLabel", strings().text(canClose ? "common.close" : "common.wait"));
    } else if (showing() == Showing::Rewarded) {
        const double left = m_config.rewardedSeconds - (t - m_rewarded.since);
        text("AdCardTitle", strings().text("ads.rewarded_title"));
        text("AdCardLine1", strings().text(m_rewarded.rewarded ? "ads.reward_earned" : "ads.watch_to_end"));
        text("AdCardLine2",
             m_rewarded.rewarded ? "" : strings().format("ads.seconds_left", {{"sec", std::to_string(std::max(0, int(std::ceil(left))))}}));
        text("AdCardCloseLabel", strings().text(m_rewarded.rewarded ? "common.close" : "ads.skip"));
    }
}

}  // namespace engine
