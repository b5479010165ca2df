#pragma once
// The roaming hint of the city: hidden for the rest of the visit once any track has started, when
// the clock and the guidance arrow take over.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class ZnikaPoStarcie : public engine::Component {
public:
    std::vector<engine::ObjRef> toru;  // the tracks' start objects

    void onFrame() override;
};

}  // namespace game
