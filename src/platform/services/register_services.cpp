#include "platform/services/register_services.h"

#include "platform/core/registry.h"
#include "platform/services/house_ads.h"
#include "platform/services/local_profile.h"

namespace engine {

// The clients make their own objects on first use; registering them lets a scene (or a test)
// place them by name too.
void registerServices() {
    auto& r = Registry::global();
    r.add<HouseAds>("HouseAds");
    r.add<LocalProfile>("LocalProfile");
}

}  // namespace engine
