#pragma once
// Every live source and listener of one engine, so its mixer finds them without walking the scene.
#include <vector>

#include "platform/core/engine.h"

namespace engine {

class AudioSource;
class AudioListener;

struct AudioRegistry {
    static AudioRegistry& of(Engine& e) { return e.service<AudioRegistry>(); }
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
};

}  // namespace engine
