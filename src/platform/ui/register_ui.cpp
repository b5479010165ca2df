#include "platform/register_platform.h"

namespace engine {

void registerUi() {}

}  // namespace engine
