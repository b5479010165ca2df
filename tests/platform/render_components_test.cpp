// Scene components of the renderer that work without GL: camera projection, the goat's
// animation controller, material copies, textures and the procedural builders.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "harness/harness.h"
#include "platform/core/assets.h"
#include "platform/core/screen.h"
#include "platform/physics/colliders.h"
#include "platform/render/animation_controller.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/textures.h"
#include "platform/world/road_builder.h"
#include "platform/world/terrain_builder.h"

using namespace engine;

namespace {

TEST(RenderCamera, ProjectsWithTheOriginBottomLeft) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "c", "objects": [
      {"name": "Cam", "position": [0, 2, 0], "rotation": [0, 90, 0], "components": [{"type": "Camera"}]}]})"));
    h.frame();
    Camera* cam = Camera::main(h.engine());
    ASSERT_NE(cam, nullptr);
    // Yawed 90 degrees the camera looks along +X; its right is -Z.
    const Vec3 ahead = cam->worldToScreen(Vec3(10, 2, 0));
    EXPECT_NEAR(ahead.x, 640, 0.5f);
    EXPECT_NEAR(ahead.y, 360, 0.5f);
    EXPECT_NEAR(ahead.z, 10, 1e-3f);
    const Vec3 upRight = cam->worldToScreen(Vec3(10, 3, -1));
    EXPECT_GT(upRight.x, 640);
    EXPECT_GT(upRight.y, 360);
    EXPECT_LT(cam->worldToScreen(Vec3(-5, 2, 0)).z, 0);
    // Back from the screen to the world lands on the same point.
    const Vec3 back = cam->screenToWorld(upRight);
    EXPECT_NEAR(glm::length(back - Vec3(10, 3, -1)), 0, 1e-3f);
    const Vec3 vp = cam->screenToViewport(Vec3(320, 540, 4));
    EXPECT_NEAR(vp.x, 0.25f, 1e-6f);
    EXPECT_NEAR(vp.y, 0.75f, 1e-6f);
    EXPECT_EQ(vp.z, 4);
}

TEST(RenderCamera, MainIsTheEnabledOne) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "c", "objects": [
      {"name": "A", "components": [{"type": "Camera"}]},
      {"name": "B", "components": [{"type": "Camera", "enabled": false}]}]})"));
    h.frame();
    EXPECT_EQ(Camera::main(h.engine()), h.comp<Camera>("A"));
    h.comp<Camera>("A")->setEnabled(false);
    h.comp<Camera>("B")->setEnabled(true);
    EXPECT_EQ(Camera::main(h.engine()), h.comp<Camera>("B"));
}

TEST(RenderAnimation, GoatLegsFollowSpeed) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "g", "objects": [
      {"name": "Goat", "components": [{"type": "AnimationController", "legs": ["FL", "FR", "BL", "BR"]}]},
      {"name": "FL", "parent": "Goat"}, {"name": "FR", "parent": "Goat"},
      {"name": "BL", "parent": "Goat"}, {"name": "BR", "parent": "Goat"}]})"));
    auto* anim = h.comp<AnimationController>("Goat");
    ASSERT_NE(anim, nullptr);
    SceneObject* leg = h.obj("FL");
    auto swing = [&] { return angleBetween(leg->localRotation(), Quat(1, 0, 0, 0)); };
    anim->setFloat("Speed", 0);
    h.frame(60);
    EXPECT_LT(swing(), 0.01f);
    EXPECT_EQ(anim->getFloat("Speed"), 0);

    anim->setFloat("Speed", 1);
    float walkMax = 0;
    for (int i = 0; i < 120; ++i) {
        h.frame();
        walkMax = std::max(walkMax, swing());
    }
    EXPECT_GT(walkMax, 10);
    // Opposite legs swing against each other.
    EXPECT_GT(angleBetween(h.obj("FL")->localRotation(), h.obj("FR")->localRotation()), 1);

    const float p0 = anim->phase();
    h.frame(5);
    const float walkStep = std::fmod(anim->phase() - p0 + 6.2831853f, 6.2831853f);
    anim->setFloat("Speed", 3);
    const float p1 = anim->phase();
    h.frame(5);
    const float runStep = std::fmod(anim->phase() - p1 + 6.2831853f, 6.2831853f);
    EXPECT_GT(runStep, walkStep * 2);
}

