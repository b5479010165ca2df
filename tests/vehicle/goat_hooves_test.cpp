// The goat's hooves against its legs' animation: two footfalls a stride, softer at a walk, none
// standing or in the air.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/render/animation_controller.h"
#include "vehicle/CarController.h"
#include "vehicle/Kopyta.h"

using namespace engine;
using game::CarController;

namespace {

constexpr const char* kGoat = R"({"name":"g","objects":[
  {"name":"Goat","components":[{"type":"AudioSource"},{"type":"CarController"},
    {"type":"Kopyta","Koza":"Koza","kopyto1":"hoof1","kopyto2":"hoof2","glosnosc":0.5,"glosnoscStep":0.6}]},
  {"name":"Koza","parent":"Goat","components":[{"type":"AnimationController","stepsPerSecond":1.8}]}]})";

struct Case {
    float speed;    // the animation's "Speed": 0 stands, 1 walks, 3 runs
    float latanie;  // above 0: in the air
    int hooves;     // in two seconds
    float scale;
};

}  // namespace

TEST(GoatHooves, FootfallsFollowTheGait) {
    for (const Case c : {Case{0, 0, 0, 0}, Case{1, 0, 7, 0.3f}, Case{3, 0, 22, 0.5f}, Case{3, 1, 0, 0}}) {
        testkit::LogCapture quiet;  // the bare goat lacks its wheels; the drive model's hooks just log
        testkit::Harness h;
        ASSERT_TRUE(h.load(kGoat));
        h.frame();
        h.comp<CarController>("Goat")->latanie = c.latanie;
        h.comp<AnimationController>("Koza")->setFloat("Speed", c.speed);
        auto* audio = h.comp<AudioSource>("Goat");
        const int before = audio->oneShotCount("hoof1") + audio->oneShotCount("hoof2");
        for (int i = 0; i < 120; ++i) {
            h.comp<CarController>("Goat")->latanie = c.latanie;
            h.frame();
        }
        const int hooves = audio->oneShotCount("hoof1") + audio->oneShotCount("hoof2") - before;
        // 1.8 strides a second at a walk, three times that at a run, two footfalls each.
        EXPECT_NEAR(hooves, c.hooves, 1) << "Speed " << c.speed << ", latanie " << c.latanie;
        if (hooves > 1) {
            EXPECT_FLOAT_EQ(audio->oneShots().back().volumeScale, c.scale);
            EXPECT_EQ(audio->oneShotCount("hoof1") - audio->oneShotCount("hoof2"), hooves % 2) << "in turn";
        }
    }
}
