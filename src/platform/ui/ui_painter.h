#pragma once
// The GL side of the UI, kept behind this small interface so the rest never sees GL or ImGui.
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/overlay_impl.h"

namespace engine {

class UiPainter {
public:
    virtual ~UiPainter() = default;
    // Null when the current GL context cannot serve (none current, too old, backend refused).
    // The label fonts come from <dataDir>/fonts.
    static std::unique_ptr<UiPainter> create(const std::string& dataDir);
    // Starts rasterising the label fonts of <dataDir>/fonts on a thread of their own, so the
    // painter made later finds them ready; needs no GL context.
    static void prepareFonts(const std::string& dataDir);
    // Draws the commands over whatever the frame buffer holds, for a screen of that size.
    virtual void draw(const std::vector<UiDrawCommand>& commands, int screenW, int screenH) = 0;
};

}  // namespace engine
