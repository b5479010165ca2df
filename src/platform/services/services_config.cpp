/*
 * Turns the services JSON into a ServicesConfig. loadServicesConfig reads the file and passes its
 * text to parseServicesConfig, which fills a local value and hands it out only when everything
 * fits. Wrong types and ranges surface as exceptions, from the JSON library or the two helpers,
 * and a single catch turns them into the error message. The caller then keeps a default value with
 * loaded false.
 */
#include "platform/services/services_config.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "platform/core/log.h"

namespace engine {

namespace {

using nlohmann::json;

// A duration of the house ads: a number of seconds, not negative.
double seconds(const json& a, const char* key, double fallback) {
    // An absent key keeps the default the caller passes in, which comes from the AdsConfig
    // initialisers.
    if (!a.contains(key)) return fallback;
    const json& v = a.at(key);
    if (!v.is_number() || v.get<double>() < 0)
        throw std::invalid_argument(std::string("ads.") + key + " must be a number of seconds, 0 or more");
    return v.get<double>();
}

// Steps to unlock an achievement by increments: a whole number from 1 that fits an int.
int steps(const json& e, const std::string& id) {
    if (!e.contains("steps")) return 1;
    const json& v = e.at("steps");
    // The type is checked first, so 5.0 and "5" are refused. The range is tested in 64 bits before
    // the cast: 2147483647 passes, while 3000000000 is refused instead of wrapping.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 1 || v.get<std::int64_t>() > std::numeric_limits<int>::max())
        throw std::invalid_argument("steps of achievement '" + id + "' must be a whole number from 1");
    return static_cast<int>(v.get<std::int64_t>());
}

}  // namespace

bool parseServicesConfig(const std::string& text, ServicesConfig& out, std::string* error) {
    // With exceptions off, bad syntax yields a discarded value, which the next check catches.
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    try {
        // Filled apart from out, so an error halfway through leaves the caller's value untouched.
        ServicesConfig c;
        if (j.contains("ads")) {
            const json& a = j.at("ads");
            // value() falls back only when the key is absent; a present value of the wrong type
            // throws and refuses the whole file.
            c.ads.logTag = a.value("logTag", "");
            c.ads.appKey = a.value("appKey", "");
            c.ads.interstitialUnit = a.value("interstitialUnit", "");
            c.ads.rewardedUnit = a.value("rewardedVideoUnit", "");
            c.ads.loadDelaySeconds = seconds(a, "loadDelaySeconds", c.ads.loadDelaySeconds);
            c.ads.interstitialSeconds = seconds(a, "interstitialSeconds", c.ads.interstitialSeconds);
            c.ads.closeButtonDelaySeconds = seconds(a, "closeButtonDelaySeconds", c.ads.closeButtonDelaySeconds);
            c.ads.rewardedSeconds = seconds(a, "rewardedSeconds", c.ads.rewardedSeconds);
            c.ads.rewardedLingerSeconds = seconds(a, "rewardedLingerSeconds", c.ads.rewardedLingerSeconds);
        }
        if (j.contains("gameServices")) {
            const json& g = j.at("gameServices");
            c.games.leaderboardId = g.value("leaderboard", "");
            c.games.leaderboardTitle = g.value("leaderboardTitle", "");
            if (g.contains("achievements"))
                for (const json& e : g.at("achievements")) {
                    AchievementInfo a;
                    a.id = e.value("id", "");
                    // The id must be read before this, as it stands in for a missing title.
                    // Entries keep their order in the file, which sets their level numbers.
                    a.title = e.value("title", a.id);
                    a.steps = steps(e, a.id);
                    c.games.achievements.push_back(std::move(a));
                }
        }
        c.loaded = true;
        out = std::move(c);
        return true;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return false;
    }
}

ServicesConfig loadServicesConfig(const std::string& dataDir) {
    ServicesConfig c;
    const std::string path = dataDir + "/config/services.json";
    std::ifstream in(path);
    if (!in) {
        logWarn("no services configuration at " + path + ": ads and game services stay idle");
        return c;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    // A refusal leaves c at its defaults, so the return below serves both outcomes.
    if (!parseServicesConfig(ss.str(), c, &err)) logWarn("services configuration " + path + " refused: " + err);
    return c;
}

}  // namespace engine
