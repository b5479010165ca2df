#pragma once
// Switches a scene's music source on or off by the stored music setting when the scene starts.
// Only the audio source is switched; its object stays active.
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace engine {
class AudioSource;
}

namespace game {

class MuzykaKontroler : public engine::Component {
public:
    static void describe(engine::TypeBuilder<MuzykaKontroler>& b);

    engine::Ref<engine::AudioSource> m_MyAudioSource;
    int Muzyka = 0;

    void onStart() override;
};

}  // namespace game
