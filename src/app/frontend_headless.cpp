/*
 * Works on-screen buttons by object name, straight through their components, and refuses
 * screenshots when there is no window.
 */
#include "app/frontend_headless.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/pressable.h"

namespace app {

bool pressObjectButton(engine::Engine& e, const std::string& name, bool down) {
    engine::SceneObject* o = e.find(name);
    if (!o) return false;
    for (const auto& c : o->components()) {
        auto* p = dynamic_cast<engine::Pressable*>(c.get());
        // Inactive or disabled buttons are passed over; the first usable one takes the event, and
        // false means none did.
        if (!p || !c->isActiveAndEnabled()) continue;
        if (down) p->press();
        else p->release();
        return true;
    }
    return false;
}

bool HeadlessFrontend::screenshot(const std::string& path) {
    engine::logError("cannot write the screenshot " + path + ": nothing is drawn in a run without a window");
    return false;
}

}  // namespace app
