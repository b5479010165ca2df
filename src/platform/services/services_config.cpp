#include "platform/services/services_config.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/core/log.h"

namespace engine {

bool parseServicesConfig(const std::string& text, ServicesConfig& out, std::string* error) {
    using nlohmann::json;
    json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        if (error) *error = "not a JSON object";
        return false;
    }
    try {
        ServicesConfig c;
        if (j.contains("ads")) {
            const json& a = j.at("ads");
            c.ads.logTag = a.value("logTag", "");
            c.ads.appKey = a.value("appKey", "");
            c.ads.interstitialUnit = a.value("interstitialUnit", "");
            c.ads.rewardedUnit = a.value("rewardedVideoUnit", "");
            c.ads.loadDelaySeconds = a.value("loadDelaySeconds", c.ads.loadDelaySeconds);
            c.ads.interstitialSeconds = a.value("interstitialSeconds", c.ads.interstitialSeconds);
            c.ads.closeButtonDelaySeconds = a.value("closeButtonDelaySeconds", c.ads.closeButtonDelaySeconds);
            c.ads.rewardedSeconds = a.value("rewardedSeconds", c.ads.rewardedSeconds);
            c.ads.rewardedLingerSeconds = a.value("rewardedLingerSeconds", c.ads.rewardedLingerSeconds);
        }
        if (j.contains("gameServices")) {
            const json& g = j.at("gameServices");
            c.games.leaderboardId = g.value("leaderboard", "");
            c.games.leaderboardTitle = g.value("leaderboardTitle", "");
            if (g.contains("achievements"))
                for (const json& e : g.at("achievements")) {
                    AchievementInfo a;
                    a.id = e.value("id", "");
                    a.title = e.value("title", a.id);
                    a.steps = std::max(1, e.value("steps", 1));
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
    if (!parseServicesConfig(ss.str(), c, &err)) logWarn("services configuration " + path + " refused: " + err);
    return c;
}

}  // namespace engine