TEST(RenderMaterials, EachRendererOwnsItsMaterialCopies) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "m", "objects": [
      {"name": "Rider", "components": [{"type": "SkinnedMeshRenderer", "primitive": "capsule", "textures": ["body0", "helmet0"]}]},
      {"name": "Other", "components": [{"type": "SkinnedMeshRenderer", "primitive": "capsule", "textures": ["body0", "helmet0"]}]}]})"));
    auto* rider = h.comp<SkinnedMeshRenderer>("Rider");
    auto* other = h.comp<MeshRenderer>("Other");
    ASSERT_NE(rider, nullptr);
    ASSERT_EQ(rider->materials().size(), 2u);
    rider->materials()[1].mainTexture = TextureRef{"helmet5"};
    rider->materials()[0].mainTexture = TextureRef{"body3"};
    EXPECT_EQ(rider->materials()[1].mainTexture.name, "helmet5");
    EXPECT_EQ(other->materials()[1].mainTexture.name, "helmet0");
    EXPECT_EQ(other->materials()[0].mainTexture.name, "body0");
}

TEST(RenderTextures, EveryNamedTextureIsPaintedAndKnownToTheChecker) {
    testkit::Harness h;  // registers the game, and with it the texture names
    for (const char* n : {"helmet0", "helmet5", "body0", "body3", "road", "grass", "goat", "white"}) {
        EXPECT_TRUE(AssetCatalog::global().has("texture", n)) << n;
        auto img = TextureLibrary::global().image(n);
        ASSERT_NE(img, nullptr) << n;
        EXPECT_GT(img->width, 0);
        EXPECT_EQ(img->rgba.size(), static_cast<size_t>(img->width) * img->height * 4);
    }
    EXPECT_EQ(TextureLibrary::global().image("no such texture"), nullptr);
    // The six helmets are six different designs.
    for (int a = 0; a < 6; ++a)
        for (int b = a + 1; b < 6; ++b)
            EXPECT_NE(TextureLibrary::global().image("helmet" + std::to_string(a))->rgba,
                      TextureLibrary::global().image("helmet" + std::to_string(b))->rgba);
    EXPECT_FALSE(
        h.issues(R"({"name": "t", "objects": [{"name": "X", "components": [{"type": "MeshRenderer", "texture": "nope"}]}]})").empty());
}

TEST(RenderBuilders, TerrainMeetsTheRoadAndTheRoadFacesUp) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Road", "components": [{"type": "RoadBuilder", "width": 8, "collider": false,
        "points": [[-60, 3, -60], [60, 3, -60], [60, 5, 60], [-60, 4, 60]]}]},
      {"name": "Ground", "components": [{"type": "TerrainBuilder", "size": 300, "height": 20, "resolution": 96, "road": "Road", "collider": false}]}]})"));
    h.frame();
    auto* road = h.comp<RoadBuilder>("Road");
    auto* terrain = h.comp<TerrainBuilder>("Ground");
    ASSERT_NE(road, nullptr);
    ASSERT_NE(terrain, nullptr);
    ASSERT_GT(road->centreLine().size(), 100u);
    ASSERT_NE(h.comp<MeshRenderer>("Road"), nullptr);
    EXPECT_EQ(h.comp<MeshRenderer>("Road")->mesh()->submeshes.size(), 2u);  // road and kerbs
    for (const Vec3& n : road->meshData().normals) EXPECT_GT(n.y, 0.9f);
    // Along the road the ground sits just under the surface; far from it the hills are free.
    float worst = 0;
    for (size_t i = 0; i < road->centreLine().size(); i += 7) {
        const Vec3 c = road->centreLine()[i];
        worst = std::max(worst, std::abs(terrain->heightAt(c.x, c.z) - c.y));
    }
    EXPECT_LT(worst, 0.6f);
    float spread = 0;
    for (float x = -140; x <= 140; x += 20) spread = std::max(spread, std::abs(terrain->heightAt(x, 0) - terrain->heightAt(0, 0)));
    EXPECT_GT(spread, 1.0f);
}

}  // namespace

