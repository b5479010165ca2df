#pragma once
// The city's street lamps: every point light under this object shines from dusk to dawn by the
// clock of the level's LightingManager, the same hours that switch the rider's headlight.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class Light;
}

namespace game {

class LightingManager;

class StreetLamps : public engine::Component {
public:
    static void describe(engine::TypeBuilder<StreetLamps>& b);

    engine::ObjRef oswietlenie;  // the object with the LightingManager; found in the scene when empty
    float zmrok = 20;            // lamps on from this hour
    float swit = 6;              // until this hour

    void onStart() override;
    void onFrame() override;
    bool wlaczone() const { return m_on; }

private:
    std::vector<engine::Ref<engine::Light>> m_lights;
    engine::Ref<LightingManager> m_manager;
    bool m_on = false;
    bool m_known = false;
};

}  // namespace game
