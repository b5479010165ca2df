#include "platform/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>
#if !defined(__EMSCRIPTEN__)  // the browser's OpenAL has no extensions header and no loopback
#include <AL/alext.h>
#else
typedef void (*LPALCRENDERSAMPLESSOFT)(ALCdevice*, ALCvoid*, ALCsizei);
#endif

#include <algorithm>
#include <cmath>
#include <map>
#include <thread>

#include "platform/audio/audio_registry.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clips.h"
#include "platform/audio/spatial.h"
#include "platform/audio/wav.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/threads.h"
#include "platform/store/user_settings.h"

namespace engine {

namespace {

// OpenAL's current context belongs to the process: one audio system at a time holds the device.
AudioSystem* g_deviceHolder = nullptr;

constexpr int kMaxShotVoices = 32;
// Clips up to this long are quick enough to make on the frame that first wants them.
constexpr double kMakeOnFrameSeconds = 3.0;
// A source's own pitch goes up to 8, so doppler can push the product past this: 8 times 1.5 is 12
// and is cut to 10.
constexpr float kMaxAlPitch = 10.0f;
// Faster than this between two frames is a teleport, not motion: no doppler from it.
constexpr float kTeleportSpeed = 150.0f;

// Speed from the change of position since the last call, in units per second. The new position is
// stored even when the result is dropped, so one jump costs one frame of doppler and no more. A
// first call or a tiny dt gives zero.
Vec3 velocityOf(const Vec3& now, Vec3& last, bool& hasLast, float dt) {
    Vec3 v(0);
    if (hasLast && dt > 1e-5f) v = (now - last) / dt;
    last = now;
    hasLast = true;
    // Written as a negated less-than so that a NaN length also ends up as zero.
    if (!(glm::length(v) < kTeleportSpeed)) v = Vec3(0);
    return v;
}

}  // namespace

struct AudioSystem::Impl {
    Engine* engine = nullptr;
    AudioOptions opt;
    float musicGain = 1, effectsGain = 1;
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool loopback = false;
    LPALCRENDERSAMPLESSOFT renderSamples = nullptr;
    // A value of 0 marks a clip the mixer refused, so it is not tried again.
    std::map<std::string, ALuint, std::less<>> buffers;
    struct Shot {
        ALuint source = 0;
        Ref<AudioSource> owner;
        float scale = 1;
        long started = 0;
    };
    std::vector<Shot> shots;
    WavWriter wav;
    bool captureFailed = false;  // the capture file could not be made
    std::vector<float> mix;
    std::vector<float> scratch;
    double sampleCarry = 0;
    Vec3 listenerPos{0};
    Quat listenerRot{1, 0, 0, 0};
    Vec3 listenerVel{0};
    Vec3 listenerLast{0};
    bool listenerHasLast = false;
    std::jthread warm;
    // Long clips (the music) are made only for a scene that names them: a few megabytes each.
    std::vector<std::jthread> makers;
    // Names already handed to makers; never cleared, so a clip gets one thread at most.
    std::vector<std::string> asked;
    long frame = 0;

    void makeLong(const std::string& clip) {
        if (std::find(asked.begin(), asked.end(), clip) != asked.end()) return;
        asked.push_back(clip);
        makers.emplace_back([clip](const std::stop_token& st) {
            if (!st.stop_requested()) ClipLibrary::global().get(clip);
        });
    }
    // A scene's long clip, made (or waited for) and handed to the mixer before its first frame,
    // so it is heard from the scene's start.
    void prepareLong(const std::string& clip) {
        if (buffers.count(clip)) return;
        ClipLibrary::global().get(clip);
        buffer(clip);
    }

    bool open();
    bool openLoopback();
    void close();
    ALuint buffer(const std::string& clip);
    void placeListener(float dt);
    struct Placement {
        Vec3 pos;
        float gain;
        float doppler;
    };
    Placement place(AudioSource& s, float dt, bool updateVelocity);
    void syncSource(AudioSource& s, float dt);
    void startShots(AudioSource& s, const Placement& p);
    void updateShots();
    void freeShot(Shot& sh);
    void render(int frames, std::vector<float>& out);
};

bool AudioSystem::Impl::openLoopback() {
#if defined(__EMSCRIPTEN__)
    logWarn("audio: this OpenAL has no loopback device; nothing is captured");
    return false;
#else
    if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        logWarn("audio: this OpenAL has no loopback device; nothing is captured");
        return false;
    }
    auto openFn = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
    renderSamples = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!openFn || !supported || !renderSamples) return false;
    device = openFn(nullptr);
    if (!device) return false;
    if (!supported(device, opt.sampleRate, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        logWarn("audio: the loopback device refuses float stereo at this rate");
        return false;
    }
    const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT,
                            ALC_STEREO_SOFT,
                            ALC_FORMAT_TYPE_SOFT,
                            ALC_FLOAT_SOFT,
                            ALC_FREQUENCY,
                            opt.sampleRate,
                            ALC_HRTF_SOFT,
                            ALC_FALSE,
                            ALC_MAX_AUXILIARY_SENDS,
                            0,
                            ALC_OUTPUT_LIMITER_SOFT,
                            ALC_TRUE,
                            0};
    context = alcCreateContext(device, attrs);
    loopback = context != nullptr;
    return loopback;