namespace {

TEST(RenderBuilders, RoadCollidesWithTheMeshItDraws) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Road", "components": [{"type": "RoadBuilder", "kerbs": false, "points": [[-20, 0, -20], [20, 0, -20], [20, 0, 20], [-20, 0, 20]]}]}]})"));
    h.frame();
    auto* col = h.comp<MeshCollider>("Road");
    ASSERT_NE(col, nullptr);
    EXPECT_EQ(col->mesh().indices.size(), h.comp<RoadBuilder>("Road")->meshData().indices.size());
    // One mesh for the road's drawing and its collider, not a copy each.
    EXPECT_EQ(&col->mesh(), &h.comp<RoadBuilder>("Road")->meshData());
    EXPECT_EQ(h.comp<MeshRenderer>("Road")->mesh().get(), &col->mesh());
}

}  // namespace

namespace {

// The far cover of a terrain piece must meet full pieces and other covers without cracks: drawn
// in any mix, every inner edge is shared by exactly two triangles and the ground stays whole.
TEST(RenderBuilders, TerrainCoversMeetFullPiecesWithoutGaps) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Road", "components": [{"type": "RoadBuilder", "width": 8, "collider": false,
        "points": [[-60, 3, -60], [60, 3, -60], [60, 5, 60], [-60, 4, 60]]}]},
      {"name": "Ground", "components": [{"type": "TerrainBuilder", "size": 300, "height": 6, "resolution": 90,
        "noiseScale": 0.01, "road": "Road", "collider": false}]}]})"));
    h.frame();
    const auto mesh = h.comp<TerrainBuilder>("Ground")->meshData();
    ASSERT_NE(mesh, nullptr);
    const MeshData& m = *mesh;
    ASSERT_FALSE(m.patches.empty());
    size_t fineTris = 0, coarseTris = 0, covered = 0;
    for (const auto& p : m.patches) {
        fineTris += p.fine.count / 3;
        if (p.coarse.count) {
            ++covered;
            coarseTris += p.coarse.count / 3;
        }
    }
    EXPECT_EQ(fineTris * 3, m.indices.size());  // the pieces hold every triangle once
    ASSERT_GT(covered, m.patches.size() / 2);
    EXPECT_LT(coarseTris * 2, fineTris);

    const float half = 150;
    // An edge along the terrain's outer border, where only one triangle can have it.
    auto outerEdge = [&](std::uint32_t u, std::uint32_t v) {
        const Vec3 p = m.positions[u], q = m.positions[v];
        auto at = [&](float a, float b) { return std::abs(std::abs(a) - half) < 1e-3f && std::abs(a - b) < 1e-3f; };
        return at(p.x, q.x) || at(p.z, q.z);
    };
    // 0: all full, 1: every cover, 2 and 3: chequered both ways.
    for (int mix = 0; mix < 4; ++mix) {
        SCOPED_TRACE("mix " + std::to_string(mix));
        std::map<std::pair<std::uint32_t, std::uint32_t>, int> edges;
        double area = 0;
        bool allUp = true;
        for (size_t k = 0; k < m.patches.size(); ++k) {
            const auto& p = m.patches[k];
            const bool coarse = p.coarse.count && (mix == 1 || (mix >= 2 && (k % 2) == static_cast<size_t>(mix - 2)));
            const auto& from = coarse ? m.coarseIndices : m.indices;
            const auto r = coarse ? p.coarse : p.fine;
            for (std::uint32_t i = r.first; i < r.first + r.count; i += 3) {
                const std::uint32_t t[3] = {from[i], from[i + 1], from[i + 2]};
                const Vec3 a = m.positions[t[0]], b = m.positions[t[1]], c = m.positions[t[2]];
                // Clockwise seen from above (+X right, +Z towards the viewer's top).
                const float cross = (b.x - a.x) * (c.z - a.z) - (b.z - a.z) * (c.x - a.x);
                allUp = allUp && cross < 0;
                area += std::abs(cross) * 0.5;
                for (int e = 0; e < 3; ++e) ++edges[std::minmax(t[e], t[(e + 1) % 3])];
            }
        }
        EXPECT_TRUE(allUp);
        EXPECT_NEAR(area, 300.0 * 300.0, 1.0);
        int cracks = 0;
        for (const auto& [e, n] : edges) {
            const bool outer = outerEdge(e.first, e.second);
            if (n != (outer ? 1 : 2)) ++cracks;
        }
        EXPECT_EQ(cracks, 0);
    }
    // Beside the road the ground keeps its full cells even in the cover, so the road never sinks
    // into it: a cell's own diagonal only appears where the cell itself is drawn.
    std::set<std::pair<std::uint32_t, std::uint32_t>> coverEdges;
    for (size_t i = 0; i + 2 < m.coarseIndices.size(); i += 3)
        for (int e = 0; e < 3; ++e) coverEdges.insert(std::minmax(m.coarseIndices[i + e], m.coarseIndices[i + (e + 1) % 3]));
    auto* road = h.comp<RoadBuilder>("Road");
    const float cell = 300.0f / 90;
    int samples = 0, kept = 0;
    for (size_t i = 0; i < road->centreLine().size(); i += 5) {
        const Vec3 c = road->centreLine()[i];
        const auto gi = static_cast<std::uint32_t>((c.x + half) / cell), gj = static_cast<std::uint32_t>((c.z + half) / cell);
        // Only cells of covered pieces count: a piece without a cover is always drawn whole.
        const auto& p = m.patches[(gj / 16) * 6 + gi / 16];
        if (!p.coarse.count) continue;
        ++samples;
        kept += coverEdges.count(std::minmax(gj * 91 + gi, (gj + 1) * 91 + gi + 1)) > 0;
    }
    EXPECT_GT(samples, 10);
    EXPECT_EQ(kept, samples);
}

