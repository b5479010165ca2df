#include "platform/register_platform.h"

namespace engine {

void registerRoute() {}

}  // namespace engine
