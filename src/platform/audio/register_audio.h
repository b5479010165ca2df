#pragma once

namespace engine {
// Registers sources and the listener, and the clip names of the catalogue.
void registerAudio();
}  // namespace engine