TEST(RenderMeshes, RoundPrimitivesHavePlainerFarStandIns) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "f", "objects": [
      {"name": "Crown", "components": [{"type": "MeshRenderer", "primitive": "sphere", "size": [4, 3, 4]}]},
      {"name": "Trunk", "components": [{"type": "MeshRenderer", "primitive": "cylinder", "segments": 8}]},
      {"name": "Plain", "components": [{"type": "MeshRenderer", "primitive": "cylinder", "segments": 5}]},
      {"name": "Crate", "components": [{"type": "MeshRenderer", "primitive": "box"}]}]})"));
    for (const char* name : {"Crown", "Trunk"}) {
        SCOPED_TRACE(name);
        auto* mr = h.comp<MeshRenderer>(name);
        std::uint64_t id = 0;
        auto far = mr->farMesh(id);
        ASSERT_NE(far, nullptr);
        EXPECT_NE(id, mr->meshId());
        EXPECT_LT(far->indices.size(), mr->mesh()->indices.size());
        // Same size: the stand-in fills the same bounds.
        Vec3 lo, hi;
        mr->localBounds(lo, hi);
        Vec3 flo(1e9f), fhi(-1e9f);
        for (const Vec3& p : far->positions) {
            flo = glm::min(flo, p);
            fhi = glm::max(fhi, p);
        }
        EXPECT_NEAR(fhi.y - flo.y, hi.y - lo.y, 1e-3f);
        EXPECT_NEAR(fhi.x - flo.x, hi.x - lo.x, 0.2f * (hi.x - lo.x));
    }
    std::uint64_t id = 1;
    EXPECT_EQ(h.comp<MeshRenderer>("Plain")->farMesh(id), nullptr);  // already plain
    EXPECT_EQ(id, 0u);
    EXPECT_EQ(h.comp<MeshRenderer>("Crate")->farMesh(id), nullptr);
}

}  // namespace

#include "harness/physics_harness.h"
#include "platform/physics/physics_world.h"

