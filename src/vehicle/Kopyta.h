#pragma once
// The goat's hooves: a hoof sound at each footfall of its legs' animation, so the steps are heard
// in time with the legs, a walk softer than a run, and nothing while it stands or flies.
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/render/animation_controller.h"

namespace game {

class CarController;

class Kopyta : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Kopyta>& b);

    engine::ObjRef Koza;               // the animated model (its AnimationController swings the legs)
    engine::ClipRef kopyto1, kopyto2;  // the two hoof sounds, in turn
    float glosnosc = 0.3f;             // one-shot scale of a hoof at a run
    float glosnoscStep = 0.6f;         // a walking hoof against a running one

    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<engine::AnimationController> m_Animacja;
    engine::Ref<engine::AudioSource> m_Audio;
    engine::Ref<CarController> m_Car;
    float m_LastPhase = 0;
    int m_Krok = 0;
};

}  // namespace game
