#include "platform/register_platform.h"
#include "platform/core/registry.h"
#include "platform/services/house_ads.h"
#include "platform/services/local_profile.h"

namespace engine {

// The clients make their own objects on first use; registering them lets a scene (or a test)
// place them by name too.
void registerServices() {
    Registry::global().add<HouseAds>("HouseAds");
    Registry::global().add<LocalProfile>("LocalProfile");
}

}  // namespace engine
