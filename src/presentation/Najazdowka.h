#pragma once
// The level-start fly-in rig: waits a second with the intro shown, then glides toward the rider;
// when any watched trigger object goes inactive it hands over to the chase camera for good.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Najazdowka : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Najazdowka>& b);

    float smooth = 1.5f;
    engine::ObjRef gracz;
    engine::ObjRef kaamera;
    engine::ObjRef kaamera2;
    engine::ObjRef trigerKamery;
    engine::ObjRef trigerKamery2;
    engine::ObjRef trigerKamery3;
    engine::ObjRef intro;
    float dzialacz = 0;

    void onStart() override;
    void onFixedStep() override;
    engine::Sequence waitsec();
};

}  // namespace game