#endif
}

bool AudioSystem::Impl::open() {
    const bool wantLoopback = !opt.captureWav.empty() || opt.loopback;
    if (wantLoopback) {
        if (!openLoopback()) close();
    } else if (opt.device) {
        device = alcOpenDevice(nullptr);
        // Our own distance fade and doppler need no effect sends, and speakers no HRTF tables.
#if defined(__EMSCRIPTEN__)
        // The browser's OpenAL has neither effect sends nor HRTF to turn off, nor the limiter.
        const ALCint* attrs = nullptr;
#else
        // The output limiter is the master bus's: a pile of loud sounds is held below the rails
        // instead of clipping.
        const ALCint attrs[] = {ALC_MAX_AUXILIARY_SENDS, 0, ALC_HRTF_SOFT, ALC_FALSE, ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
#endif
        if (device) context = alcCreateContext(device, attrs);
    }
    if (!context) {
        close();
        if (wantLoopback || opt.device) logWarn("audio: no sound device could be opened; the game runs silent");
        return false;
    }
    if (!alcMakeContextCurrent(context)) {
        close();
        logWarn("audio: the sound device would not start; the game runs silent");
        return false;
    }
    // Distance fade and doppler are computed per source by us, so OpenAL only pans and mixes.
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    if (!opt.captureWav.empty()) {
        if (!wav.open(opt.captureWav, opt.sampleRate, 2, opt.captureFloat)) {
            logWarn("audio: cannot write the capture file " + opt.captureWav);
            captureFailed = true;
        }
    }
    alGetError();
    return true;
}

// Order matters: a buffer still attached to a source cannot be deleted, and the context has to go
// before its device. A second call finds nothing left to free, which open() relies on after a
// failed loopback.
void AudioSystem::Impl::close() {
    for (Shot& sh : shots) freeShot(sh);
    shots.clear();
    if (context) {
        for (auto& [name, b] : buffers) alDeleteBuffers(1, &b);
        buffers.clear();
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(context);
        context = nullptr;
    }
    if (device) alcCloseDevice(device);
    device = nullptr;
    loopback = false;
    wav.close();
}

ALuint AudioSystem::Impl::buffer(const std::string& clip) {
    auto it = buffers.find(clip);
    if (it != buffers.end()) return it->second;
    if (!ClipLibrary::info(clip)) return 0;
    // A real-time device would rather start a sound a frame late than stall the frame; a
    // capture must stay exactly in step, so it waits for the clip.
    // Long clips (the music) are left to the warm-up thread altogether.
    ClipLibrary& lib = ClipLibrary::global();
    const bool wait = loopback || !warm.joinable();
    const bool isLong = ClipLibrary::length(clip) > kMakeOnFrameSeconds;
    const Clip* c = wait ? lib.get(clip) : isLong ? lib.ready(clip) : lib.tryGet(clip);
    if (!c) {
        if (isLong && !wait) makeLong(clip);
        return 0;
    }
    ALuint b = 0;
    alGenBuffers(1, &b);
    alBufferData(b, AL_FORMAT_MONO16, c->samples.data(), static_cast<ALsizei>(c->samples.size() * sizeof(std::int16_t)), c->sampleRate);
    if (alGetError() != AL_NO_ERROR) {
        alDeleteBuffers(1, &b);
        b = 0;
        logWarn("audio: the mixer refused the clip " + clip);
    } else {
        lib.release(clip);  // the mixer keeps its own copy
    }
    buffers.emplace(clip, b);
    return b;
}

void AudioSystem::Impl::placeListener(float dt) {
    SceneObject* o = nullptr;
    for (AudioListener* l : AudioRegistry::of(*engine).listeners)
        if (l->isActiveAndEnabled()) {
            o = &l->object();
            break;
        }
    if (!o) o = engine->findWithTag("MainCamera");
    listenerPos = o ? o->position() : Vec3(0);
    listenerRot = o ? o->rotation() : Quat(1, 0, 0, 0);
    listenerVel = velocityOf(listenerPos, listenerLast, listenerHasLast, dt);
}

AudioSystem::Impl::Placement AudioSystem::Impl::place(AudioSource& s, float dt, bool updateVelocity) {
    AudioSource::Voice& v = s.voice();
    const Vec3 world = s.object().position();
    Vec3 vel(0);
    if (updateVelocity) vel = velocityOf(world, v.lastPosition, v.hasLastPosition, dt);
    const float blend = s.spatialBlend();
    const float dist = glm::length(world - listenerPos);
    const float fade = spatial::distanceGain(dist, s.minDistance(), s.maxDistance());
    Placement p;
    // Blend mixes an unfaded gain with the faded one: volume 1, blend 0.5, fade 0.4 and a bus gain
    // of 0.5 give (0.5 + 0.2) * 0.5 = 0.35.
    p.gain = s.volume() * ((1.0f - blend) + blend * fade) * (ClipLibrary::isMusic(s.clip().name) ? musicGain : effectsGain);
    p.doppler = spatial::dopplerFactor(world, vel, listenerPos, listenerVel, s.dopplerLevel() * blend);
    const Vec3 ahead(0, 0, -1);
    Vec3 dir = spatial::toListener(world, listenerPos, listenerRot);
    const float len = glm::length(dir);
    dir = len > 1e-3f ? dir / len : ahead;
    // Slides the direction from straight ahead towards the real one. A direction of (1, 0, 0) with
    // blend 0.5 gives (0.5, 0, -0.5) before normalising. One of (0, 0, 1) with the same blend
    // gives zero length and falls back to straight ahead.
    const Vec3 mixed = ahead + (dir - ahead) * blend;
    p.pos = glm::length(mixed) > 1e-3f ? glm::normalize(mixed) : ahead;
    return p;
}

void AudioSystem::Impl::syncSource(AudioSource& s, float dt) {
    AudioSource::Voice& v = s.voice();
    const bool live = s.isActiveAndEnabled();
    const Placement p = live ? place(s, dt, true) : Placement{};
    const bool want = live && s.isPlaying() && s.pitch() > 0 && s.clipLength() > 0;
    // Mixer sources are limited in number, so a source that is not heard gives its voice back. A
    // changed clip gets a new voice below in the same pass, if its buffer is ready.
    if (v.source && (!want || v.boundClip != s.clip().name)) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
        v.source = 0;
        v.boundClip.clear();
    }
    if (want && !v.source) {
        const ALuint b = buffer(s.clip().name);
        if (b) {
            alGenSources(1, &v.source);
            if (alGetError() != AL_NO_ERROR) v.source = 0;
            if (v.source) {
                alSourcei(v.source, AL_BUFFER, static_cast<ALint>(b));
                // Positions are directions relative to the listener, so the OpenAL listener itself
                // is never moved.
                alSourcei(v.source, AL_SOURCE_RELATIVE, AL_TRUE);
                v.boundClip = s.clip().name;
                // Playback serials start at 1, so 0 differs and forces the seek and start below.
                v.serial = 0;
            }
        }
    }
    if (v.source) {
        alSourcef(v.source, AL_GAIN, p.gain);
        alSourcef(v.source, AL_PITCH, std::clamp(s.pitch() * p.doppler, 0.01f, kMaxAlPitch));
        alSource3f(v.source, AL_POSITION, p.pos.x, p.pos.y, p.pos.z);
        alSourcei(v.source, AL_LOOPING, s.loop() ? AL_TRUE : AL_FALSE);
        // Only a playback change seeks; doing it every frame would disturb the running sound. A
        // clip that became ready 0.2 seconds late starts at 0.2 when played at pitch 1, in step
        // with the game's clock.
        if (v.serial != s.serial()) {
            v.serial = s.serial();
            alSourcef(v.source, AL_SEC_OFFSET, static_cast<float>(s.time()));
            ALint state = 0;
            alGetSourcei(v.source, AL_SOURCE_STATE, &state);
            // Playing a source that already plays would rewind it and lose the offset just set.
            if (state != AL_PLAYING) alSourcePlay(v.source);
        }
    }
    if (live && !s.pendingOneShots().empty()) startShots(s, p);
    s.pendingOneShots().clear();
}

