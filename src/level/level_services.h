#pragma once
// What the level clock needs of the game-services and advertising clients. The pieces that own
// those clients install an implementation; a level run without one unlocks nothing and finds no
// ad loaded.
#include <string>

namespace game {

class LevelServices {
public:
    virtual ~LevelServices() = default;
    // Reports 100 % on the completion achievement of the level in build index `level` (1 to 4).
    virtual void unlockLevelAchievement(int level) = 0;
    virtual bool interstitialLoaded() = 0;
    virtual void showInterstitial() = 0;
    virtual bool rewardedVideoLoaded() = 0;
    virtual void showRewardedVideo() = 0;
    // The advertising client's bracketed log tag, written before every ad log line.
    virtual std::string adLogTag() = 0;
};

// Null when none is installed. The installer keeps ownership.
LevelServices* levelServices();
void setLevelServices(LevelServices* s);

void unlockLevelAchievement(int level);

}  // namespace game
