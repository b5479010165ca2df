#pragma once
// The roaming hint of the city: hidden for the rest of the visit once any track has started, when
// the clock and the guidance arrow take over. Under the panels that come up over the clock
// (pause, win, game over) it rests, as it would read through them.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class HideOnTrackStart : public engine::Component {
public:
    static void describe(engine::TypeBuilder<HideOnTrackStart>& b);

    std::vector<engine::ObjRef> toru;    // the tracks' start objects
    std::vector<engine::ObjRef> panele;  // optional: the panels it hides under

    void onFrame() override;
};

}  // namespace game
