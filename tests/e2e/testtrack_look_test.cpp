// The test track as a player sees it, drawn offscreen in this process the way `--headless
// --screenshot` draws it: a picture with sky and road, the rider framed by the chase camera, the
// speed label on screen, and a sky that is bright at noon and dark at midnight. Skipped where no
// OpenGL context can be made.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/frontend.h"
#include "app/runner.h"
#include "harness/harness.h"
#include "harness/physics_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/core/object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/renderer.h"
#include "platform/ui/overlay_impl.h"
#include "platform/ui/ui_system.h"
#include "presentation/LightingManager.h"
#include "progress/keys.h"

using engine::Vec3;

namespace {

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
    Vec3 at(int x, int yFromTop) const {
        const size_t i = (static_cast<size_t>(yFromTop) * width + x) * 4;
        return Vec3(rgba[i], rgba[i + 1], rgba[i + 2]) / 255.0f;
    }
    // Mean colour of a rectangle, y from the top.
    Vec3 mean(int x0, int y0, int x1, int y1) const {
        Vec3 s(0);
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x, ++n) s += at(x, y);
        return n ? s / static_cast<float>(n) : s;
    }
    // Share of a rectangle's pixels farther than `d` from colour `c`.
    float shareUnlike(int x0, int y0, int x1, int y1, const Vec3& c, float d) const {
        int n = 0, unlike = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, height); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, width); ++x, ++n) unlike += glm::length(at(x, y) - c) > d;
        return n ? static_cast<float>(unlike) / static_cast<float>(n) : 0;
    }
};

float luminance(const Vec3& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// One ride of the test track with the game's own window frontend, invisible, at 1280x720.
class Track {
public:
    explicit Track(float timeOfDay) {
        if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        engine::Engine& e = h.engine();
        m_physics = engine::PhysicsWorld::install(e);
        m_ui = engine::UiSystem::install(e);
        app::RunOptions opt;
        opt.dataDir = testkit::dataDir();
        opt.headless = true;
        opt.screenshot = "drawn";  // asks for the invisible window; nothing is written
        m_front = app::makeFrontend(e, opt);
        m_renderer = e.system<engine::Renderer>();
        // Entered as from the menu with a fresh save, as `--scene testtrack --fresh` does.
        progress::applyFirstRun(h.store());
        progress::applyMenuVisitResets(h.store());
        if (!h.loadFile("testtrack.json")) return;
        m_front->sceneStarted();
        auto* light = h.comp<game::LightingManager>("Oswietlenie");
        EXPECT_TRUE(light) << "the test track runs a day/night cycle";
        if (light) light->TimeOfDay = timeOfDay;
    }
    ~Track() {
        if (m_front) m_front->shutdown();
    }
    bool drawn() const { return m_renderer != nullptr; }

    void seconds(double s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5); ++i) {
            const float dt = m_front->beginFrame();
            h.engine().frame(dt);
            m_front->endFrame(false);
        }
    }
    Picture picture() const {
        Picture p;
        EXPECT_TRUE(m_renderer->readPixels(p.width, p.height, p.rgba));
        // ROWEREK_RENDER_DUMP=dir keeps the frames looked at, for eyeballing.
        if (const char* dir = std::getenv("ROWEREK_RENDER_DUMP")) {
            const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
            engine::writePng(std::string(dir) + "/" + t->name() + "_" + std::to_string(m_dumped++) + ".png", p.width, p.height, p.rgba);
        }
        return p;
    }

    testkit::Harness h;
    engine::UiSystem& ui() { return *m_ui; }

private:
    std::unique_ptr<engine::PhysicsWorld> m_physics;
    std::unique_ptr<engine::UiSystem> m_ui;
    std::unique_ptr<app::Frontend> m_front;
    engine::Renderer* m_renderer = nullptr;
    mutable int m_dumped = 0;
};

#define SKIP_WITHOUT_GL(track) \
    if (!(track).drawn()) GTEST_SKIP() << "no OpenGL context can be made here (SDL offscreen/EGL unavailable)"

}  // namespace

