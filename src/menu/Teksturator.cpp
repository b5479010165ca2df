#include "menu/Teksturator.h"

#include "menu/rider_look.h"
#include "platform/core/object.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

void Teksturator::onCreate() {
    teksurakask = store().getInt(progress::key::Helmet, 0);
    teksturabody = store().getInt(progress::key::Body, 0);
    dressRider(*Postac, textures, Bodytextures, teksurakask, teksturabody);
}

}  // namespace game
