/*
 * Once, at scene start, puts a Klik binding in front of the press handlers of every focusable
 * button it finds; each press then plays the clip through this object's source. Buttons created
 * later get no click.
 */
#include "menu/DzwiekPrzyciskow.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/ui/button.h"

namespace game {

void DzwiekPrzyciskow::onStart() {
    m_Audio = object().getComponent<engine::AudioSource>();
    // The click goes first in each list, so it is heard even from a button that leaves the scene.
    engine().forEachObject([this](engine::SceneObject& o) {
        for (engine::Button* b : o.getComponents<engine::Button>()) {
            if (!b->focusable) continue;
            engine::EventList clicked;
            clicked.add(
                {this, [](engine::Component& c) { static_cast<DzwiekPrzyciskow&>(c).Klik(); }, o.name() + "/DzwiekPrzyciskow.Klik"});
            // The old bindings are copied in their order before the list is replaced, otherwise
            // the buttons would lose their own actions.
            for (const engine::EventList::Binding& e : b->onPress.bindings()) clicked.add(e);
            b->onPress = std::move(clicked);
        }
    });
}

void DzwiekPrzyciskow::Klik() {
    // No source or no clip means silence, not an error.
    if (engine::AudioSource* a = m_Audio.get(); a && !klik.empty()) a->playOneShot(klik, glosnosc);
}

void DzwiekPrzyciskow::describe(engine::TypeBuilder<DzwiekPrzyciskow>& b) {
    b.clip("klik", &DzwiekPrzyciskow::klik).field("glosnosc", &DzwiekPrzyciskow::glosnosc).handler("Klik", &DzwiekPrzyciskow::Klik);
}

}  // namespace game
