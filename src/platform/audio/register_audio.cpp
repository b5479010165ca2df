/*
 * Binds AudioSource's fields to their registry names, adds AudioListener without fields, and lists
 * each catalogue clip as a "clip" asset.
 */
#include "platform/audio/audio_source.h"
#include "platform/audio/clips.h"
#include "platform/core/assets.h"
#include "platform/core/registry.h"
#include "platform/register_platform.h"

namespace engine {

void registerAudio() {
    Registry::global()
        .add<AudioSource>("AudioSource")
        .clip("clip", &AudioSource::m_clip)
        .field("loop", &AudioSource::m_loop)
        .field("volume", &AudioSource::m_volume)
        .field("pitch", &AudioSource::m_pitch)
        .field("playOnAwake", &AudioSource::m_playOnAwake)
        .field("spatialBlend", &AudioSource::m_spatialBlend)
        .field("minDistance", &AudioSource::m_minDistance)
        .field("maxDistance", &AudioSource::m_maxDistance)
        .field("dopplerLevel", &AudioSource::m_dopplerLevel);
    Registry::global().add<AudioListener>("AudioListener");
    // The names are string literals in a constant table, so these pointers stay valid for the
    // whole run.
    for (const ClipInfo& c : ClipLibrary::catalog()) AssetCatalog::global().add("clip", c.name);
}

}  // namespace engine