void AudioSystem::Impl::freeShot(Shot& sh) {
    if (!sh.source) return;
    alSourceStop(sh.source);
    alDeleteSources(1, &sh.source);
    sh.source = 0;
}

void AudioSystem::Impl::startShots(AudioSource& s, const Placement& p) {
    if (!(s.pitch() > 0)) return;
    for (const AudioSource::OneShot& shot : s.pendingOneShots()) {
        const ALuint b = buffer(shot.clip);
        if (!b) continue;
        if (static_cast<int>(shots.size()) >= kMaxShotVoices) {
            // The oldest one-shot makes room: a new sound matters more than a fading tail.
            auto oldest = std::min_element(shots.begin(), shots.end(), [](const Shot& a, const Shot& c) { return a.started < c.started; });
            freeShot(*oldest);
            shots.erase(oldest);
        }
        Shot sh;
        alGenSources(1, &sh.source);
        if (alGetError() != AL_NO_ERROR || !sh.source) continue;
        sh.owner = Ref<AudioSource>(&s);
        sh.scale = shot.volumeScale;
        sh.started = frame;
        alSourcei(sh.source, AL_BUFFER, static_cast<ALint>(b));
        alSourcei(sh.source, AL_SOURCE_RELATIVE, AL_TRUE);
        // One-shots may be louder than their clip; only the final mix is clipped.
        alSourcef(sh.source, AL_MAX_GAIN, AudioSource::kMaxOneShotScale);
        alSourcef(sh.source, AL_GAIN, p.gain * sh.scale);
        alSourcef(sh.source, AL_PITCH, std::clamp(s.pitch() * p.doppler, 0.01f, kMaxAlPitch));
        alSource3f(sh.source, AL_POSITION, p.pos.x, p.pos.y, p.pos.z);
        alSourcePlay(sh.source);
        shots.push_back(sh);
        // This frame's samples are rendered after the sync: the shot starts at the next frame written.
        if (wav.isOpen()) wav.mark(shot.clip);
    }
}