namespace {

// The terrain's collider is a height field; what a wheel's ray finds must be the ground drawn,
// cell diagonals included, wherever the terrain's object stands.
TEST(RenderBuilders, TerrainColliderIsTheGroundDrawn) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Ground", "position": [30, 2, -20], "components": [{"type": "TerrainBuilder", "size": 120, "height": 15,
        "resolution": 24, "noiseScale": 0.03, "seed": 5}]}]})"));
    h.frame();
    auto* terrain = h.comp<TerrainBuilder>("Ground");
    ASSERT_NE(h.comp<TerrainCollider>("Ground"), nullptr);
    EXPECT_EQ(h.comp<MeshCollider>("Ground"), nullptr);
    const auto mesh = terrain->meshData();
    ASSERT_NE(mesh, nullptr);
    const MeshData& m = *mesh;
    const int n = 24;
    const float cell = 120.0f / n;
    // The drawn height: the cell's two triangles a-c-d and a-d-b.
    auto drawn = [&](float lx, float lz) {
        const float gx = (lx + 60) / cell, gz = (lz + 60) / cell;
        const int i = std::min(static_cast<int>(gx), n - 1), j = std::min(static_cast<int>(gz), n - 1);
        const float u = gx - i, v = gz - j;
        auto H = [&](int a, int b) { return m.positions[static_cast<size_t>(b) * (n + 1) + a].y; };
        const float ha = H(i, j), hb = H(i + 1, j), hc = H(i, j + 1), hd = H(i + 1, j + 1);
        return v >= u ? ha + (hd - hc) * u + (hc - ha) * v : ha + (hb - ha) * u + (hd - hb) * v;
    };
    float worst = 0;
    int hits = 0;
    for (float lx = -57.3f; lx < 58; lx += 6.1f)
        for (float lz = -56.9f; lz < 58; lz += 5.7f) {
            RaycastHit hit;
            if (!h.world->raycast(Vec3(30 + lx, 100, -20 + lz), {0, -1, 0}, 200, hit, true)) continue;
            ++hits;
            worst = std::max(worst, std::abs(hit.point.y - (2 + drawn(lx, lz))));
        }
    EXPECT_EQ(hits, 19 * 21);
    EXPECT_LT(worst, 0.02f);
}

}  // namespace

// With a stride length the legs keep step with the ground covered, whatever "Speed" says; a
// gallop swings the front pair together and the hind pair against it.
TEST(RenderAnimation, GallopKeepsStepWithTheGroundCovered) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "g", "objects": [
      {"name": "Goat", "components": [{"type": "AnimationController", "legs": ["FL", "FR", "BL", "BR"], "strideLength": 2, "gallop": true}]},
      {"name": "FL", "parent": "Goat"}, {"name": "FR", "parent": "Goat"},
      {"name": "BL", "parent": "Goat"}, {"name": "BR", "parent": "Goat"}]})"));
    auto* anim = h.comp<AnimationController>("Goat");
    SceneObject* goat = h.obj("Goat");
    anim->setFloat("Speed", 3);
    for (float metresPerSecond : {4.0f, 12.0f}) {
        SCOPED_TRACE(metresPerSecond);
        h.frame();
        const float p0 = anim->phase();
        for (int i = 0; i < 6; ++i) {  // 0.1 s: well under a cycle at either speed
            goat->setPosition(goat->position() + Vec3(0, 0, metresPerSecond / 60.0f));
            h.frame();
        }
        const float turned = std::fmod(anim->phase() - p0 + 6.2831853f, 6.2831853f);
        EXPECT_NEAR(turned, 0.1f * metresPerSecond / 2 * 6.2831853f, 0.05f);
    }
    h.frame(30);  // standing still now: the phase stays
    const float still = anim->phase();
    h.frame(10);
    EXPECT_FLOAT_EQ(anim->phase(), still);
    for (int i = 0; i < 20; ++i) {
        goat->setPosition(goat->position() + Vec3(0, 0, 0.1f));
        h.frame();
    }
    // Front legs near one another, hind legs half a cycle away from them.
    EXPECT_LT(angleBetween(h.obj("FL")->localRotation(), h.obj("FR")->localRotation()),
              angleBetween(h.obj("FL")->localRotation(), h.obj("BL")->localRotation()) + 1e-3f);
}

