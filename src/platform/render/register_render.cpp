#include "platform/register_platform.h"

namespace engine {

void registerRender() {}

}  // namespace engine
