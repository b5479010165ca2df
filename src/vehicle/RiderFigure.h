#pragma once
// Builds the rider figure into the mesh renderer of its object: the body as sub-mesh 0 and the
// helmet as sub-mesh 1, so the bought body and helmet textures dress the two separately.
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace game {

class RiderFigure : public engine::Component {
public:
    static void describe(engine::TypeBuilder<RiderFigure>& b);

    float wzrost = 1.0f;  // height of the seated figure, metres
    bool siedzi = true;   // legs bent forward to the pedals

    void onCreate() override;
};

}  // namespace game
