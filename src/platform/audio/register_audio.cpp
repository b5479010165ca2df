#include "platform/register_platform.h"

namespace engine {

void registerAudio() {}

}  // namespace engine
