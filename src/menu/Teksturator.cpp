/*
 * Hands the helmet and body indices from the settings store to dressRider, which clamps them to
 * the two texture lists.
 */
#include "menu/Teksturator.h"

#include "menu/rider_look.h"
#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

void Teksturator::onCreate() {
    // Overwrites any indices set on the component; 0 picks the first texture when nothing is
    // stored.
    teksurakask = store().getInt(progress::key::Helmet, 0);
    teksturabody = store().getInt(progress::key::Body, 0);
    dressRider(*Postac, textures, Bodytextures, teksurakask, teksturabody);
}

void Teksturator::describe(engine::TypeBuilder<Teksturator>& b) {
    b.field("textures", &Teksturator::textures)
        .field("Bodytextures", &Teksturator::Bodytextures)
        .field("Postac", &Teksturator::Postac)
        .field("teksurakask", &Teksturator::teksurakask)
        .field("teksturabody", &Teksturator::teksturabody);
}

}  // namespace game
