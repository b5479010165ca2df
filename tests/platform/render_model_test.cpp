// Models from tools/art: the committed files load into parts with the game's axes and winding,
// and a missing or broken file is refused with a message naming it, while the renderer that
// names it draws a stand-in and the scene check reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "harness/harness.h"
#include "platform/core/scene_file.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/model_library.h"
#include "platform/render/primitives.h"

namespace {

std::string readFile(const std::string& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string modelsDir() { return std::string(ROWEREK_DATA_DIR) + "/models"; }

engine::Vec3 centre(const engine::MeshData& m) {
    engine::Vec3 c(0);
    for (const auto& p : m.positions) c += p;
    return c / static_cast<float>(m.positions.size());
}

}  // namespace

TEST(Models, CommittedPartsLoadWithTheGameAxesAndWinding) {
    engine::ModelLibrary::global().setFolder(modelsDir());
    for (const char* file : {"bicycle.glb", "gokart.glb", "goat.glb", "rider.glb"}) {
        SCOPED_TRACE(file);
        std::string error;
        auto model = engine::ModelLibrary::global().load(file, &error);
        ASSERT_TRUE(model) << error;
        ASSERT_FALSE(model->parts.empty());
        for (const auto& [name, mesh] : model->parts) {
            // One sub-mesh per material of the file, so each part indexes the same materials.
            EXPECT_EQ(mesh->submeshes.size(), model->materials.size()) << name;
            // Clockwise seen from the front, as the game's own meshes: most faces wind with
            // their vertex normals the way makeBox's do (thin spokes may be either).
            size_t agree = 0, all = mesh->indices.size() / 3;
            for (size_t t = 0; t < all; ++t) {
                const auto a = mesh->indices[3 * t], b = mesh->indices[3 * t + 1], c = mesh->indices[3 * t + 2];
                const auto n = glm::cross(mesh->positions[b] - mesh->positions[a], mesh->positions[c] - mesh->positions[a]);
                if (glm::dot(n, mesh->normals[a] + mesh->normals[b] + mesh->normals[c]) > 0) ++agree;
            }
            EXPECT_GT(agree, all * 95 / 100) << name;
        }
    }
    std::string error;
    // The chainring is on the right (+X) of the crank, the rider's right thigh on the right of
    // the whole figure: glTF's mirrored X axis is turned back.
    auto crank = engine::ModelLibrary::global().mesh("bicycle.glb#crank", nullptr, &error);
    ASSERT_TRUE(crank) << error;
    const auto& ring = crank->submeshes[1];  // chrome: the ring and the arms
    float x = 0;
    for (std::uint32_t i = ring.first; i < ring.first + ring.count; ++i) x += crank->positions[crank->indices[i]].x;
    EXPECT_GT(x / ring.count, 0.02f);
    // The whole figure in place: the right thigh right of the middle, the head on top.
    auto rider = engine::ModelLibrary::global().mesh("rider.glb", nullptr, &error);
    ASSERT_TRUE(rider) << error;
    auto thigh = engine::ModelLibrary::global().mesh("rider.glb#thigh_r", nullptr, &error);
    ASSERT_TRUE(thigh);
    EXPECT_EQ(rider->positions.size() > thigh->positions.size(), true);
    engine::Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& p : rider->positions) lo = glm::min(lo, p), hi = glm::max(hi, p);
    EXPECT_GT(hi.y, 0.7f);   // helmet top above the hips: the head sits on the torso
    EXPECT_LT(lo.y, -0.8f);  // shoes below: the shins hang from the thighs
    EXPECT_NEAR(centre(*rider).x, 0.0f, 0.02f);
    auto goat = engine::ModelLibrary::global().load("goat.glb", &error);
    ASSERT_TRUE(goat);
    EXPECT_EQ(goat->materials[0].mainTexture.name, "goat");  // the painted texture by name
}

struct Broken {
    const char* what;
    std::string bytes;
};

class BrokenModels : public ::testing::TestWithParam<int> {};

