/*
 * Adds both audio types to the global registry and lists each catalogued name as a "clip" asset,
 * without synthesizing any samples.
 */
#include "platform/audio/register_audio.h"

#include "platform/audio/audio_source.h"
#include "platform/audio/clips.h"
#include "platform/core/assets.h"
#include "platform/core/registry.h"

namespace engine {

void registerAudio() {
    auto& r = Registry::global();
    r.add<AudioSource>("AudioSource");
    r.add<AudioListener>("AudioListener");
    for (const ClipInfo& c : ClipLibrary::catalog()) AssetCatalog::global().add("clip", c.name);
}

}  // namespace engine
