/*
 * Sorts trigger contacts by tag: touching "Przeszkody" plays a one-shot through the AudioSource
 * fetched at start, while entering and leaving "Pospieszacz" switch the gogo object on and off.
 */
#include "presentation/Uderzenie.h"

#include "platform/core/object.h"
#include "platform/core/registry.h"

namespace game {

void Uderzenie::onStart() { audio = object().getComponent<engine::AudioSource>(); }

void Uderzenie::onTriggerEnter(const engine::TriggerContact& c) {
    if (c.tag() == "Przeszkody") audio->playOneShot(impact, 1.0f);
    if (c.tag() == "Pospieszacz") gogo->setActive(true);
}

void Uderzenie::onTriggerLeave(const engine::TriggerContact& c) {
    if (c.tag() == "Pospieszacz") gogo->setActive(false);
}

void Uderzenie::describe(engine::TypeBuilder<Uderzenie>& b) { b.clip("impact", &Uderzenie::impact).field("gogo", &Uderzenie::gogo); }

}  // namespace game
