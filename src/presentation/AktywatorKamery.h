#pragma once
// A trigger that rides along with the fly-in rig and switches off its object on contact.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace game {

class AktywatorKamery : public engine::Component {
public:
    static void describe(engine::TypeBuilder<AktywatorKamery>& b);

    engine::ObjRef najazdowki;
    engine::Vec3 offsetnajazdu{0};
    engine::ObjRef aktywator;

    void onFixedStep() override;
    void onTriggerEnter(const engine::TriggerContact& c) override;
};

}  // namespace game