TEST_P(BrokenModels, AreRefusedWithTheirName) {
    const std::string good = readFile(modelsDir() + "/rider.glb");
    ASSERT_GT(good.size(), 1000u);
    std::string wrongLength = good;
    wrongLength[8] = static_cast<char>(0xff);  // total length beyond the bytes
    std::string shortBuffer = good;
    // The binary chunk is cut to a few bytes: every accessor points past it.
    const std::uint32_t jsonLen = static_cast<unsigned char>(good[12]) | static_cast<unsigned char>(good[13]) << 8 |
                                  static_cast<unsigned char>(good[14]) << 16 | static_cast<unsigned char>(good[15]) << 24;
    shortBuffer.resize(20 + jsonLen + 8 + 16);
    for (int i = 0; i < 4; ++i) shortBuffer[20 + jsonLen + i] = i == 0 ? 16 : 0;
    const std::uint32_t total = static_cast<std::uint32_t>(shortBuffer.size());
    for (int i = 0; i < 4; ++i) shortBuffer[8 + i] = static_cast<char>(total >> (8 * i));
    const Broken cases[] = {{"empty", ""},
                            {"text", "hello, this is no model at all"},
                            {"cut in half", good.substr(0, good.size() / 2)},
                            {"wrong length", wrongLength},
                            {"buffer too short", shortBuffer}};
    const Broken& c = cases[GetParam()];
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(engine::ModelLibrary::parse(c.bytes, "test.glb", &error));
    EXPECT_NE(error.find("model test.glb"), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(Files, BrokenModels, ::testing::Range(0, 5));

TEST(Models, AMissingOrBrokenModelDrawsAStandInAndFailsTheCheck) {
    testkit::Harness h;
    const std::string broken = ::testing::TempDir() + "/rowerek_broken_models";
    std::filesystem::create_directories(broken);
    { std::ofstream(broken + "/bad.glb", std::ios::binary) << "glTF not really"; }
    std::filesystem::copy_file(modelsDir() + "/rider.glb", broken + "/rider.glb", std::filesystem::copy_options::overwrite_existing);
    engine::ModelLibrary::global().setFolder(broken);
    ASSERT_TRUE(h.load(R"({"name":"m","objects":[
        {"name":"Missing","components":[{"type":"MeshRenderer","model":"nothere.glb","size":[1,2,3]}]},
        {"name":"Bad","components":[{"type":"MeshRenderer","model":"bad.glb#torso","primitive":"sphere"}]},
        {"name":"NoNode","components":[{"type":"MeshRenderer","model":"rider.glb#tail"}]},
        {"name":"Good","components":[{"type":"MeshRenderer","model":"rider.glb#head"}]}]})"));
    auto* missing = h.comp<engine::MeshRenderer>("Missing");
    ASSERT_TRUE(missing->mesh());
    EXPECT_EQ(missing->mesh()->indices.size(), 36u);  // a box of its size
    engine::Vec3 lo, hi;
    missing->localBounds(lo, hi);
    EXPECT_NEAR(hi.z - lo.z, 3.0f, 1e-4f);
    EXPECT_EQ(h.comp<engine::MeshRenderer>("Bad")->mesh()->indices.size(),
              engine::makePrimitive("sphere", engine::Vec3(1), 16).indices.size());  // its own primitive
    EXPECT_EQ(h.comp<engine::MeshRenderer>("NoNode")->mesh()->indices.size(), 36u);
    auto* good = h.comp<engine::MeshRenderer>("Good");
    EXPECT_GT(good->mesh()->indices.size(), 100u);
    EXPECT_EQ(good->materials().size(), 4u);
    EXPECT_EQ(good->materials()[1].mainTexture.name, "helmet0");

    // The check reads each model field and names the file and the fault.
    engine::ParseOptions opt{std::string(ROWEREK_DATA_DIR) + "/prefabs"};
    opt.checkValues = true;
    for (const char* ref : {"nothere.glb", "bad.glb", "rider.glb#tail"}) {
        std::vector<engine::SceneIssue> issues;
        engine::parseSceneText(
            std::string(R"({"name":"c","objects":[{"name":"A","components":[{"type":"MeshRenderer","model":")") + ref + "\"}]}]}",
            "check.json", opt, issues);
        ASSERT_EQ(issues.size(), 1u) << ref;
        EXPECT_NE(issues[0].text().find(std::string(ref).substr(0, std::string(ref).find('#'))), std::string::npos) << issues[0].text();
    }
    std::vector<engine::SceneIssue> fine;
    engine::parseSceneText(R"({"name":"c","objects":[{"name":"A","components":[{"type":"MeshRenderer","model":"rider.glb#head"}]}]})",
                           "check.json", opt, fine);
    EXPECT_TRUE(fine.empty());
    engine::ModelLibrary::global().setFolder(modelsDir());
}
