#include "platform/register_platform.h"

namespace engine {

void registerPhysics() {}

}  // namespace engine
