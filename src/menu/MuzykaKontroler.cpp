/*
 * Reads the stored music setting once, at scene start, and enables or disables the AudioSource on
 * its own object to match.
 */
#include "menu/MuzykaKontroler.h"

#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

void MuzykaKontroler::onStart() {
    m_MyAudioSource = engine::Ref<engine::AudioSource>(object().getComponent<engine::AudioSource>());
    Muzyka = store().getInt(progress::key::Muzyka, 0);
    // A missing setting reads as 0 and so means on; a value other than 0 or 1 leaves the source as
    // it was.
    if (Muzyka == 0) m_MyAudioSource->setEnabled(true);
    else if (Muzyka == 1) m_MyAudioSource->setEnabled(false);
}

void MuzykaKontroler::describe(engine::TypeBuilder<MuzykaKontroler>& b) {
    b.field("m_MyAudioSource", &MuzykaKontroler::m_MyAudioSource).field("Muzyka", &MuzykaKontroler::Muzyka);
}

}  // namespace game
