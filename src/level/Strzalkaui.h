#pragma once
// A 2D overlay arrow whose picture's +x axis points at the target's place on the screen.
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/overlay.h"

namespace game {

class Strzalkaui : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Strzalkaui>& b);

    engine::TextureRef tex;
    engine::ObjRef target;
    engine::Vec2 pivot{0};
    engine::Rect rect;

    void onStart() override;
    void onOverlay(engine::Overlay& o) override;
};

}  // namespace game
