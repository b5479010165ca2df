#include "menu/rider_look.h"

#include <algorithm>

#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/render/mesh_renderer.h"

namespace game {

int clampedIndex(int index, std::size_t size) {
    if (size == 0) return -1;
    return std::clamp(index, 0, static_cast<int>(size) - 1);
}

void dressRider(engine::SceneObject& rider, const std::vector<engine::TextureRef>& helmets,
                const std::vector<engine::TextureRef>& bodies, int helmet, int body) {
    engine::MeshRenderer* mesh = rider.getComponent<engine::SkinnedMeshRenderer>();
    if (!mesh) mesh = rider.getComponentInChildren<engine::SkinnedMeshRenderer>();
    if (!mesh) mesh = rider.getComponentInChildren<engine::MeshRenderer>();
    if (!mesh) throw engine::MissingReference("the rider '" + rider.name() + "' has no mesh renderer");
    auto& mats = mesh->materials();
    if (const int h = clampedIndex(helmet, helmets.size()); h >= 0 && mats.size() > 1) mats[1].mainTexture = helmets[h];
    if (const int b = clampedIndex(body, bodies.size()); b >= 0 && !mats.empty()) mats[0].mainTexture = bodies[b];
}

}  // namespace game
