#include "presentation/GlobalControl.h"

#include "platform/core/engine.h"
#include "platform/core/registry.h"
#include "platform/core/screen.h"
#include "platform/render/mesh_renderer.h"

namespace game {

engine::Ref<GlobalControl> GlobalControl::Instance;

void GlobalControl::addCredit() {
    if (GlobalControl* g = Instance.get()) g->licznik += 1;
}

void GlobalControl::onCreate() {
    engine::Screen::setCursorVisible(false);
    if (!Instance) {
        object().keepAcrossLoads();
        Instance = this;
    } else if (Instance.get() != this) {
        object().destroy();
    }
}

void GlobalControl::onFrame() {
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
