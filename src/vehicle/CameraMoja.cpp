#include "vehicle/CameraMoja.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/time.h"

namespace game {

namespace {

// The vehicle's own anchor: each vehicle carries one, and an anchor of another (inactive)
// vehicle would hold the camera where that vehicle was parked.
engine::SceneObject* anchorOf(engine::SceneObject& vehicle) {
    if (vehicle.compareTag("ofsetowka")) return &vehicle;
    for (engine::SceneObject* c : vehicle.children())
        if (engine::SceneObject* a = anchorOf(*c)) return a;
    return nullptr;
}

bool live(const engine::SceneObject* o, std::string_view tag) {
    return o && !o->destroyed() && o->activeInHierarchy() && o->compareTag(tag);
}

}  // namespace

void CameraMoja::onStart() { bind(); }

void CameraMoja::bind() {
    engine::SceneObject* p = player.get();
    if (!live(p, "Player")) {
        p = findWithTag("Player");
        player = p;
        ofsetowka = nullptr;
    }
    if (live(ofsetowka.get(), "ofsetowka")) return;
    engine::SceneObject* a = p ? anchorOf(*p) : nullptr;
    // A scene may hang the anchor elsewhere; then any active one will do.
    ofsetowka = a && a->activeInHierarchy() ? a : findWithTag("ofsetowka");
}

// Switched on at the end of the fly-in, mid-step: the first frame of the ride is seen from the
// anchor, not from wherever the camera was parked (in the city, maybe a shop's start away).
void CameraMoja::onEnable() {
    bind();
    follow(1);
}

void CameraMoja::onFixedStep() {
    bind();
    follow(engine::clamp01(time().stepLength() * sooth));
}

void CameraMoja::follow(float t) {
    if (engine::SceneObject* anchor = ofsetowka.get())
        object().setPosition(t >= 1 ? anchor->position() : engine::lerp(object().position(), anchor->position(), t));
    if (engine::SceneObject* p = player.get()) object().setRotation(p->rotation() * engine::fromEuler(engine::Vec3(kTiltDown, 0, 0)));
}

void CameraMoja::describe(engine::TypeBuilder<CameraMoja>& b) { b.field("sooth", &CameraMoja::sooth); }

}  // namespace game
