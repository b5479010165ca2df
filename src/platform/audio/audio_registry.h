#pragma once
// Every live source and listener, so the mixer finds them without walking the scene.
#include <vector>

namespace engine {

class AudioSource;
class AudioListener;

struct AudioRegistry {
    std::vector<AudioSource*> sources;
    std::vector<AudioListener*> listeners;
};
AudioRegistry& audioRegistry();

}  // namespace engine
