#include "platform/register_platform.h"

namespace engine {

void registerServices() {}

}  // namespace engine
