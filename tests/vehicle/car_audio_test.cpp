// The motor and rolling sound against the drive model's revs.
#include <gtest/gtest.h>

#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/rigid_body.h"
#include "vehicle/CarAudio.h"
#include "vehicle/CarController.h"

using namespace engine;
using game::CarAudio;
using game::CarController;

namespace {

// The vehicle has no position, so it stands at the origin and camZ alone sets how far away the
// camera is: -6 is well within the 100 of maxRolloffDistance. The closing brackets matter too,
// because one test below cuts the string four characters before its end to add a component.
std::string scene(const std::string& style = "FourChannel", float camZ = -6) {
    return R"({"name":"a","objects":[
      {"name":"Cam","position":[0,2,)" +
           std::to_string(camZ) + R"(],"components":[{"type":"Camera"}]},
      {"name":"Bike","tag":"Player","components":[{"type":"AudioSource"},{"type":"CarController"},
        {"type":"CarAudio","engineSoundStyle":")" +
           style + R"(","lowAccelClip":"motor_low_accel","lowDecelClip":"motor_low_decel",
         "highAccelClip":"motor_high_accel","highDecelClip":"motor_high_decel","szum":"rolling","wolno":"slow_ride",
         "maxRolloffDistance":100}]}]})";
}

struct Rig {
    testkit::Harness h;
    CarAudio* audio = nullptr;
    CarController* car = nullptr;
    explicit Rig(const std::string& s) {
        testkit::LogCapture quiet;  // the bare vehicle lacks its wheels and labels; those hooks just log
        EXPECT_TRUE(h.load(s));
        audio = h.comp<CarAudio>("Bike");
        car = h.comp<CarController>("Bike");
        // One whole frame lets the components start, so the sources exist before a test reads them
        // through the CarAudio fields.
        h.frame();
    }
    // Runs the sound's update alone, on values written straight into the controller. A whole frame
    // would run the controller as well, and the numbers under test would no longer be the ones set
    // here.
    void at(float predkosc, float revs, float latanie = 0) {
        testkit::LogCapture quiet;
        car->Predkosc = predkosc;
        car->Revs = revs;
        car->latanie = latanie;
        audio->onFrame();
    }
};

}  // namespace

TEST(CarAudio, AtRestTheMotorIsSilentAndTheRollingStops) {
    Rig r(scene());
    ASSERT_TRUE(r.audio->m_StartedSound);
    r.at(0, 0);
    for (auto* s : {r.audio->m_LowAccel.get(), r.audio->m_LowDecel.get(), r.audio->m_HighAccel.get(), r.audio->m_HighDecel.get()})
        EXPECT_EQ(s->pitch(), 0);
    EXPECT_EQ(r.audio->m_Szum->volume(), 0);
    EXPECT_EQ(r.audio->m_wolno->volume(), 0);
}

