/*
 * Keeps playback as a position, m_time, taken at a clock reading, m_baseClock; settle() brings
 * both up to date when state is read or changed. Code that alters pitch, looping or pausing
 * settles first, or the time already elapsed would be counted under the new state. Play, stop,
 * pause and seek raise m_serial, which tells the audio system to reposition its voice. Volume,
 * pitch and looping need no such signal, as the system copies them to the voice at each sync.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/audio/audio_registry.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clips.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace engine {

namespace {

// std::clamp lets NaN through because its comparisons are false, so the setters filter with this
// first.
float finiteOr(float v, float fallback) { return std::isfinite(v) ? v : fallback; }

// A scene naming a clip we do not make is worth one line, not one per frame.
void warnUnknownClip(const std::string& name) {
    static std::set<std::string> warned;
    // The insert comes last so that only unknown names enter the set.
    if (name.empty() || ClipLibrary::info(name) || !warned.insert(name).second) return;
    logWarn("audio: no clip named '" + name + "'; it stays silent");
}

}  // namespace

AudioSource::AudioSource() = default;

AudioSource::~AudioSource() {
    if (m_voice.source && hasObject())
        if (AudioSystem* sys = AudioSystem::of(engine())) sys->releaseVoice(*this);
    // Uses the pointer kept by onAttached, so leaving the registry does not need the scene object.
    if (m_registry) std::erase(m_registry->sources, this);
}

void AudioSource::onAttached() {
    m_registry = &AudioRegistry::of(engine());
    m_registry->sources.push_back(this);
}

double AudioSource::clockNow() const { return hasObject() ? object().engine().time().unscaledTime : 0.0; }

bool AudioSource::hasObject() const { return handle().index != 0; }

// Const because getters call it; the members it changes are mutable. At position 4 of a 5 second
// clip, 3 more seconds at pitch 1 give 7: a looping source wraps to 2, another ends and returns to
// 0.
void AudioSource::settle() const {
    if (!m_playing || m_paused || m_pausedByDisable) return;
    const double now = clockNow();
    const double len = clipLength();
    double t = m_time + (now - m_baseClock) * std::max(0.0f, m_pitch);
    if (len <= 0) {
        t = 0;
    } else if (m_loop) {
        t = std::fmod(t, len);
    } else if (t >= len) {
        m_playing = false;
        t = 0;
    }
    m_time = t;
    m_baseClock = now;
}

void AudioSource::rebase() { settle(); }

void AudioSource::setClip(const ClipRef& c) {
    if (c == m_clip) return;
    if (m_playing) stop();
    m_clip = c;
    m_time = 0;
    warnUnknownClip(c.name);
    ++m_serial;
}

void AudioSource::setLoop(bool l) {
    // Wraps under the old mode first: 12 seconds into a looping 5 second clip becomes 2, where a
    // late switch to non-looping would see 12 and end it.
    rebase();
    m_loop = l;
}

void AudioSource::setVolume(float v) { m_volume = std::clamp(finiteOr(v, 0), 0.0f, 1.0f); }

void AudioSource::setPitch(float p) {
    // Two seconds at pitch 1 and then one at pitch 2 make 4; without this step all three would
    // count double.
    rebase();
    m_pitch = std::clamp(finiteOr(p, 0), 0.0f, kMaxPitch);
}

void AudioSource::setSpatialBlend(float b) { m_spatialBlend = clamp01(finiteOr(b, 0)); }
void AudioSource::setMinDistance(float d) { m_minDistance = std::max(0.01f, finiteOr(d, 1)); }
void AudioSource::setMaxDistance(float d) { m_maxDistance = std::max(0.01f, finiteOr(d, 500)); }
void AudioSource::setDopplerLevel(float d) { m_dopplerLevel = std::clamp(finiteOr(d, 0), 0.0f, 5.0f); }

void AudioSource::play() {
    ++m_playCount;
    settle();
    // Only a running source rewinds; a paused or stopped one keeps m_time, which is how resuming
    // and a prior setTime work.
    if (m_playing && !m_paused && !m_pausedByDisable) {
        m_time = 0;
    }
    m_paused = false;
    // Played while disabled, the source is held at its position until onEnable lets it run.
    m_pausedByDisable = hasObject() && !isActiveAndEnabled();
    m_playing = clipLength() > 0;
    if (!m_playing) warnUnknownClip(m_clip.name);
    m_baseClock = clockNow();
    ++m_serial;
}

void AudioSource::stop() {
    m_playing = false;
    m_paused = false;
    m_pausedByDisable = false;
    m_time = 0;
    ++m_serial;
}

void AudioSource::pause() {
    if (!m_playing || m_paused) return;
    settle();
    m_paused = true;
    ++m_serial;
}

bool AudioSource::isPlaying() const {
    settle();
    return m_playing && !m_paused && !m_pausedByDisable;
}

double AudioSource::time() const {
    settle();
    return m_time;
}

void AudioSource::setTime(double seconds) {
    settle();
    const double len = clipLength();
    // NaN, infinity and negatives become 0. On a 5 second clip, 7 becomes 2 when looping and
    // otherwise 5, which the next settle() ends if the source is running.
    double t = std::isfinite(seconds) && seconds > 0 ? seconds : 0.0;
    if (len <= 0) t = 0;
    else if (m_loop) t = std::fmod(t, len);
    else t = std::min(t, len);
    m_time = t;
    m_baseClock = clockNow();
    ++m_serial;
}

double AudioSource::clipLength() const { return ClipLibrary::length(m_clip.name); }

void AudioSource::playOneShot(const ClipRef& c, float volumeScale) {
    if (c.empty() || !isActiveAndEnabled()) return;
    warnUnknownClip(c.name);
    const float scale = std::clamp(finiteOr(volumeScale, 0), 0.0f, kMaxOneShotScale);
    OneShot shot{c.name, scale, clockNow()};
    ++m_oneShotCount;
    m_oneShotLog.push_back(shot);
    if (m_oneShotLog.size() > kOneShotLogSize) m_oneShotLog.pop_front();
    // The log above is kept even without a device; only the mixer's queue depends on one.
    if (AudioSystem* sys = hasObject() ? AudioSystem::of(engine()) : nullptr; sys && sys->hasDevice()) {
        m_pending.push_back(std::move(shot));
        // A source that is never mixed must not hoard them.
        if (m_pending.size() > 64) m_pending.pop_front();
    }
}

int AudioSource::oneShotCount(const std::string& clipName) const {
    return static_cast<int>(std::count_if(m_oneShotLog.begin(), m_oneShotLog.end(), [&](const OneShot& s) { return s.clip == clipName; }));
}

bool AudioSource::audible() const { return isPlaying() && m_pitch > 0 && m_volume > 0 && clipLength() > 0; }

// Passes the described fields through their setters, since describe binds the members directly and
// so skips the clamping.
void AudioSource::onCreate() {
    setVolume(m_volume);
    setPitch(m_pitch);
    setSpatialBlend(m_spatialBlend);
    setMinDistance(m_minDistance);
    setMaxDistance(m_maxDistance);
    setDopplerLevel(m_dopplerLevel);
    warnUnknownClip(m_clip.name);
}

void AudioSource::onEnable() {
    const bool first = !m_everEnabled;
    m_everEnabled = true;
    // A play() made before the first enable has already set m_playing, so it is resumed below
    // instead of being started again.
    if (first && m_playOnAwake && !m_clip.empty() && !m_playing) {
        play();
        return;
    }
    if (m_pausedByDisable) {
        m_pausedByDisable = false;
        // Restarts the clock reading so the time spent disabled is not added to the position. A
        // source that was also paused by pause() stays paused.
        m_baseClock = clockNow();
        ++m_serial;
    }
}

void AudioSource::onDisable() {
    m_pending.clear();
    // Has to precede the flag, because settle() returns early once m_pausedByDisable is set.
    settle();
    if (m_playing && !m_pausedByDisable) {
        m_pausedByDisable = true;
        ++m_serial;
    }
}

AudioListener::AudioListener() = default;
AudioListener::~AudioListener() {
    if (m_registry) std::erase(m_registry->listeners, this);
}
void AudioListener::onAttached() {
    m_registry = &AudioRegistry::of(engine());
    m_registry->listeners.push_back(this);
}

void AudioSource::describe(TypeBuilder<AudioSource>& b) {
    b.clip("clip", &AudioSource::m_clip)
        .field("loop", &AudioSource::m_loop)
        .field("volume", &AudioSource::m_volume)
        .field("pitch", &AudioSource::m_pitch)
        .field("playOnAwake", &AudioSource::m_playOnAwake)
        .field("spatialBlend", &AudioSource::m_spatialBlend)
        .field("minDistance", &AudioSource::m_minDistance)
        .field("maxDistance", &AudioSource::m_maxDistance)
        .field("dopplerLevel", &AudioSource::m_dopplerLevel);
}

}  // namespace engine
