/*
 * Shows the stored calorie and distance totals, reading both from the store every frame and
 * formatting them to one decimal, so a changed total appears on the next frame without any
 * notification.
 */
#include "level/YourStats.h"
#include "platform/core/strings.h"

#include "level/level_format.h"
#include "platform/core/registry.h"
#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace game {

void YourStats::onFrame() {
    kalorie = store().getFloat(progress::key::kalorie);
    przejechaneflofull = store().getFloat(progress::key::przejechaneflofull);
    kalories = formatOneDecimal(kalorie);
    // Both text references are used unchecked, so they must be set before the first frame.
    kaloriet->setText(strings().format("stats.calories", {{"n", kalories}}));
    przejechanes = formatOneDecimal(przejechaneflofull);
    przejechanet->setText(strings().format("stats.distance", {{"n", przejechanes}}));
}

void YourStats::describe(engine::TypeBuilder<YourStats>& b) {
    b.field("kalorie", &YourStats::kalorie)
        .field("kaloriet", &YourStats::kaloriet)
        .field("kalories", &YourStats::kalories)
        .field("przejechaneflofull", &YourStats::przejechaneflofull)
        .field("przejechanet", &YourStats::przejechanet)
        .field("przejechanes", &YourStats::przejechanes);
}

}  // namespace game
