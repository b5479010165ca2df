#pragma once
// Three overlay buttons that switch between three camera views.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/camera.h"

namespace game {

class SwitchView : public engine::Component {
public:
    static void describe(engine::TypeBuilder<SwitchView>& b);

    engine::Ref<engine::Camera> mainCam, subCam01, subCam02;
    engine::Vec2 pos{0, 0};
    engine::Vec2 size{0.1f, 0.05f};
    void DisableCam();
    void onOverlay(engine::Overlay& o) override;
};

}  // namespace game
