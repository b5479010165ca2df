#pragma once

namespace game {
// The menu's own components (main menu, game services, music, rider cosmetics), and the
// services the level clock reaches through level_services.h.
void registerMenuComponents();
}  // namespace game
