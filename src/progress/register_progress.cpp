#include "progress/register_progress.h"

namespace game {

void registerProgress() {}

}  // namespace game