TEST(TestTrackLook, ARideFramesTheRiderLowInTheMiddleUnderTheSkyWithTheSpeedShown) {
    Track t(10.0f);
    SKIP_WITHOUT_GL(t);
    t.seconds(1.2);  // the control panel binds to the vehicle after a second
    ASSERT_TRUE(t.h.press("PrzyciskGaz"));
    t.seconds(3);
    const Picture p = t.picture();
    ASSERT_EQ(p.width, 1280);
    ASSERT_EQ(p.height, 720);

    // Not blank: sky above, road below, and they differ.
    const Vec3 sky = p.mean(0, 0, p.width, p.height / 12);
    const Vec3 road = p.mean(p.width / 3, p.height * 3 / 4, p.width * 2 / 3, p.height * 7 / 8);
    EXPECT_GT(glm::length(sky - road), 0.2f) << "sky " << sky.r << "," << sky.g << "," << sky.b;
    EXPECT_GT(p.shareUnlike(0, 0, p.width, p.height, sky, 0.15f), 0.5f);
    EXPECT_GT(sky.b, sky.r) << "a day sky is blue";

    // The bicycle, seen from behind by the chase camera, sits in the lower middle of the frame
    // and covers what is behind it.
    engine::Camera* cam = engine::Camera::main(t.h.engine());
    ASSERT_TRUE(cam);
    engine::SceneObject* bike = t.h.obj("Rower");
    ASSERT_TRUE(bike);
    const Vec3 s = cam->worldToScreen(bike->position() + bike->up() * 0.6f);
    EXPECT_GT(s.z, 1.5f) << "in front of the camera";
    EXPECT_NEAR(s.x, p.width / 2.0f, p.width * 0.12f);
    const float yTop = p.height - s.y;
    EXPECT_GT(yTop, p.height * 0.45f) << "in the lower half";
    EXPECT_LT(yTop, p.height * 0.9f);
    const int x = static_cast<int>(s.x), y = static_cast<int>(yTop);
    EXPECT_GT(p.shareUnlike(x - 30, y - 60, x + 30, y + 20, sky, 0.25f), 0.9f) << "the rider is drawn there, not sky";
    const Vec3 rider = p.mean(x - 12, y - 60, x + 12, y - 20);
    EXPECT_GT(glm::length(rider - road), 0.1f) << "the rider stands out from the road";

    // The speed label shows a number, and its strokes are on screen.
    const auto cmds = t.ui().commandsOf("Predkosc");
    const engine::UiDrawCommand* text = nullptr;
    for (const auto* c : cmds)
        if (c->kind == engine::UiDrawCommand::Kind::Text) text = c;
    ASSERT_TRUE(text) << "the speed label is drawn";
    char* end = nullptr;
    const long kmh = std::strtol(text->text.c_str(), &end, 10);
    EXPECT_TRUE(end && *end == '\0' && !text->text.empty()) << "'" << text->text << "' is a number";
    EXPECT_GT(kmh, 10) << "three seconds of pedalling";
    const engine::Rect r = t.ui().rectOf(*t.h.obj("Predkosc"));
    const Vec3 behind = p.mean(static_cast<int>(r.x + r.width), static_cast<int>(r.y), static_cast<int>(r.x + r.width + 60),
                               static_cast<int>(r.y + r.height));
    const float strokes = p.shareUnlike(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.x + r.width),
                                        static_cast<int>(r.y + r.height), behind, 0.35f);
    EXPECT_GT(strokes, 0.04f) << "the digits and their outline";
    EXPECT_LT(strokes, 0.8f);
}

TEST(TestTrackLook, TheSkyIsBrightAtNoonAndDarkAtMidnight) {
    float top[2] = {0, 0};
    const float hours[2] = {12.0f, 0.0f};
    for (int i = 0; i < 2; ++i) {
        Track t(hours[i]);
        SKIP_WITHOUT_GL(t);
        t.seconds(1);
        const Picture p = t.picture();
        top[i] = luminance(p.mean(0, 0, p.width, p.height / 10));
    }
    EXPECT_GT(top[0], 0.6f) << "noon";
    EXPECT_LT(top[1], 0.25f) << "midnight";
    EXPECT_GT(top[0], top[1] * 3);
}

TEST(TestTrackLook, TheHurryZoneShowsThePromptAndAnObstacleKnocks) {
    testkit::PhysicsHarness h;
    progress::applyFirstRun(h.store());
    ASSERT_TRUE(h.loadFile("testtrack.json"));
    auto* rb = h.comp<engine::RigidBody>("Rower");
    auto* knock = h.comp<engine::AudioSource>("PlayerBody");
    ASSERT_TRUE(rb && knock);
    engine::SceneObject* gogo = h.obj("gogo");
    ASSERT_TRUE(gogo);
    h.frame(5);
    EXPECT_FALSE(gogo->activeSelf()) << "hidden until a hurry zone";
    auto standAt = [&](float x, float z) {
        rb->teleport(Vec3(x, 0.3f, z), engine::fromEuler(Vec3(0)));
        rb->setVelocity(Vec3(0));
        h.frame(3);
    };
    standAt(0, 150);
    EXPECT_TRUE(gogo->activeSelf()) << "inside the hurry zone";
    EXPECT_EQ(knock->oneShotCount("knock"), 0);
    standAt(0, 100);
    EXPECT_FALSE(gogo->activeSelf()) << "out of it again";
    standAt(7.6f, 60);  // brushing the first crate
    EXPECT_EQ(knock->oneShotCount("knock"), 1);
    EXPECT_FALSE(gogo->activeSelf());
}
