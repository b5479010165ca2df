#pragma once
// The UI's font set, shared by the painter and the text metrics so a label measures exactly as
// it draws. Private to src/platform/ui: it brings in ImGui.
#include <imgui.h>

#include <string>
#include <vector>

namespace engine {

struct UiFontSet {
    std::vector<ImFont*> fonts[2];  // [bold], ascending sizes
    ImVector<ImWchar> ranges;       // the characters baked, read by the atlas until it is built
    // Adds the regular and bold faces (the game's own, from <dataDir>/fonts) at every baked size
    // to the atlas.
    void load(ImFontAtlas& atlas, const std::string& dataDir);
    // The font a label of this size is drawn from: the nearest baked size at or above it.
    ImFont* pick(bool bold, float size) const;
};

}  // namespace engine
