// The skid presenter turns the wheels' skid state into marks, smoke and a sliding sound.
#include <gtest/gtest.h>

#include "harness/physics_harness.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/skid_effect.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particles.h"
#include "platform/world/skid_presenter.h"

using namespace engine;

namespace {

// Counts only objects that are active through all their parents and not marked destroyed, so
// hidden or dying leftovers do not add to the result.
int countNamed(Engine& e, const std::string& name) {
    int n = 0;
    e.forEachObject([&](SceneObject& o) { n += (o.name() == name && o.activeInHierarchy() && !o.destroyed()) ? 1 : 0; });
    return n;
}

}  // namespace

TEST(SkidPresenter, MarksSmokeAndSoundFollowTheEffect) {
    testkit::PhysicsHarness h;
    auto particles = Particles::install(h.engine());
    // The flag is the difference from the headless test below: true asks for marks and smoke,
    // false leaves only the sound.
    auto presenter = SkidPresenter::install(h.engine(), true);
    ASSERT_TRUE(h.load(R"({"name":"s","objects":[{"name":"Wheel","position":[0,0.3,0],"components":[{"type":"WheelSkidEffect"}]}]})"));
    auto* fx = h.comp<WheelSkidEffect>("Wheel");
    ASSERT_NE(fx, nullptr);
    h.frame();
    // The wheel slides from z = 0 to 1.9 m in steps of 0.1 m. Each pass moves it and reports smoke
    // before the frame runs, so the presenter sees the new state. Audio is started once, and has
    // to keep playing through the other 19 passes.
    for (int i = 0; i < 20; ++i) {
        h.obj("Wheel")->setPosition({0, 0.3f, 0.1f * i});
        fx->emitTyreSmoke();
        if (i == 0) fx->playAudio();
        h.frame();
    }
    // One mark along the slide, a wide strip of two vertices per point.
    ASSERT_EQ(countNamed(h.engine(), "SkidMark"), 1);
    // The count of 1 asserted above means the search finds a mark, so the pointer is set before it
    // is used.
    SceneObject* mark = nullptr;
    h.engine().forEachObject([&](SceneObject& o) {
        if (o.name() == "SkidMark") mark = &o;
    });
    const auto mesh = mark->getComponent<MeshRenderer>()->mesh();
    ASSERT_TRUE(mesh);
    // The expected size comes from the effect's own newest trail, so the test does not depend on
    // how many points the slide leaves: 20 points would mean 40 vertices.
    EXPECT_EQ(mesh->positions.size(), 2 * fx->trails().back().points.size());
    // The smoke is see-through particles now, not objects of the scene.
    EXPECT_EQ(countNamed(h.engine(), "TyreSmoke"), 0);
    ASSERT_FALSE(particles->live().empty());
    EXPECT_LT(particles->live().front().style.color.a, 1.0f);
    auto* sound = h.obj("SkidSound")->getComponent<AudioSource>();
    EXPECT_TRUE(sound->isPlaying());
    EXPECT_EQ(sound->clip().name, "skid");
    fx->stopAudio();
    fx->endSkidTrail();
    // Smoke has stopped being emitted, so two seconds must outlast the life of the youngest puff.
    h.seconds(2.0);
    EXPECT_FALSE(sound->isPlaying());
    EXPECT_TRUE(particles->live().empty());  // the puffs have faded
    presenter.reset();
}

// No Particles are installed here, so the presenter must also cope with smoke being reported when
// there is no particle system to take it.
TEST(SkidPresenter, HeadlessItOnlySounds) {
    testkit::PhysicsHarness h;
    auto presenter = SkidPresenter::install(h.engine(), false);
    ASSERT_TRUE(h.load(R"({"name":"s","objects":[{"name":"Wheel","components":[{"type":"WheelSkidEffect"}]}]})"));
    auto* fx = h.comp<WheelSkidEffect>("Wheel");
    fx->emitTyreSmoke();
    fx->playAudio();
    h.frame(10);
    EXPECT_EQ(countNamed(h.engine(), "SkidMark"), 0);
    EXPECT_EQ(countNamed(h.engine(), "TyreSmoke"), 0);
    EXPECT_TRUE(h.obj("SkidSound")->getComponent<AudioSource>()->isPlaying());
    presenter.reset();
}
