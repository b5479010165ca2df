#pragma once
// Contact feedback on the vehicle: a knock on obstacles, the hurry prompt inside hurry zones.
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Uderzenie : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Uderzenie>& b);

    engine::Ref<engine::AudioSource> audio;
    engine::ClipRef impact;
    engine::ObjRef gogo;
    void onStart() override;
    void onTriggerEnter(const engine::TriggerContact& c) override;
    void onTriggerLeave(const engine::TriggerContact& c) override;
};

}  // namespace game