// Expected values are worked out again here from speed and revs. At P = 0.5 and revs 0.5 the base
// pitch is 1 + 5 x 0.5 = 3.5, so HighAccel plays at 3.5 x 0.25 x 0.8 = 0.7; H and L are both 0.5,
// drive and high both 0.75, and its volume is 0.5625.
TEST(CarAudio, PitchAndVolumeTable) {
    Rig r(scene());
    struct Case {
        float P, revs;
    };
    // The first two cases sit on either side of the threshold: 0.02 still gives base pitch 0,
    // 0.021 already gives 1.105. P = 2 goes past the cap, 11 being limited to 6.
    for (const Case c : {Case{0.02f, 0.3f}, Case{0.021f, 0.3f}, Case{0.5f, 0.5f}, Case{1.0f, 0.9f}, Case{2.0f, 0.1f}}) {
        r.at(c.P, c.revs);
        const float base = c.P > 0.02f ? std::min(6.0f, 1.0f + 5.0f * c.P) : 0.0f;
        // Rolling and slow-riding pitch follow this value, which has neither the threshold nor the
        // cap: at P = 2 it is 11, so m_wolno reaches 2.75.
        const float q = 1.0f + 5.0f * c.P;
        EXPECT_NEAR(r.audio->pitch, base, 1e-4) << c.P;
        EXPECT_NEAR(r.audio->m_LowAccel->pitch(), std::min(base * 0.8f, AudioSource::kMaxPitch), 1e-4);
        EXPECT_NEAR(r.audio->m_HighAccel->pitch(), base * 0.25f * 0.8f, 1e-4);
        EXPECT_NEAR(r.audio->m_Szum->pitch(), q * 0.25f * 0.8f, 1e-4);
        EXPECT_NEAR(r.audio->m_wolno->pitch(), q * 0.25f, 1e-4);
        // H goes from 0 at revs 0.2 to 1 at revs 0.8 and is flat outside that range, so revs 0.1
        // leave the high sound at volume 0.
        const float H = std::clamp((c.revs - 0.2f) / 0.6f, 0.0f, 1.0f), L = 1 - H, A = std::abs(c.P);
        const float drive = 1 - (1 - A) * (1 - A), high = 1 - L * L;
        EXPECT_NEAR(r.audio->m_HighAccel->volume(), std::clamp(drive * high, 0.0f, 1.0f), 1e-4);
        EXPECT_NEAR(r.audio->m_wolno->volume(), std::clamp(10 * A, 0.0f, 1.0f), 1e-4);
    }
}

TEST(CarAudio, InTheAirTheChainAndHighDriveFallSilent) {
    Rig r(scene());
    r.at(0.8f, 0.7f, 2);
    EXPECT_EQ(r.audio->m_wolno->volume(), 0);
    EXPECT_EQ(r.audio->m_HighAccel->volume(), 0);
    // The low sound keeps its pitch in the air, so the silence above isn't the whole motor
    // stopping.
    EXPECT_GT(r.audio->m_LowAccel->pitch(), 0);
}

// Moves the camera out of range and back. At 200 units it is beyond the 100 of maxRolloffDistance
// and the six sources must go, leaving the vehicle's own; back at 6 they must all be made again.
TEST(CarAudio, SourcesLiveOnlyWithinHearing) {
    Rig r(scene());
    const size_t withSound = r.h.obj("Bike")->getComponents<AudioSource>().size();
    EXPECT_EQ(withSound, 7u);  // the vehicle's own source and six
    r.h.obj("Cam")->setPosition({0, 2, -200});
    r.at(0.5f, 0.5f);
    EXPECT_FALSE(r.audio->m_StartedSound);
    // The flag drops within the update itself, but the sources are counted after a whole frame. On
    // the way back no frame is needed: one update adds all six.
    r.h.frame();
    EXPECT_EQ(r.h.obj("Bike")->getComponents<AudioSource>().size(), 1u);
    r.h.obj("Cam")->setPosition({0, 2, -6});
    r.at(0.5f, 0.5f);
    EXPECT_TRUE(r.audio->m_StartedSound);
    EXPECT_EQ(r.h.obj("Bike")->getComponents<AudioSource>().size(), 7u);
}

// Two sources are the vehicle's own and m_HighAccel, so this style makes neither the other motor
// sounds nor the rolling ones.
TEST(CarAudio, SimpleStyleUsesOneSourceAtFullVolume) {
    Rig r(scene("Simple"));
    r.at(0.4f, 0.5f);
    EXPECT_EQ(r.h.obj("Bike")->getComponents<AudioSource>().size(), 2u);
    EXPECT_EQ(r.audio->m_HighAccel->volume(), 1);
    EXPECT_FALSE(r.audio->m_LowAccel);
}

// Seven sources means one set of six beside the vehicle's own; if both components had started
// there would be thirteen.
TEST(CarAudio, ASecondOneOnTheSameVehicleStaysQuiet) {
    std::string s = scene();
    const std::string second = R"(,{"type":"CarAudio","lowAccelClip":"motor_low_accel","lowDecelClip":"motor_low_decel",
         "highAccelClip":"motor_high_accel","highDecelClip":"motor_high_decel","szum":"rolling","wolno":"slow_ride"}]}]})";
    // The last four characters are the brackets closing the component list, the vehicle, the
    // object list and the scene. The inserted text ends with the same four, so the JSON stays
    // balanced.
    s.replace(s.size() - 4, 4, second);  // after the first CarAudio, before the lists close
    Rig r(s);
    r.h.frame(3);
    EXPECT_TRUE(r.audio->m_StartedSound);
    EXPECT_EQ(r.h.obj("Bike")->getComponents<AudioSource>().size(), 7u);  // the vehicle's own and one set of six
}

