#pragma once
// A sound source on a scene object: one clip it plays (looping or not) plus any number of
// one-shots mixed over it. The source keeps its own playback state on the frame clock, so
// game logic and tests behave the same with or without a sound device; the audio system only
// mirrors that state into the mixer.
//
// Playback runs on unscaled frame time: a frozen game (time scale 0: shops, win panels) keeps
// its sounds playing. Disabling the component (or deactivating its object) pauses it and cuts
// its one-shots; enabling resumes where it stopped.
#include <cstdint>
#include <deque>
#include <string>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

struct AudioRegistry;

class AudioSource : public Component {
public:
    static void describe(TypeBuilder<AudioSource>& b);

    static constexpr float kMaxPitch = 8.0f;
    static constexpr float kMaxOneShotScale = 4.0f;
    static constexpr size_t kOneShotLogSize = 256;

    AudioSource();
    ~AudioSource() override;

    // Settings (the scene fields have the same names).
    const ClipRef& clip() const { return m_clip; }
    void setClip(const ClipRef& c);  // stops what was playing if the clip changes
    bool loop() const { return m_loop; }
    void setLoop(bool l);
    float volume() const { return m_volume; }
    void setVolume(float v);  // clamped to 0..1; NaN reads as 0
    float pitch() const { return m_pitch; }
    void setPitch(float p);  // 0 or below is silence, not an error; at most kMaxPitch
    bool playOnAwake() const { return m_playOnAwake; }
    void setPlayOnAwake(bool p) { m_playOnAwake = p; }
    float spatialBlend() const { return m_spatialBlend; }  // 0 plain stereo .. 1 fully placed in the world
    void setSpatialBlend(float b);
    float minDistance() const { return m_minDistance; }  // full loudness up to here
    void setMinDistance(float d);
    float maxDistance() const { return m_maxDistance; }  // no further fade beyond here
    void setMaxDistance(float d);
    float dopplerLevel() const { return m_dopplerLevel; }  // 0 none, 1 natural
    void setDopplerLevel(float d);

    // Playback of the source's own clip. play() on a stopped source starts at the position set
    // by setTime (0 after stop or the end), on a paused one it resumes, on a playing one it
    // starts over.
    void play();
    void stop();
    void pause();
    bool isPlaying() const;  // playing and not paused (a disabled source is paused)
    bool isPaused() const { return m_playing && (m_paused || m_pausedByDisable); }
    double time() const;           // seconds into the clip, wrapped for looping clips
    void setTime(double seconds);  // bad values read as 0; wrapped or clamped to the clip
    double clipLength() const;     // 0 when the clip is unset or unknown

    // Plays a clip once over whatever the source plays, at volume() x scale. A scale above 1 plays
    // louder than the clip's own level (up to kMaxOneShotScale); the final mix is what clips.
    // Ignored while the source is disabled or its object inactive.
    void playOneShot(const ClipRef& c, float volumeScale = 1.0f);

    // What was played, for game tests and headless runs.
    struct OneShot {
        std::string clip;
        float volumeScale;
        double at;  // unscaled frame time
    };
    const std::deque<OneShot>& oneShots() const { return m_oneShotLog; }  // the latest kOneShotLogSize
    int oneShotCount() const { return m_oneShotCount; }
    int oneShotCount(const std::string& clipName) const;  // among the logged ones
    int playCount() const { return m_playCount; }
    // Would be heard from a device: playing, pitch and volume above 0, a known clip.
    bool audible() const;

    // Hooks.
    void onCreate() override;  // scene values are brought into range here
    void onEnable() override;
    void onDisable() override;

    // Mixer-side state, owned by the audio system; game code leaves it alone.
    struct Voice {
        std::uint32_t source = 0;  // mixer source, 0 while none
        std::uint32_t serial = 0;  // last playback change applied to it
        std::string boundClip;
        Vec3 lastPosition{0};
        bool hasLastPosition = false;
    };
    Voice& voice() { return m_voice; }
    std::uint32_t serial() const { return m_serial; }
    // One-shots waiting for the mixer (only kept while an audio system runs).
    std::deque<OneShot>& pendingOneShots() { return m_pending; }

private:
    void onAttached() override;
    double clockNow() const;
    bool hasObject() const;
    void rebase();        // folds the elapsed clock into m_time before a rate or state change
    void settle() const;  // ends a finished non-looping clip

    AudioRegistry* m_registry = nullptr;  // its engine's
    ClipRef m_clip;
    bool m_loop = false;
    float m_volume = 1;
    float m_pitch = 1;
    bool m_playOnAwake = true;
    float m_spatialBlend = 0;
    float m_minDistance = 1;
    float m_maxDistance = 500;
    float m_dopplerLevel = 1;

    mutable bool m_playing = false;
    bool m_paused = false;
    bool m_pausedByDisable = false;
    bool m_everEnabled = false;
    mutable double m_time = 0;  // position at m_baseClock
    mutable double m_baseClock = 0;
    std::uint32_t m_serial = 1;
    int m_playCount = 0;
    int m_oneShotCount = 0;
    std::deque<OneShot> m_oneShotLog;
    std::deque<OneShot> m_pending;
    Voice m_voice;
};

// The ears of the scene: put it on the main camera's object. Without one the audio system
// listens from the active object tagged "MainCamera", else from the world origin.
class AudioListener : public Component {
public:
    AudioListener();
    ~AudioListener() override;
    void onAttached() override;

private:
    AudioRegistry* m_registry = nullptr;
};

}  // namespace engine
