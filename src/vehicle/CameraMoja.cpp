#include "vehicle/CameraMoja.h"

#include "platform/core/object.h"
#include "platform/core/time.h"

namespace game {

void CameraMoja::onStart() {
    player = findWithTag("Player");
    ofsetowka = findWithTag("ofsetowka");
}

void CameraMoja::onFixedStep() {
    if (engine::SceneObject* anchor = ofsetowka.get()) {
        const float t = engine::clamp01(time().stepLength() * sooth);
        object().setPosition(t >= 1 ? anchor->position() : engine::lerp(object().position(), anchor->position(), t));
    }
    if (engine::SceneObject* p = player.get())
        object().setRotation(p->rotation() * engine::fromEuler(engine::Vec3(kTiltDown, 0, 0)));
}

}  // namespace game