TEST(CarAudio, TheLoudnessScalesTheLimitedVolumes) {
    Rig full(scene()), quieter(scene());
    quieter.audio->glosnosc = 0.8f;
    // Speed 1 asks the slow-riding sound for volume 10. Scaling before limiting would give 8, cut
    // to 1, and the setting would go unheard; limiting first gives 0.8.
    full.at(1.0f, 0.9f);
    quieter.at(1.0f, 0.9f);
    // The slow-riding sound asks for 10 x speed: limited to 1 first, then scaled.
    EXPECT_NEAR(quieter.audio->m_wolno->volume(), 0.8f, 1e-4);
    // Pointers to members let the loop compare the same source in both rigs. Pitch must match
    // exactly, since loudness may touch volume alone.
    for (auto s : {&CarAudio::m_LowAccel, &CarAudio::m_HighAccel, &CarAudio::m_HighDecel, &CarAudio::m_Szum}) {
        EXPECT_NEAR((quieter.audio->*s)->volume(), 0.8f * (full.audio->*s)->volume(), 1e-4);
        EXPECT_EQ((quieter.audio->*s)->pitch(), (full.audio->*s)->pitch());
    }
}

// A vehicle whose sound fades with its speed (pelnaGlosnoscOd, km/h): standing, or rocking at a
// walking pace after a reset, it is silent whatever the revs say; from that speed on it plays as
// the revs alone would have it.
TEST(CarAudio, FullLoudnessSpeedSilencesAStandingVehicle) {
    std::string s = scene();
    // 24 and 23 are the lengths of the two texts searched for. They must change along with those
    // texts, or the replacement leaves broken JSON.
    s.replace(s.find(R"("maxRolloffDistance":100)"), 24, R"("maxRolloffDistance":100,"pelnaGlosnoscOd":25)");
    s.replace(s.find(R"({"type":"AudioSource"},)"), 23, R"({"type":"AudioSource"},{"type":"RigidBody","useGravity":false},)");
    Rig r(s);
    auto* body = r.h.comp<RigidBody>("Bike");
    ASSERT_NE(body, nullptr);
    r.car->m_Rigidbody = body;  // the bare vehicle's start stops at its missing wheels
    struct Case {
        float kmh;
        float share;  // of the volumes without the fade
    };
    // The fade isn't proportional to speed: 14 km/h is 0.56 of the full-loudness speed but gives a
    // quarter of the volume.
    for (const Case c : {Case{0, 0}, Case{2.5f, 0}, Case{14, 0.25f}, Case{25, 1}, Case{40, 1}}) {
        body->setVelocity(Vec3(0, 0, c.kmh / 3.6f));
        r.at(0.6f, 0.5f);
        const float fadedSzum = r.audio->m_Szum->volume(), fadedLow = r.audio->m_LowAccel->volume();
        // Zero switches the fade off, so the second update, at the same speed and revs, gives the
        // volume to compare with. The value goes back to 25 at the end of the loop for the next
        // case.
        r.audio->pelnaGlosnoscOd = 0;
        r.at(0.6f, 0.5f);
        EXPECT_NEAR(fadedSzum, c.share * r.audio->m_Szum->volume(), 0.02f) << c.kmh << " km/h";
        EXPECT_NEAR(fadedLow, c.share * r.audio->m_LowAccel->volume(), 0.02f) << c.kmh << " km/h";
        // With a silent reference, any share of it would be zero and the comparison would prove
        // nothing.
        EXPECT_GT(r.audio->m_Szum->volume(), 0.1f);
        r.audio->pelnaGlosnoscOd = 25;
    }
}
