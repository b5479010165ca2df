/*
 * Gathers the lamps under this object once at the start, then compares the LightingManager's hour
 * with the two limits each frame and switches the lamps together when night begins or ends.
 */
#include "level/StreetLamps.h"

#include "platform/core/engine.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/light.h"
#include "presentation/LightingManager.h"

namespace game {

namespace {

// Walks the whole subtree, depth first. Directional lights are left out, since they light the
// scene as a whole and are not lamps.
void collect(engine::SceneObject& o, std::vector<engine::Ref<engine::Light>>& out) {
    for (engine::Light* l : o.getComponents<engine::Light>())
        if (l->type != engine::LightType::Directional) out.emplace_back(l);
    for (engine::SceneObject* c : o.children()) collect(*c, out);
}

}  // namespace

void StreetLamps::onStart() {
    m_lights.clear();
    collect(object(), m_lights);
    LightingManager* lm = oswietlenie ? oswietlenie->getComponent<LightingManager>() : nullptr;
    // Also searched when oswietlenie is set but carries no manager; the first one found is kept.
    if (!lm)
        engine().forEachObject([&](engine::SceneObject& o) {
            if (!lm) lm = o.getComponent<LightingManager>();
        });
    m_manager = lm;
}

void StreetLamps::onFrame() {
    LightingManager* lm = m_manager.get();
    if (!lm) return;  // no day and night in this scene: the lamps stay as built
    const float t = lm->TimeOfDay;
    // Night spans midnight, hence the "or": with 20 and 6, the hours 22 and 3 are night and 12 is
    // day. Both limits count as night.
    const bool night = t <= swit || t >= zmrok;
    // m_known forces the first pass through: m_on starts false, so lamps built lit would otherwise
    // stay on by day.
    if (m_known && night == m_on) return;
    m_on = night;
    m_known = true;
    for (auto& l : m_lights)
        if (engine::Light* light = l.get()) light->setEnabled(night);
}

void StreetLamps::describe(engine::TypeBuilder<StreetLamps>& b) {
    b.field("oswietlenie", &StreetLamps::oswietlenie).field("zmrok", &StreetLamps::zmrok).field("swit", &StreetLamps::swit);
}

}  // namespace game
