/*
 * Runs the registration function of each platform part, once per process however often it is
 * called. The flag is set before the parts run, so a call nested inside one of them returns at
 * once.
 */
#include "platform/register_platform.h"

#include "platform/audio/register_audio.h"
#include "platform/physics/register_physics.h"
#include "platform/render/register_render.h"
#include "platform/route/register_route.h"
#include "platform/services/register_services.h"
#include "platform/ui/register_ui.h"
#include "platform/world/register_world.h"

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
