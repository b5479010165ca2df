// The synthesizer makes every clip the game names: audible, in range, the catalogued length, and
// looping clips that join up without a click.
#include <gtest/gtest.h>

#include <cmath>

#include "audio_test_util.h"
#include "platform/audio/clips.h"

using namespace engine;

namespace {

class EveryClip : public ::testing::TestWithParam<ClipInfo> {};

TEST_P(EveryClip, IsAudibleInRangeAndOfItsLength) {
    const ClipInfo c = GetParam();
    const int rate = ClipLibrary::kSampleRate;
    const std::vector<float> s = synthesizeClip(c.name, rate);
    EXPECT_NEAR(double(s.size()) / rate, c.seconds, 1.0 / rate);
    EXPECT_NEAR(ClipLibrary::length(c.name), c.seconds, 1e-6);
    for (float v : s) ASSERT_TRUE(std::isfinite(v) && v >= -1 && v <= 1);
    EXPECT_GT(audiotest::rms(s), 0.02) << c.name;
    EXPECT_LT(audiotest::peak(s), 0.999f) << c.name << " clips";
}

// The step from the last sample back to the first is no bigger than steps inside the clip.
TEST(Clips, LoopsJoinWithoutAClick) {
    for (const ClipInfo& c : ClipLibrary::catalog()) {
        if (!c.loops) continue;
        const std::vector<float> s = synthesizeClip(c.name);
        ASSERT_GT(s.size(), 2u);
        float inner = 0;
        for (size_t i = 1; i < s.size(); ++i) inner = std::max(inner, std::abs(s[i] - s[i - 1]));
        EXPECT_LE(std::abs(s.front() - s.back()), inner) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalog, EveryClip, ::testing::ValuesIn(ClipLibrary::catalog().begin(), ClipLibrary::catalog().end()),
                         [](const auto& tc) { return std::string(tc.param.name); });

TEST(Clips, SynthesisIsDeterministic) { EXPECT_EQ(synthesizeClip("rolling"), synthesizeClip("rolling")); }

TEST(Clips, MusicIsATrackOfHalfAMinuteOrSo) {
    const double len = ClipLibrary::length("music");
    EXPECT_GE(len, 30);
    EXPECT_LE(len, 60);
    EXPECT_TRUE(ClipLibrary::info("music")->loops);
}

TEST(Clips, MotorClipsHaveAClearFundamental) {
    for (const char* name : {"motor_low_accel", "motor_low_decel", "motor_high_accel", "motor_high_decel"}) {
        const audiotest::Spectrum sp = audiotest::spectrum(synthesizeClip(name), ClipLibrary::kSampleRate);
        const double f = sp.strongest(20, 5000);
        // The strongest partial is the lowest one that counts: nothing below it comes close.
        EXPECT_LT(sp.maxBetween(20, f * 0.8), 0.2 * sp.at(f)) << name;
        EXPECT_GT(f, 30) << name;
        EXPECT_LT(f, 400) << name;
    }
}

TEST(Clips, UnknownNamesGiveNothing) {
    EXPECT_TRUE(synthesizeClip("nope").empty());
    EXPECT_EQ(ClipLibrary::length("nope"), 0);
    EXPECT_EQ(ClipLibrary::global().get("nope"), nullptr);
    EXPECT_TRUE(synthesizeClip("coin", 0).empty());
}

TEST(Clips, LibraryKeepsSixteenBitCopies) {
    const Clip* c = ClipLibrary::global().get("coin");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sampleRate, ClipLibrary::kSampleRate);
    EXPECT_NEAR(c->seconds(), ClipLibrary::length("coin"), 1e-4);
    EXPECT_EQ(ClipLibrary::global().get("coin"), c);
    EXPECT_GE(ClipLibrary::global().bytesInUse(), c->samples.size() * 2);
}

}  // namespace
