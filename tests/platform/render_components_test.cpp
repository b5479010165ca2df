// Scene components of the renderer that work without GL: camera projection, the goat's
// animation controller, material copies, textures and the procedural builders.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/core/assets.h"
#include "platform/core/screen.h"
#include "platform/physics/colliders.h"
#include "platform/render/animation_controller.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/road_builder.h"
#include "platform/render/terrain_builder.h"
#include "platform/render/textures.h"

using namespace engine;

namespace {

TEST(RenderCamera, ProjectsWithTheOriginBottomLeft) {
    testkit::Harness h;
    Screen::set(1280, 720);
    ASSERT_TRUE(h.load(R"({"name": "c", "objects": [
      {"name": "Cam", "position": [0, 2, 0], "rotation": [0, 90, 0], "components": [{"type": "Camera"}]}]})"));
    h.frame();
    Camera* cam = Camera::main();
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
    EXPECT_EQ(Camera::main(), h.comp<Camera>("A"));
    h.comp<Camera>("A")->setEnabled(false);
    h.comp<Camera>("B")->setEnabled(true);
    EXPECT_EQ(Camera::main(), h.comp<Camera>("B"));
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
    EXPECT_FALSE(h.issues(R"({"name": "t", "objects": [{"name": "X", "components": [{"type": "MeshRenderer", "texture": "nope"}]}]})").empty());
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
}

}  // namespace
