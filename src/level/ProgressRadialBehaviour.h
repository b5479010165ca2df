#pragma once
// The radial progress gauge: fills with the rider's route progress (full at 4) and adds this
// scene's distance to the lifetime statistic once, when the level ends.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/registry.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

class ProgressRadialBehaviour : public engine::Component {
public:
    static void describe(engine::TypeBuilder<ProgressRadialBehaviour>& b);

    engine::Ref<engine::Image> m_Fill;
    float m_Value = 0;
    engine::ObjRef player;
    float TransitoryValue = 0;
    engine::Ref<engine::Text> m_AttachedText;
    float warunek = 0;
    float przejechaneflofull = 0;
    engine::ObjRef nextlap;
    engine::ObjRef endoftime;
    float ProgressSpeed = 0;
    bool TriggerOnComplete = false;
    engine::EventList OnCompleteMethods;

    void onStart() override;
    void onFrame() override;

private:
    void showFill(float v);
};

}  // namespace game
