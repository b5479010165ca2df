/*
 * Mixes the vehicle's looping sounds each frame from the controller's Revs, Predkosc and speed.
 * The distance to the main camera decides whether the sources exist: StartSound creates them,
 * StopSound removes them, and m_StartedSound records which state holds. While they exist, onFrame
 * first finds an overall gain, then sets pitches, then volumes, and last silences two sounds in
 * the air. The Simple style has one source and leaves onFrame early, before the other sources are
 * touched.
 */
#include "vehicle/CarAudio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/registry.h"
#include "platform/render/camera.h"
#include "vehicle/CarController.h"

namespace game {

using engine::AudioSource;
using engine::Ref;

namespace {
constexpr float kKmhPerMph = 1.609344f;
// A vehicle put back on its wheels rocks and settles at a walking pace or less: that is standing.
constexpr float kSilentBelowKmh = 3.0f;
}  // namespace

Ref<AudioSource> CarAudio::SetUpEngineAudioSource(const engine::ClipRef& clip) {
    AudioSource* s = object().addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(clip);
    // Silent at first because play() runs before the mix has chosen a volume; onFrame sets the
    // real one in the same frame.
    s->setVolume(0);
    s->setLoop(true);
    // Random start positions keep several vehicles (and restarts) from sounding in lockstep.
    s->setTime(engine::randomRange(0.0f, static_cast<float>(std::max(0.0, s->clipLength()))));
    s->setSpatialBlend(1);
    s->setMinDistance(5);
    s->setMaxDistance(maxRolloffDistance);
    s->setDopplerLevel(0);
    s->play();
    return s;
}

// Runs again each time the camera comes back into range, so the player and the controller are
// looked up afresh.
void CarAudio::StartSound() {
    player = findWithTag("Player");
    m_CarController = object().getComponent<CarController>();
    m_HighAccel = SetUpEngineAudioSource(highAccelClip);
    if (engineSoundStyle == EngineAudioOptions::FourChannel) {
        m_LowAccel = SetUpEngineAudioSource(lowAccelClip);
        m_LowDecel = SetUpEngineAudioSource(lowDecelClip);
        m_HighDecel = SetUpEngineAudioSource(highDecelClip);
        m_Szum = SetUpEngineAudioSource(szum);
        m_wolno = SetUpEngineAudioSource(wolno);
    }
    m_StartedSound = true;
}

void CarAudio::StopSound() {
    // The list holds pointers to the members so that the reset below clears the members
    // themselves. In the Simple style five of the six are empty and are skipped.
    for (Ref<AudioSource>* s : {&m_HighAccel, &m_LowAccel, &m_LowDecel, &m_HighDecel, &m_Szum, &m_wolno}) {
        if (AudioSource* a = s->get()) object().removeComponent(a);
        *s = nullptr;
    }
    m_StartedSound = false;
}

void CarAudio::onStart() {
    // One motor sound per vehicle: a scene that adds its own CarAudio to a prefab that already
    // has one would otherwise play every clip twice, out of step.
    if (object().getComponent<CarAudio>() != this) setEnabled(false);
}

void CarAudio::onFrame() {
    engine::Camera* cam = engine::Camera::main(engine());
    if (!cam) throw engine::MissingReference("no main camera");
    const engine::Vec3 d = cam->object().position() - object().position();
    const float d2 = glm::dot(d, d);
    const float R = maxRolloffDistance;
    // Squared distances avoid a square root. Both comparisons are strict, so at exactly R the
    // present state is kept.
    if (m_StartedSound && d2 > R * R) StopSound();
    if (!m_StartedSound && d2 < R * R) StartSound();
    if (!m_StartedSound) return;

    float gain = glosnosc;
    if (pelnaGlosnoscOd > 0) {
        const float kmh = std::fabs(m_CarController->CurrentSpeed()) * kKmhPerMph;
        // With pelnaGlosnoscOd at 23, a speed of 13 km/h gives u = 10 / 20 = 0.5 and a quarter of
        // the gain. The divisor is at least 1, which covers settings at or near the 3 km/h
        // threshold.
        const float u = std::clamp((kmh - kSilentBelowKmh) / std::max(1.0f, pelnaGlosnoscOd - kSilentBelowKmh), 0.0f, 1.0f);
        gain *= u * u;
    }
    auto loud = [gain](const engine::Ref<AudioSource>& src, float v) { src->setVolume(std::clamp(v, 0.0f, 1.0f) * gain); };
    const float P = m_CarController->Predkosc;
    // Near rest the pitch drops to 0; above that, with the default limits, P = 0.5 gives 1 + 5 *
    // 0.5 = 3.5. P can exceed 1, hence the cap on the next line.
    pitch = P > 0.02f ? engine::lerpUnclamped(lowPitchMin, lowPitchMax, P) : 0.0f;
    pitch = std::min(lowPitchMax, pitch);
    const float doppler = useDoppler ? dopplerLevel : 0.0f;

    if (engineSoundStyle == EngineAudioOptions::Simple) {
        m_HighAccel->setPitch(pitch * pitchMultiplier * highPitchMultiplier);
        m_HighAccel->setDopplerLevel(doppler);
        loud(m_HighAccel, 1);
        return;
    }

    // The same line without the cut-off at rest or the cap, used for szum and wolno.
    const float q = engine::lerpUnclamped(lowPitchMin, lowPitchMax, P);
    m_LowAccel->setPitch(pitch * pitchMultiplier);
    m_LowDecel->setPitch(pitch * pitchMultiplier);
    m_HighAccel->setPitch(pitch * highPitchMultiplier * pitchMultiplier);
    m_HighDecel->setPitch(pitch * pitchMultiplier);
    m_Szum->setPitch(q * highPitchMultiplier * pitchMultiplier);
    m_wolno->setPitch(q * wolnoPitchMultiplier);

    // Revs from 0.2 to 0.8 fade the low pair into the high pair. At 0.5, H and L are both 0.5, so
    // low is 0.25 and high is 0.75. Past H of about 0.62 low turns negative, and loud() holds it
    // at 0.
    const float H = engine::inverseLerp(0.2f, 0.8f, m_CarController->Revs);
    const float L = 1 - H;
    const float A = std::abs(P);
    const float low = 1 - (2 - L) * (1 - L);
    const float high = 1 - L * L;
    // Driving against coasting follows A in the same way: at A = 0.5 both weigh 0.75, so the mix
    // does not dip halfway.
    const float drive = 1 - (1 - A) * (1 - A);
    const float coast = 1 - A * A;
    loud(m_LowAccel, drive * low);
    loud(m_LowDecel, coast * low);
    loud(m_HighAccel, drive * high);
    loud(m_HighDecel, coast * high);
    loud(m_Szum, 1 - (1 - A * A * A) * (1 - A * A * A));

    // In the air the chain and the high driving sound fall silent.
    CarController* pc = player ? player->getComponent<CarController>() : nullptr;
    if (!pc) throw engine::MissingReference("no CarController on the object tagged Player");
    // This has to follow the mix above, because it overwrites the volume of m_HighAccel set there.
    // The flag comes from the object tagged Player, not from m_CarController.
    if (pc->latanie > 0) {
        loud(m_wolno, 0);
        loud(m_HighAccel, 0);
    } else {
        // loud() limits the value to 1, so full volume is reached from A = 0.1.
        loud(m_wolno, 10 * A);
    }
    for (AudioSource* s : {m_HighAccel.get(), m_LowAccel.get(), m_HighDecel.get(), m_LowDecel.get()}) s->setDopplerLevel(doppler);
}

void CarAudio::describe(engine::TypeBuilder<CarAudio>& b) {
    // The labels stand in the order of the enumerators, Simple = 0 and FourChannel = 1; keep the
    // two in step.
    b.enumField("engineSoundStyle", &CarAudio::engineSoundStyle, {"Simple", "FourChannel"})
        .clip("lowAccelClip", &CarAudio::lowAccelClip)
        .clip("lowDecelClip", &CarAudio::lowDecelClip)
        .clip("highAccelClip", &CarAudio::highAccelClip)
        .clip("highDecelClip", &CarAudio::highDecelClip)
        .clip("szum", &CarAudio::szum)
        .clip("wolno", &CarAudio::wolno)
        .field("pitchMultiplier", &CarAudio::pitchMultiplier)
        .field("lowPitchMin", &CarAudio::lowPitchMin)
        .field("lowPitchMax", &CarAudio::lowPitchMax)
        .field("highPitchMultiplier", &CarAudio::highPitchMultiplier)
        .field("wolnoPitchMultiplier", &CarAudio::wolnoPitchMultiplier)
        .field("maxRolloffDistance", &CarAudio::maxRolloffDistance)
        .field("dopplerLevel", &CarAudio::dopplerLevel)
        .field("useDoppler", &CarAudio::useDoppler)
        .field("glosnosc", &CarAudio::glosnosc)
        .field("pelnaGlosnoscOd", &CarAudio::pelnaGlosnoscOd);
}

}  // namespace game
