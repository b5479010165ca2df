#include "platform/register_platform.h"

namespace engine {

void registerPlatform() {
    static bool done = false;
    if (done) return;
    done = true;
    registerPhysics();
    registerRoute();
    registerRender();
    registerWorld();
    registerAudio();
    registerUi();
    registerServices();
}

}  // namespace engine
