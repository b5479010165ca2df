#pragma once
// The GL side of the UI, kept behind this small interface so the rest never sees GL or ImGui.
#include <memory>
#include <vector>

#include "platform/ui/overlay_impl.h"

namespace engine {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Null when the current GL context cannot serve (none current, too old, backend refused).
    static std::unique_ptr<UiPainter> create();
    // Draws the commands over whatever the frame buffer holds, for a screen of that size.
    virtual void draw(const std::vector<UiDrawCommand>& commands, int screenW, int screenH) = 0;
};

}  // namespace engine
