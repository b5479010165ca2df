#pragma once
// The game's icon: a bicycle on a round green-and-sky badge, painted by code like every other
// picture of the game. The window shows it, and the build writes it as the desktop's PNGs.
#include "platform/render/textures.h"

namespace engine {

// The icon at `size` x `size` pixels (sizes from 16 up), transparent outside the badge.
TextureImage paintAppIcon(int size);

}  // namespace engine
