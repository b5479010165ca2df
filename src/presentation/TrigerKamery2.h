#pragma once
// A fly-in trigger: whatever enters switches off the watched object, and the fly-in hands over.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class TrigerKamery2 : public engine::Component {
public:
    static void describe(engine::TypeBuilder<TrigerKamery2>& b);

    engine::ObjRef trigerKamery2;

    void onTriggerEnter(const engine::TriggerContact& c) override;
};

}  // namespace game
