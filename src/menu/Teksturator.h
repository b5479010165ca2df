#pragma once
// Dresses a level's rider in the helmet and body bought in the garage, once, when its object is
// created (before any scene-start hook runs). The lists hold the menu's textures in the menu's
// order, since the stored indices are shared.
#include <vector>

#include "platform/core/assets.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace game {

class Teksturator : public engine::Component {
public:
    static void describe(engine::TypeBuilder<Teksturator>& b);

    std::vector<engine::TextureRef> textures;
    std::vector<engine::TextureRef> Bodytextures;
    engine::ObjRef Postac;
    int teksurakask = 0;
    int teksturabody = 0;

    void onCreate() override;
};

}  // namespace game
