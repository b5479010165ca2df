/*
 * Every overlay pass draws the buttons and handles a press at once: all three cameras go off, then
 * the chosen one goes on.
 */
#include "presentation/SwitchView.h"

#include "platform/core/overlay.h"
#include "platform/core/registry.h"

namespace game {

// Leaves none of the three enabled, so a caller must enable one afterwards. It is also registered
// as a handler.
void SwitchView::DisableCam() {
    mainCam->setEnabled(false);
    subCam01->setEnabled(false);
    subCam02->setEnabled(false);
}

void SwitchView::onOverlay(engine::Overlay& o) {
    const float sw = static_cast<float>(o.screenWidth()), sh = static_cast<float>(o.screenHeight());
    const char* labels[3] = {"Camera01", "Camera02", "Camera03"};
    engine::Ref<engine::Camera>* views[3] = {&mainCam, &subCam01, &subCam02};
    for (int k = 0; k < 3; ++k) {
        // Position and size scale with the screen but the step is 200 pixels: at a width of 1920
        // the default buttons are 192 wide, 8 apart.
        const engine::Rect r{pos.x * sw + 200.0f * k, pos.y * sh, size.x * sw, size.y * sh};
        if (o.button(r, labels[k])) {
            DisableCam();
            (*views[k])->setEnabled(true);
        }
    }
}

void SwitchView::describe(engine::TypeBuilder<SwitchView>& b) {
    b.field("mainCam", &SwitchView::mainCam)
        .field("subCam01", &SwitchView::subCam01)
        .field("subCam02", &SwitchView::subCam02)
        .field("pos", &SwitchView::pos)
        .field("size", &SwitchView::size)
        .handler("DisableCam", &SwitchView::DisableCam);
}

}  // namespace game
