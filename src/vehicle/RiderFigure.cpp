/*
 * Assembles the rider from capsules and spheres whose sizes and offsets are all multiples of
 * wzrost, and hands the mesh to the object's MeshRenderer once, at creation. Later changes to
 * wzrost or siedzi do not reshape the figure.
 */
#include "vehicle/RiderFigure.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/object.h"
#include "platform/core/registry.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/primitives.h"

namespace game {

namespace {
// Turns the part about its own origin first and then moves it to p, so changing a tilt leaves the
// offset alone.
engine::Mat4 at(const engine::Vec3& p, const engine::Vec3& euler = engine::Vec3(0)) {
    return glm::translate(engine::Mat4(1), p) * glm::mat4_cast(engine::fromEuler(euler));
}
}  // namespace

void RiderFigure::onCreate() {
    auto* r = object().getComponent<engine::MeshRenderer>();
    if (!r) return;
    const float h = wzrost;
    engine::MeshData m;
    // Body: torso leaning forward to the bars, arms, and legs down to the pedals.
    appendMesh(m, engine::makeCapsule(0.17f * h, 0.62f * h), at({0, 0.42f * h, 0.08f * h}, {25, 0, 0}), true);
    // Without the last argument a part joins the sub-mesh the torso opened, so body parts must
    // come before the helmet. At h = 1 the head reaches from 0.69 to 0.91 and the helmet from
    // 0.715 to 0.985.
    appendMesh(m, engine::makeSphere(0.11f * h), at({0, 0.80f * h, 0.22f * h}));
    appendMesh(m, engine::makeCapsule(0.05f * h, 0.5f * h), at({0.2f * h, 0.55f * h, 0.33f * h}, {70, 0, 0}));
    appendMesh(m, engine::makeCapsule(0.05f * h, 0.5f * h), at({-0.2f * h, 0.55f * h, 0.33f * h}, {70, 0, 0}));
    const float legPitch = siedzi ? 35.0f : 0.0f;
    appendMesh(m, engine::makeCapsule(0.07f * h, 0.75f * h), at({0.11f * h, -0.05f * h, 0.12f * h}, {-legPitch, 0, 0}));
    appendMesh(m, engine::makeCapsule(0.07f * h, 0.75f * h), at({-0.11f * h, -0.05f * h, 0.12f * h}, {-legPitch, 0, 0}));
    // Helmet over the head: its own material.
    appendMesh(m, engine::makeSphere(0.135f * h), at({0, 0.85f * h, 0.21f * h}), true);
    r->setMesh(std::move(m));
}

void RiderFigure::describe(engine::TypeBuilder<RiderFigure>& b) {
    b.field("wzrost", &RiderFigure::wzrost).field("siedzi", &RiderFigure::siedzi);
}

}  // namespace game
