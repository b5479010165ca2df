#pragma once
// Clears a target object one second after anything enters the trigger volume.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Checkpoint : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Checkpoint>& b);

    engine::ObjRef checkpoint;
    engine::ObjRef check;

    void onStart() override;
    void onTriggerEnter(const engine::TriggerContact& c) override;
    engine::Sequence waitsec();
};

}  // namespace game