// Frees one-shots that ended or whose owner is gone or inactive, and keeps the rest placed with
// their owner. Pitch stays as it was set at the start. Freed entries remain in the list with
// source 0 until the loop is done, as erasing inside it would upset the iteration.
void AudioSystem::Impl::updateShots() {
    for (Shot& sh : shots) {
        AudioSource* owner = sh.owner.get();
        ALint state = AL_STOPPED;
        alGetSourcei(sh.source, AL_SOURCE_STATE, &state);
        if (!owner || !owner->isActiveAndEnabled() || state != AL_PLAYING) {
            freeShot(sh);
            continue;
        }
        // Passing false leaves the stored last position alone; syncSource has already updated it
        // this frame.
        const Placement p = place(*owner, 0, false);
        alSourcef(sh.source, AL_GAIN, p.gain * sh.scale);
        alSource3f(sh.source, AL_POSITION, p.pos.x, p.pos.y, p.pos.z);
    }
    std::erase_if(shots, [](const Shot& sh) { return sh.source == 0; });
}

void AudioSystem::Impl::render(int frames, std::vector<float>& out) {
    // Filled with zeros first, so a caller without a loopback device gets silence of the requested
    // length.
    out.assign(size_t(std::max(0, frames)) * 2, 0.0f);
    if (!loopback || frames <= 0) return;
    renderSamples(device, out.data(), frames);
}

AudioSystem::AudioSystem(Engine& e, const AudioOptions& opt) : m_impl(std::make_unique<Impl>()) {
    m_impl->engine = &e;
    m_impl->opt = opt;
    if (m_impl->opt.sampleRate < 8000 || m_impl->opt.sampleRate > 192000) m_impl->opt.sampleRate = 44100;
    // Without threads each clip is made when it is first played.
    if (m_impl->open() && opt.warmClips && kThreads) {
        m_impl->warm = std::jthread([](const std::stop_token& st) { ClipLibrary::global().makeAll(st, kMakeOnFrameSeconds); });
        // The music, which the menu and every level play, is made while the first scene loads
        // (the frame loop has not begun, so no frame waits for it), not in a scene's first frames.
        for (const ClipInfo& c : ClipLibrary::catalog())
            if (c.seconds > kMakeOnFrameSeconds) m_impl->makeLong(c.name);
    }
}

std::unique_ptr<AudioSystem> AudioSystem::install(Engine& e, const AudioOptions& opt) {
    if (g_deviceHolder) {
        logWarn("audio: a second audio system was asked for; the first one keeps the device");
        return nullptr;
    }
    std::unique_ptr<AudioSystem> s(new AudioSystem(e, opt));
    e.addSystem(s.get());
    g_deviceHolder = s.get();
    return s;
}

AudioSystem* AudioSystem::of(Engine& e) { return e.system<AudioSystem>(); }

