#pragma once
// The continuous sound of the ride: motor sounds for driving and coasting, rolling noise and the
// slow-riding chain, following the drive model's revs. The sources exist only while the main
// camera is near enough to hear them.
#include "platform/audio/audio_source.h"
#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class CarController;

enum class EngineAudioOptions { Simple = 0, FourChannel = 1 };

class CarAudio : public engine::Component {
public:
    static void describe(engine::TypeBuilder<CarAudio>& b);

    EngineAudioOptions engineSoundStyle = EngineAudioOptions::FourChannel;
    engine::ClipRef lowAccelClip, lowDecelClip, highAccelClip, highDecelClip, szum, wolno;
    float pitchMultiplier = 0.8f;
    float lowPitchMin = 1;
    float lowPitchMax = 6;
    float highPitchMultiplier = 0.25f;
    float wolnoPitchMultiplier = 0.25f;
    float maxRolloffDistance = 500;
    float dopplerLevel = 1;
    bool useDoppler = true;
    // Loudness of the whole motor and rolling mix: the sources' volumes are scaled by it after their
    // 0..1 limit, so a loud vehicle's mix stays clear of full scale without changing its character.
    float glosnosc = 1;
    // Speed (km/h) from which the mix is at full loudness; below it the loudness falls with the
    // square of the speed to nothing at rest. 0: off, the motor sounds follow the revs alone. Pedals and hooves
    // make no sound standing still, whatever the revs say.
    float pelnaGlosnoscOd = 0;

    engine::Ref<engine::AudioSource> m_HighAccel, m_LowAccel, m_LowDecel, m_HighDecel, m_Szum, m_wolno;
    bool m_StartedSound = false;
    engine::Ref<CarController> m_CarController;
    engine::ObjRef player;
    float pitch = 0;

    void StartSound();
    void StopSound();
    void onStart() override;
    void onFrame() override;

private:
    engine::Ref<engine::AudioSource> SetUpEngineAudioSource(const engine::ClipRef& clip);
};

}  // namespace game