namespace {

// Ground layers: grass, dirt and rock picked by slope and by the road's edge. Each vertex carries
// the layers' weights (rock, dirt), and a layer wins where its weight passes one half, as in
// the terrain shader; the material hands the shader the three colours.
TEST(RenderBuilders, TerrainLayersPutRockOnSteepsDirtOnTheVergeAndGrassOnTheFlat) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Road", "components": [{"type": "RoadBuilder", "width": 8, "collider": false,
        "points": [[-60, 3, -60], [60, 3, -60], [60, 5, 60], [-60, 4, 60]]}]},
      {"name": "Ground", "components": [{"type": "TerrainBuilder", "size": 300, "height": 80, "resolution": 96, "noiseScale": 0.02,
        "road": "Road", "collider": false, "layers": true,
        "grassColor": [0, 1, 0], "dirtColor": [1, 0, 0], "rockColor": [0, 0, 1]}]}]})"));
    h.frame();
    const auto mesh = h.comp<TerrainBuilder>("Ground")->meshData();
    ASSERT_NE(mesh, nullptr);
    const auto& line = h.comp<RoadBuilder>("Road")->centreLine();
    auto roadDist = [&](const Vec3& p) {
        float best = 1e30f;
        for (const Vec3& c : line) best = std::min(best, glm::length(Vec2(p.x - c.x, p.z - c.z)));
        return best;
    };
    int steep = 0, rocky = 0, verge = 0, worn = 0, flat = 0, green = 0;
    for (size_t i = 0; i < mesh->positions.size(); i += 3) {
        const Vec3 p = mesh->positions[i];
        const Vec4 c = mesh->colors[i];
        const float ny = mesh->normals[i].y, d = roadDist(p);
        if (ny < 0.72f && d > 30) {
            ++steep;
            rocky += c.r > 0.5f;
        } else if (d > 4.2f && d < 5.0f) {
            ++verge;
            worn += c.g > 0.5f && c.r <= 0.5f;
        } else if (ny > 0.99f && d > 40) {
            ++flat;
            green += c.r <= 0.5f && c.g <= 0.5f;
        }
    }
    ASSERT_GT(steep, 20);
    ASSERT_GT(verge, 20);
    ASSERT_GT(flat, 20);
    EXPECT_GT(rocky, steep * 9 / 10);
    EXPECT_GT(worn, verge * 9 / 10);
    EXPECT_GT(green, flat * 3 / 4);  // bare patches of dirt break up some of the flat grass
    const Material& mat = h.comp<MeshRenderer>("Ground")->materials()[0];
    EXPECT_TRUE(mat.layered);
    EXPECT_EQ(mat.grass.g, 1.0f);
    EXPECT_EQ(mat.dirt.r, 1.0f);
    EXPECT_EQ(mat.rock.b, 1.0f);
}

// The horizon ring: the middle left out for the playable ground, the hills rising outward,
// and nothing to collide with.
TEST(RenderBuilders, TerrainRingLeavesTheMiddleOutAndRisesOutward) {
    testkit::PhysicsHarness h;
    ASSERT_TRUE(h.load(R"({"name": "b", "objects": [
      {"name": "Ring", "components": [{"type": "TerrainBuilder", "size": 1500, "height": 4, "resolution": 50,
        "hole": 300, "rise": 60, "collider": true}]}]})"));
    h.frame();
    const auto* terrain = h.comp<TerrainBuilder>("Ring");
    const auto mesh = terrain->meshData();
    ASSERT_NE(mesh, nullptr);
    ASSERT_FALSE(mesh->indices.empty());
    float nearSum = 0, farSum = 0;
    int nearN = 0, farN = 0;
    for (size_t t = 0; t < mesh->indices.size(); t += 3) {
        Vec3 c(0);
        for (int k = 0; k < 3; ++k) c += mesh->positions[mesh->indices[t + k]] / 3.0f;
        EXPECT_FALSE(std::abs(c.x) < 140 && std::abs(c.z) < 140) << "a triangle in the hole at " << c.x << ", " << c.z;
        const float out = std::max(std::abs(c.x), std::abs(c.z));
        if (out < 200) nearSum += c.y, ++nearN;
        if (out > 600) farSum += c.y, ++farN;
    }
    ASSERT_GT(nearN, 0);
    ASSERT_GT(farN, 0);
    EXPECT_GT(farSum / farN, nearSum / nearN + 20);
    EXPECT_EQ(h.comp<TerrainCollider>("Ring"), nullptr);
}

}  // namespace
