#pragma once
// A click for every button of the menus and panels of its scene: each one the player can focus
// (ride controls are not) calls Klik on press, which plays `klik` on this object's audio source.
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class DzwiekPrzyciskow : public engine::Component {
public:
    static void describe(engine::TypeBuilder<DzwiekPrzyciskow>& b);

    engine::ClipRef klik;
    float glosnosc = 0.7f;

    void onStart() override;
    void Klik();

private:
    engine::Ref<engine::AudioSource> m_Audio;
};

}  // namespace game