AudioSystem::~AudioSystem() {
    m_impl->engine->removeSystem(this);
    if (m_impl->warm.joinable()) {
        m_impl->warm.request_stop();
        m_impl->warm.join();
    }
    m_impl->makers.clear();
    for (AudioSource* s : AudioRegistry::of(*m_impl->engine).sources)
        if (s->voice().source) releaseVoice(*s);
    m_impl->close();
    if (g_deviceHolder == this) g_deviceHolder = nullptr;
}

bool AudioSystem::hasDevice() const { return m_impl->context != nullptr; }
bool AudioSystem::capturing() const { return m_impl->wav.isOpen(); }

bool AudioSystem::finishCapture() {
    if (m_impl->opt.captureWav.empty()) return true;
    // close() stands first in the expression so that it runs even when captureFailed is set.
    const bool ok = m_impl->wav.close() && !m_impl->captureFailed;
    if (!ok) logError("audio: the capture file " + m_impl->opt.captureWav + " could not be written in full");
    return ok;
}
int AudioSystem::sampleRate() const { return m_impl->opt.sampleRate; }

void AudioSystem::setMusicVolume(float v) { m_impl->musicGain = std::isfinite(v) ? clamp01(v) : 0.0f; }
void AudioSystem::setEffectsVolume(float v) { m_impl->effectsGain = std::isfinite(v) ? clamp01(v) : 0.0f; }
float AudioSystem::musicVolume() const { return m_impl->musicGain; }
float AudioSystem::effectsVolume() const { return m_impl->effectsGain; }
float AudioSystem::busGain(const AudioSource& s) const {
    return ClipLibrary::isMusic(s.clip().name) ? m_impl->musicGain : m_impl->effectsGain;
}

int AudioSystem::voicesInUse() const {
    int n = static_cast<int>(m_impl->shots.size());
    for (AudioSource* s : AudioRegistry::of(*m_impl->engine).sources)
        if (s->voice().source) ++n;
    return n;
}

// Advances the loopback mixer by these samples, so they will be absent from a capture running at
// the same time. A request is cut to 600 seconds, which is 26460000 frames at 44100.
std::vector<float> AudioSystem::renderMix(int frames) {
    std::vector<float> out;
    m_impl->render(std::min(frames, m_impl->opt.sampleRate * 600), out);
    return out;
}

const std::vector<float>& AudioSystem::mix() const { return m_impl->mix; }

void AudioSystem::endFrame() {
    Impl& m = *m_impl;
    ++m.frame;
    if (const UserSettings* us = m.engine->userSettings()) {
        m.musicGain = us->musicVolume();
        m.effectsGain = us->effectsVolume();
    }
    if (!m.context) {
        for (AudioSource* s : AudioRegistry::of(*m_impl->engine).sources) s->pendingOneShots().clear();
        return;
    }
    const float dt = m.engine->time().unscaledDeltaTime;
    m.placeListener(dt);
    // Sources may be created while we walk (none are, but a copy keeps the walk safe).
    const std::vector<AudioSource*> sources = AudioRegistry::of(*m_impl->engine).sources;
    for (AudioSource* s : sources)
        if (!s->removed()) m.syncSource(*s, dt);
    m.updateShots();
    if (m.loopback && (m.wav.isOpen() || m.opt.keepMix)) {
        m.sampleCarry += double(std::max(0.0f, dt)) * m.opt.sampleRate;
        const int frames = static_cast<int>(std::floor(m.sampleCarry));
        m.sampleCarry -= frames;
        if (frames > 0) {
            m.render(frames, m.scratch);
            if (m.wav.isOpen()) m.wav.write(m.scratch.data(), m.scratch.size());
            if (m.opt.keepMix) m.mix.insert(m.mix.end(), m.scratch.begin(), m.scratch.end());
        }
    }
}

void AudioSystem::sceneLoaded() {
    Impl& m = *m_impl;
    if (!m.context || !m.warm.joinable()) return;
    // The scene's long clips are ready before its first frame: at this point a scene switch
    // waits at most for the rest of a synthesis begun at start-up.
    std::vector<std::string> named;
    for (AudioSource* s : AudioRegistry::of(*m_impl->engine).sources)
        if (ClipLibrary::length(s->clip().name) > kMakeOnFrameSeconds &&
            std::find(named.begin(), named.end(), s->clip().name) == named.end())
            named.push_back(s->clip().name);
    for (const std::string& clip : named) m.prepareLong(clip);
}

void AudioSystem::releaseVoice(AudioSource& s) {
    AudioSource::Voice& v = s.voice();
    if (v.source && m_impl->context) {
        alSourceStop(v.source);
        alDeleteSources(1, &v.source);
    }
    // Clears the last position as well, so a source that gets a voice again starts with no
    // velocity.
    v = {};
}

}  // namespace engine
