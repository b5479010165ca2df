#include "platform/ui/ui_painter.h"

namespace engine {

std::unique_ptr<UiPainter> UiPainter::create() { return nullptr; }

}  // namespace engine
