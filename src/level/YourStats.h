#pragma once
// The statistics panel: lifetime calories and distance, read from the store while shown.
#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/text.h"

namespace game {

class YourStats : public engine::Component {
public:
    static void describe(engine::TypeBuilder<YourStats>& b);

    float kalorie = 0;
    engine::Ref<engine::Text> kaloriet;
    std::string kalories;
    float przejechaneflofull = 0;
    engine::Ref<engine::Text> przejechanet;
    std::string przejechanes;

    void onFrame() override;
};

}  // namespace game
