#pragma once

namespace game {
// The menu's own components: main menu, game services, music and rider cosmetics.
void registerMenuComponents();
}  // namespace game
