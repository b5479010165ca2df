#pragma once
// The sound device and the mixer behind every AudioSource. Each frame it places the listener,
// mirrors the sources' state into OpenAL (position in the listener's frame, distance fade,
// doppler as a pitch factor) and starts their one-shots. Without a device it is silent and the
// sources keep their state all the same.
//
// Capture (--audio-capture) renders through OpenAL Soft's loopback device exactly one frame's
// worth of samples per frame, so the WAV is in step with game time even when a headless run goes
// faster than real time.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace engine {

class Engine;
class AudioSource;

struct AudioOptions {
    bool device = true;         // open the default output device (false: silent unless capturing)
    std::string captureWav;     // write the mix to this WAV (int16 stereo); uses the loopback device
    bool captureFloat = false;  // float32 samples in the WAV instead of int16
    bool loopback = false;      // render on demand (tests): renderMix() and keepMix
    bool keepMix = false;       // loopback: keep every rendered frame in memory (mix())
    bool warmClips = true;      // synthesize every clip on a worker thread once a device is open
    int sampleRate = 44100;
};

class AudioSystem : public System {
public:
    // Makes the system and adds it to the engine; it removes itself when destroyed.
    static std::unique_ptr<AudioSystem> install(Engine& e, const AudioOptions& opt);
    // That engine's audio system, or null.
    static AudioSystem* of(Engine& e);

    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    bool hasDevice() const;  // a device (speakers or loopback) is open
    bool capturing() const;
    // Ends the capture (--audio-capture) and closes its file; false when one was asked for and
    // the file could not be made or not all of it was written.
    bool finishCapture();
    int sampleRate() const;
    // The two buses under the master: music clips play at the music volume, every other sound
    // at the effects volume (0..1 each). While the player's settings live they set both, every
    // frame.
    void setMusicVolume(float v);
    void setEffectsVolume(float v);
    float musicVolume() const;
    float effectsVolume() const;
    // The bus gain a source plays at.
    float busGain(const AudioSource& s) const;
    int voicesInUse() const;  // mixer sources alive (the sources' own plus one-shots)

    // Loopback only: renders that many stereo frames now (interleaved L R floats). The frame loop
    // renders by itself; tests call this to mix without stepping the game.
    std::vector<float> renderMix(int frames);
    // Loopback with keepMix: everything rendered by the frame loop so far.
    const std::vector<float>& mix() const;

    // Frame loop.
    void endFrame() override;
    void sceneLoaded() override;

    // Called by a source that goes away while its mixer source lives.
    void releaseVoice(AudioSource& s);

    struct Impl;

private:
    AudioSystem(Engine& e, const AudioOptions& opt);
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
