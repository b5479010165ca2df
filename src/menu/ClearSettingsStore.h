#pragma once
// Developer tool: a scene holding it wipes or seeds the saved progress when it starts.
#include "platform/core/component.h"

namespace game {

class ClearSettingsStore : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ClearSettingsStore>& b);

    bool clear = false;   // erase every key
    bool social = false;  // "SocialLevel" = 35
    bool cash = false;    // "Coins" = 2000

    void onStart() override;
};

}  // namespace game
