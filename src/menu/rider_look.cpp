/*
 * Gathers the renderers of a rider and its descendants, then puts the chosen body and helmet
 * textures on them. Both indices are clamped once, before the loop, and an empty list leaves its
 * material's texture as it was.
 */
#include "menu/rider_look.h"

#include <algorithm>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

namespace game {

int clampedIndex(int index, std::size_t size) {
    // Must come first: std::clamp is undefined when the upper bound, here -1, is below the lower.
    // With 4 entries, 7 gives 3 and -2 gives 0.
    if (size == 0) return -1;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}

namespace {
// Every renderer of the figure: its parts (torso, head, limbs) share one material layout.
void renderersOf(const engine::SceneObject& o, std::vector<engine::MeshRenderer*>& out) {
    for (engine::MeshRenderer* r : o.getComponents<engine::MeshRenderer>()) out.push_back(r);
    for (const engine::SceneObject* c : o.children()) renderersOf(*c, out);
}
}  // namespace

void dressRider(engine::SceneObject& rider, const std::vector<engine::TextureRef>& helmets, const std::vector<engine::TextureRef>& bodies,
                int helmet, int body) {
    std::vector<engine::MeshRenderer*> parts;
    renderersOf(rider, parts);
    if (parts.empty()) throw engine::MissingReference("the rider '" + rider.name() + "' has no mesh renderer");
    const int h = clampedIndex(helmet, helmets.size());
    const int b = clampedIndex(body, bodies.size());
    for (engine::MeshRenderer* mesh : parts) {
        // A reference, so the assignments below change the renderer's own materials.
        auto& mats = mesh->materials();
        if (h >= 0 && mats.size() > 1) mats[1].mainTexture = helmets[h];
        if (b >= 0 && !mats.empty()) mats[0].mainTexture = bodies[b];
    }
}

}  // namespace game
