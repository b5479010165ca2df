#pragma once
// Dressing the rider model: the body texture on material 0 of each of its parts' renderers (the
// figure's own and its children's), the helmet on material 1. Shared by the menu preview and Teksturator, which index the same texture
// lists.
#include <cstddef>
#include <vector>

#include "platform/core/assets.h"

namespace engine {
class SceneObject;
}

namespace game {

// A stored index made safe for a list of `size` entries: a store edited from outside may hold
// any number, and a wrong texture is better than a crash. -1 for an empty list.
int clampedIndex(int index, std::size_t size);

// Throws MissingReference when the rider has no mesh renderer at all; skips a material a part lacks.
void dressRider(engine::SceneObject& rider, const std::vector<engine::TextureRef>& helmets, const std::vector<engine::TextureRef>& bodies,
                int helmet, int body);

}  // namespace game
