#pragma once
// The skid effect of one wheel: tyre smoke, the skid sound and the skid trail. It keeps its state
// only; the renderer draws the puffs and trails and the audio plays the sound from what it reads.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace engine {

class WheelSkidEffect : public Component {
public:
    struct Trail {
        std::vector<Vec3> points;  // ground points of the skid mark, oldest first
        bool open = false;         // still being laid
    };
    static constexpr int kMaxTrails = 16;
    static constexpr int kMaxTrailPoints = 256;

    // One puff of smoke at the wheel's contact; a skid trail starts if none is being laid.
    void emitTyreSmoke();
    void playAudio();
    void stopAudio();
    void endSkidTrail();

    bool isPlaying() const { return m_playingAudio; }  // the skid sound
    bool skidding() const { return m_skidding; }       // a trail is being laid

    // Read by the renderer and the audio.
    long smokePuffs() const { return m_puffs; }
    Vec3 lastSmokePoint() const { return m_lastPoint; }
    const std::vector<Trail>& trails() const { return m_trails; }
    long audioStarts() const { return m_audioStarts; }

    void onDisable() override;

private:
    Vec3 contactPoint() const;

    bool m_playingAudio = false;
    bool m_skidding = false;
    long m_puffs = 0;
    long m_audioStarts = 0;
    Vec3 m_lastPoint{0};
    std::vector<Trail> m_trails;
};

}  // namespace engine
