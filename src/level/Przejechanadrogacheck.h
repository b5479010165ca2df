#pragma once
// Distance checks: clears the level's three checkpoint objects as the rider's route progress
// passes three thresholds, flashing the checkpoint banner for the first two.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Przejechanadrogacheck : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Przejechanadrogacheck>& b);

    engine::ObjRef checkpoint1;
    engine::ObjRef checkpoint2;
    engine::ObjRef checkpoint3;
    float warunek1 = 0;
    float warunek2 = 0;
    float warunek3 = 0;
    engine::ObjRef player;
    engine::ObjRef check1;
    float rutyna = 0;
    float rutyna1 = 0;
    float rutyna2 = 0;

    void onStart() override;
    void onFrame() override;
    engine::Sequence waitsec1();
    engine::Sequence waitsec2();
    engine::Sequence waitsec3();
};

}  // namespace game
