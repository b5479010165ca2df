#pragma once
// A 3D arrow that looks at its target, turning only about the vertical.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Strzalka : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Strzalka>& b);

    engine::ObjRef target;

    void onFrame() override;
};

}  // namespace game
