/*
 * Keeps one component per engine reachable through an engine service. onCreate claims the place or
 * destroys the newcomer's object, and the static functions find the holder from the engine alone.
 * They differ in how they treat a missing holder: null, an exception or no action.
 */
#include "presentation/GlobalControl.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/render/mesh_renderer.h"

namespace game {

namespace {
// Stored as a service of the engine, not as a global, so two engines in one process do not share a
// holder.
struct Holder {
    engine::Ref<GlobalControl> instance;
};
}  // namespace

GlobalControl* GlobalControl::instance(engine::Engine& e) {
    const Holder* h = e.findService<Holder>();
    return h ? h->instance.get() : nullptr;
}

GlobalControl& GlobalControl::require(engine::Engine& e) {
    GlobalControl* g = instance(e);
    if (!g) throw engine::MissingReference("missing component reference");
    return *g;
}

void GlobalControl::addCredit(engine::Engine& e) {
    if (GlobalControl* g = instance(e)) g->licznik += 1;
}

void GlobalControl::onCreate() {
    engine().screen().setCursorVisible(false);
    // Taken by reference, so the assignment below changes the service's own entry.
    engine::Ref<GlobalControl>& held = engine().service<Holder>().instance;
    if (!held) {
        object().keepAcrossLoads();
        held = this;
    } else if (held.get() != this) {
        object().destroy();
    }
}

void GlobalControl::onFrame() {
    // Looked up every frame, as the holder outlives the scene whose object it found. Only the
    // first material gets the first texture.
    Postac = findWithTag("postac");
    if (!Postac || textures.empty()) return;
    auto* r = Postac->getComponent<engine::MeshRenderer>();
    if (!r || r->materials().empty()) return;
    r->materials()[0].mainTexture = textures[0];
}

void GlobalControl::describe(engine::TypeBuilder<GlobalControl>& b) {
    b.field("textures", &GlobalControl::textures)
        .field("licznik", &GlobalControl::licznik)
        .field("wybortrudnosci", &GlobalControl::wybortrudnosci)
        .field("menublok", &GlobalControl::menublok)
        .field("przejechaneflofull", &GlobalControl::przejechaneflofull);
}

}  // namespace game
