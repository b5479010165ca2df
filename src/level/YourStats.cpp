#include "level/YourStats.h"

#include "level/level_format.h"
#include "platform/store/settings_store.h"
#include "progress/keys.h"

namespace game {

void YourStats::onFrame() {
    kalorie = store().getFloat(progress::key::kalorie);
    przejechaneflofull = store().getFloat(progress::key::przejechaneflofull);
    kalories = formatOneDecimal(kalorie);
    kaloriet->setText(kalories + " CALORIES BURNED");
    przejechanes = formatOneDecimal(przejechaneflofull);
    przejechanet->setText(przejechanes + "KM DISTANCE TRAVELLED");
}

}  // namespace game
