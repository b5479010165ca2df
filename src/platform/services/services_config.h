#pragma once
// Deployment settings of the advertising and game-services clients (data/config/services.json):
// the identifiers the providers issued for the game, kept out of the code so a build for another
// account only changes the file.
#include <string>
#include <vector>

namespace engine {

struct AdsConfig {
    std::string logTag;  // bare tag; log lines carry it in brackets
    std::string appKey;
    std::string interstitialUnit;  // an empty unit never loads and reports an error instead
    std::string rewardedUnit;
    double loadDelaySeconds = 3;     // real seconds from initialise (or the last close) to loaded
    double interstitialSeconds = 6;  // an interstitial closes itself after this long
    double closeButtonDelaySeconds = 1;
    double rewardedSeconds = 5;        // countdown of the rewarded video; the reward comes at its end
    double rewardedLingerSeconds = 2;  // the finished video card stays this long before closing
};

struct AchievementInfo {
    std::string id;
    std::string title;
    int steps = 1;  // steps to unlock by increments; progress 100 unlocks at once
};

struct GameServicesConfig {
    std::string leaderboardId;
    std::string leaderboardTitle;
    std::vector<AchievementInfo> achievements;  // achievement N (1-based) stands for level N
};

struct ServicesConfig {
    AdsConfig ads;
    GameServicesConfig games;
    bool loaded = false;
};

// Reads <dataDir>/config/services.json. A missing or broken file logs a warning and gives empty
// identifiers: ads never load and the services report nothing, but the game plays on.
ServicesConfig loadServicesConfig(const std::string& dataDir);

// Parses the text of such a file; false (with a message) when it does not fit.
bool parseServicesConfig(const std::string& text, ServicesConfig& out, std::string* error);

}  // namespace engine
