// What the mixer makes of the sources, rendered through OpenAL Soft's loopback device (no sound
// card needed), and the capture path that writes the mix to a WAV.
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>

#include "audio_test_util.h"
#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clips.h"
#include "platform/audio/spatial.h"
#include "platform/audio/wav.h"
#include "platform/store/user_settings.h"

using namespace engine;

namespace {

// Plays sources through a mixer that renders only when asked, then measures the samples it
// returns. A test makes a source, changes it, and calls settleAndRender, which runs a frame to
// carry the change to the mixer before rendering. Loudness is mostly compared as a ratio to a
// baseline taken in the same test, so the clips' own levels matter little. The capture tests build
// their own harness instead and read the mix back from a WAV. Where no loopback device can be
// opened, the tests that need one are skipped.
class Mix : public ::testing::Test {
protected:
    // A skip raised here keeps the test body from running, so the bodies use sys and rate without
    // checking them.
    void SetUp() override {
        AudioOptions o;
        o.device = false;
        o.loopback = true;
        o.warmClips = false;
        sys = AudioSystem::install(h.engine(), o);
        if (!sys || !sys->hasDevice()) GTEST_SKIP() << "OpenAL cannot open a loopback device here";
        rate = sys->sampleRate();
    }
    // Play on awake is turned off so that a source stays silent until the test calls play(), which
    // lets baselines be measured one source at a time.
    AudioSource* make(const std::string& clip, bool loop, Vec3 at = Vec3(0, 0, 5)) {
        SceneObject* o = h.engine().createObject("speaker");
        o->setPosition(at);
        auto* s = o->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(ClipRef{clip});
        s->setLoop(loop);
        return s;
    }
    // Returns interleaved stereo, so callers fold it with mono() or pick a channel. The short
    // render that is thrown away lasts 5 ms: at 48000 Hz, for example, 48000 / 200 = 240 frames.
    // Without it the start of the result would still hold sound from before the change.
    std::vector<float> settleAndRender(double seconds) {
        h.frame(1);
        // The master limiter looks a millisecond ahead: what played before the change is still
        // leaving it.
        sys->renderMix(rate / 200);
        return sys->renderMix(static_cast<int>(seconds * rate));
    }
    // Declared before sys so that it is destroyed after it: the audio system goes away while the
    // engine it was installed on still exists.
    testkit::Harness h;
    std::unique_ptr<AudioSystem> sys;
    int rate = 0;
};

TEST_F(Mix, DoublePitchDoublesTheMotorsDominantFrequency) {
    AudioSource* s = make("motor_low_accel", true);
    s->play();
    const double f1 = audiotest::dominantHz(audiotest::mono(settleAndRender(1.0)), rate);
    s->setPitch(2);
    const double f2 = audiotest::dominantHz(audiotest::mono(settleAndRender(1.0)), rate);
    EXPECT_NEAR(f2 / f1, 2.0, 0.05) << f1 << " Hz, then " << f2 << " Hz";
}

TEST_F(Mix, PitchZeroIsSilentAndRaisesNoError) {
    // Starts capturing before the source exists, so an error logged at any step with zero pitch is
    // seen by the loop at the end.
    testkit::LogCapture log;
    AudioSource* s = make("motor_high_accel", true);
    s->setPitch(0);
    s->play();
    EXPECT_LT(audiotest::peak(settleAndRender(0.2)), 1e-6f);
    s->setPitch(1.3f);
    EXPECT_GT(audiotest::rms(settleAndRender(0.2)), 0.01);
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

// The music plays at the music volume and everything else at the effects volume; the player's
// settings set both while they live.
TEST_F(Mix, MusicAndEffectsVolumesScaleOnlyTheirOwnSounds) {
    AudioSource* music = make("music", true);
    AudioSource* motor = make("motor_low_accel", true);
    music->play();
    // The two baselines are taken one after the other with the other source silent, so each later
    // ratio compares a sound with itself.
    const double musicAlone = audiotest::rms(settleAndRender(0.5));
    music->stop();
    motor->play();
    const double motorAlone = audiotest::rms(settleAndRender(0.5));
    ASSERT_GT(musicAlone, 0.005);
    ASSERT_GT(motorAlone, 0.005);

    UserSettings settings;
    // The settings are attached after both sources exist and have played, so the volumes must
    // reach sources already in use.
    h.engine().setUserSettings(&settings);
    settings.setMusicVolume(0.0f);
    settings.setEffectsVolume(0.5f);
    EXPECT_NEAR(audiotest::rms(settleAndRender(0.5)) / motorAlone, 0.5, 0.05);
    EXPECT_FLOAT_EQ(sys->busGain(*motor), 0.5f);
    motor->stop();
    music->play();
    EXPECT_LT(audiotest::rms(settleAndRender(0.5)), 1e-4);
    EXPECT_FLOAT_EQ(sys->busGain(*music), 0.0f);
    settings.setMusicVolume(1.0f);
    // The tolerance is wide because the music has been running muted for half a second, so this
    // window covers a different passage from the baseline.
    EXPECT_NEAR(audiotest::rms(settleAndRender(0.5)) / musicAlone, 1.0, 0.25);
}

TEST_F(Mix, OneShotScaleAboveOnePlaysLouderThanTheClip) {
    AudioSource* s = make("", false);
    s->setVolume(0.5f);  // keeps the louder shot clear of the final clip
    const double len = ClipLibrary::length("knock");
    s->playOneShot(ClipRef{"knock"}, 1.0f);
    // Rendering a tenth of a second past the clip's length lets the first shot finish, so the
    // second peak is not the sum of both.
    const float plain = audiotest::peak(settleAndRender(len + 0.1));
    s->playOneShot(ClipRef{"knock"}, 1.6f);
    const float loud = audiotest::peak(settleAndRender(len + 0.1));
    ASSERT_GT(plain, 0.01f);
    // With the source at 0.5 the shots play at 0.5 and 0.8, a ratio of 1.6. A scale capped at 1
    // would give a ratio of 1.
    EXPECT_NEAR(loud / plain, 1.6f, 0.1f);
}

TEST_F(Mix, OneShotsOverlapOnTopOfTheSourcesClip) {
    AudioSource* s = make("rolling", true);
    s->play();
    h.frame(1);
    for (int i = 0; i < 3; ++i) s->playOneShot(ClipRef{"knock"}, 1.0f);
    h.frame(1);
    // One voice for the looping clip and one for each of the three shots: a new shot neither
    // replaces the clip nor an earlier shot.
    EXPECT_EQ(sys->voicesInUse(), 4);
}

TEST_F(Mix, DisabledSourceIsMutedAndComesBack) {
    AudioSource* s = make("music", true);
    s->play();
    EXPECT_GT(audiotest::rms(settleAndRender(0.3)), 0.01);
    s->setEnabled(false);
    EXPECT_LT(audiotest::peak(settleAndRender(0.3)), 1e-6f);
    s->setEnabled(true);
    EXPECT_GT(audiotest::rms(settleAndRender(0.3)), 0.01);
}

TEST_F(Mix, RemovingASourceFreesItsMixerVoice) {
    AudioSource* a = make("rolling", true);
    AudioSource* b = make("skid", true);
    a->play();
    b->play();
    h.frame(1);
    EXPECT_EQ(sys->voicesInUse(), 2);
    // Voices are counted after a frame has run. The two sources leave by different routes, one as
    // a removed component and one with its whole object, and both must give their voice back.
    a->object().removeComponent(a);
    h.frame(1);
    EXPECT_EQ(sys->voicesInUse(), 1);
    b->object().destroy();
    h.frame(1);
    EXPECT_EQ(sys->voicesInUse(), 0);
    EXPECT_LT(audiotest::peak(sys->renderMix(rate / 10)), 1e-6f);
}

TEST_F(Mix, DistanceFadesAPlacedSource) {
    AudioSource* s = make("rolling", true, Vec3(0, 0, 5));
    s->setSpatialBlend(1);
    s->setMinDistance(5);
    s->setMaxDistance(500);
    s->play();
    const double near = audiotest::rms(settleAndRender(0.5));
    // Ten times the minimum distance, where the level must be under a quarter of the one at 5 but
    // not silent.
    s->object().setPosition(Vec3(0, 0, 50));
    const double far = audiotest::rms(settleAndRender(0.5));
    EXPECT_LT(far, near * 0.25);
    EXPECT_GT(far, 0);
    // Flat (2D) sources ignore the distance.
    s->setSpatialBlend(0);
    // The source is still 50 away, so getting the near level back shows that the blend alone
    // turned the fading off.
    EXPECT_NEAR(audiotest::rms(settleAndRender(0.5)) / near, 1.0, 0.15);
}

TEST_F(Mix, PanningFollowsTheListenersFrame) {
    SceneObject* cam = h.engine().createObject("cam");
    cam->addComponent<AudioListener>();
    AudioSource* s = make("rolling", true, Vec3(5, 0, 0));
    s->setSpatialBlend(1);
    s->play();
    std::vector<float> m = settleAndRender(0.5);
    // Channel 0 is left and channel 1 is right. The camera is unturned here, with the source at +x
    // on its right.
    EXPECT_GT(audiotest::rms(m, 2, 1), 1.5 * audiotest::rms(m, 2, 0)) << "a source on the right sounds right";
    // Half a turn about the vertical axis swaps the sides without moving the source, so panning
    // must use the listener's rotation and not world axes.
    cam->setEulerAngles(Vec3(0, 180, 0));
    m = settleAndRender(0.5);
    EXPECT_GT(audiotest::rms(m, 2, 0), 1.5 * audiotest::rms(m, 2, 1)) << "turned round, it is on the left";
}

TEST_F(Mix, ApproachingSourceSoundsHigher) {
    SceneObject* cam = h.engine().createObject("cam");
    cam->addComponent<AudioListener>();
    AudioSource* s = make("motor_low_accel", true, Vec3(0, 0, 200));
    s->setSpatialBlend(1);
    s->setMaxDistance(1000);
    s->play();
    const double still = audiotest::dominantHz(audiotest::mono(settleAndRender(1.0)), rate);
    // 30 m/s toward the listener, frame after frame.
    s->object().setPosition(s->object().position() - Vec3(0, 0, 30 * h.dt));
    // The move above covers 30 * dt within one frame, which reads as 30 m/s. No further frame runs
    // during the render, so that speed holds for the whole second.
    const double coming = audiotest::dominantHz(audiotest::mono(settleAndRender(1.0)), rate);
    // The Doppler ratio for a moving source and a still listener, c / (c - v). With c at 340, for
    // example, it is 340 / 310, or about 1.10.
    EXPECT_NEAR(coming / still, spatial::kSpeedOfSound / (spatial::kSpeedOfSound - 30), 0.03);
    // The same step is repeated with the level at 0, so the pitch must return to the resting one
    // although the source still moves.
    s->setDopplerLevel(0);
    s->object().setPosition(s->object().position() - Vec3(0, 0, 30 * h.dt));
    const double level0 = audiotest::dominantHz(audiotest::mono(settleAndRender(1.0)), rate);
    EXPECT_NEAR(level0 / still, 1.0, 0.02);
}

TEST(Spatial, DistanceGainFallsBetweenMinAndMaxAndHoldsBeyond) {
    // Closer than the minimum distance the gain stays at 1 and does not grow further.
    EXPECT_EQ(spatial::distanceGain(0.5f, 1, 100), 1);
    EXPECT_EQ(spatial::distanceGain(1, 1, 100), 1);
    EXPECT_GT(spatial::distanceGain(10, 1, 100), spatial::distanceGain(20, 1, 100));
    EXPECT_EQ(spatial::distanceGain(100, 1, 100), spatial::distanceGain(1000, 1, 100));
    // A minimum of 0 and a maximum below it must still give a finite gain, with no division by
    // zero leaking out.
    EXPECT_TRUE(std::isfinite(spatial::distanceGain(5, 0, -1)));
}

TEST(Spatial, DopplerIsNeutralAtRestOrLevelZero) {
    // The source is at z = 10 and moves toward the listener at the origin, so v raises the pitch
    // and -v lowers it.
    const Vec3 p(0, 0, 10), v(0, 0, -20), o(0);
    EXPECT_EQ(spatial::dopplerFactor(p, Vec3(0), o, Vec3(0), 1), 1);
    EXPECT_EQ(spatial::dopplerFactor(p, v, o, Vec3(0), 0), 1);
    EXPECT_GT(spatial::dopplerFactor(p, v, o, Vec3(0), 1), 1);
    EXPECT_LT(spatial::dopplerFactor(p, -v, o, Vec3(0), 1), 1);
    EXPECT_EQ(spatial::dopplerFactor(o, v, o, Vec3(0), 1), 1);  // on top of the listener
}

// ---- capture ----

std::string tempWav(const char* what) {
    // The process id keeps test runs going on at the same time apart, and the what part separates
    // the captures within one run.
    return (std::filesystem::temp_directory_path() / ("rowerek_audio_" + std::string(what) + "_" + std::to_string(::getpid()) + ".wav"))
        .string();
}

// opened stays false when no capture could start, which lets the caller skip the test; wav is
// filled only after a capture has run.
struct Captured {
    bool opened = false;
    WavData wav;
};

// Runs the scene in an inner block so that the audio system and then the harness are destroyed
// before the WAV is read. The file is removed once it has been read.
Captured capture(const std::string& scene, double seconds, const char* what) {
    Captured c;
    const std::string path = tempWav(what);
    {
        testkit::Harness h;
        AudioOptions o;
        o.device = false;
        o.captureWav = path;
        auto sys = AudioSystem::install(h.engine(), o);
        if (!sys || !sys->capturing()) return c;
        c.opened = true;
        EXPECT_TRUE(h.load(scene));
        h.seconds(seconds);
    }
    std::string err;
    EXPECT_TRUE(readWav(path, c.wav, &err)) << err;
    std::filesystem::remove(path);
    return c;
}

TEST(Capture, LoopingSourceGivesAWavWithSound) {
    const Captured c = capture(R"({"objects": [{"name": "Engine", "components": [
        {"type": "AudioSource", "clip": "motor_low_accel", "loop": true, "playOnAwake": true}]}]})",
                               1.0, "sound");
    if (!c.opened) GTEST_SKIP() << "OpenAL cannot open a loopback device here";
    EXPECT_EQ(c.wav.channels, 2);
    // The samples interleave two channels, so half their number is the count of frames. The length
    // may be off by two sixtieths of a second.
    EXPECT_NEAR(double(c.wav.samples.size()) / 2 / c.wav.sampleRate, 1.0, 2.0 / 60);
    EXPECT_GT(audiotest::rms(c.wav.samples), 0.05);
}

TEST(Capture, NothingPlayingGivesASilentWav) {
    const Captured c = capture(R"({"objects": [{"name": "Quiet", "components": [
        {"type": "AudioSource", "clip": "music", "playOnAwake": false}]}]})",
                               1.0, "silence");
    if (!c.opened) GTEST_SKIP() << "OpenAL cannot open a loopback device here";
    EXPECT_NEAR(double(c.wav.samples.size()) / 2 / c.wav.sampleRate, 1.0, 2.0 / 60);
    EXPECT_LT(audiotest::peak(c.wav.samples), 1e-4f);
}

// The capture marks where each one-shot starts (a labelled cue point), so the sound tests find it.
TEST(Capture, EachOneShotIsMarkedWhereItStarts) {
    const std::string path = tempWav("marks");
    {
        testkit::Harness h;
        AudioOptions o;
        o.device = false;
        o.captureWav = path;
        auto sys = AudioSystem::install(h.engine(), o);
        if (!sys || !sys->capturing()) GTEST_SKIP() << "OpenAL cannot open a loopback device here";
        ASSERT_TRUE(h.load(R"({"objects": [{"name": "Clock", "components": [
            {"type": "AudioSource", "playOnAwake": false}]}]})"));
        h.seconds(0.5);
        h.engine().findAny("Clock")->getComponent<AudioSource>()->playOneShot(ClipRef{"knock"}, 1.0f);
        h.seconds(0.5);
    }
    WavData w;
    std::string err;
    ASSERT_TRUE(readWav(path, w, &err)) << err;
    std::filesystem::remove(path);
    ASSERT_EQ(w.markers.size(), 1u);
    EXPECT_EQ(w.markers[0].label, "knock");
    const double at = double(w.markers[0].frame) / w.sampleRate;
    EXPECT_NEAR(at, 0.5, 2.0 / 60);
    // Markers count frames and the vector counts samples, hence the factor of 2. At 48000 Hz a
    // marker at frame 24000 is sample 48000.
    const auto from = size_t(w.markers[0].frame) * 2;
    const std::vector<float> before(w.samples.begin(), w.samples.begin() + long(from));
    // Takes the 50 ms after the marker, a twentieth of the rate times two channels. Silence before
    // it and sound right after it pin the mark to the start of the shot.
    const std::vector<float> after(w.samples.begin() + long(from), w.samples.begin() + long(from) + 2 * w.sampleRate / 20);
    EXPECT_LT(audiotest::peak(before), 1e-4f);
    EXPECT_GT(audiotest::peak(after), 0.1f);
}

TEST(Capture, UnwritablePathLeavesTheGameRunning) {
    testkit::Harness h;
    AudioOptions o;
    o.device = false;
    o.captureWav = "/nonexistent-dir/x/y.wav";
    auto sys = AudioSystem::install(h.engine(), o);
    // A capture file that cannot be opened still yields an audio system, one that is not
    // capturing, and frames go on running with it.
    ASSERT_NE(sys, nullptr);
    EXPECT_FALSE(sys->capturing());
    h.frame(5);
}

TEST(NoDevice, SilentSystemKeepsSourcesWorking) {
    testkit::Harness h;
    AudioOptions o;
    o.device = false;
    auto sys = AudioSystem::install(h.engine(), o);
    ASSERT_NE(sys, nullptr);
    EXPECT_FALSE(sys->hasDevice());
    SceneObject* obj = h.engine().createObject("s");
    auto* s = obj->addComponent<AudioSource>();
    s->setClip(ClipRef{"skid"});
    s->setLoop(true);
    s->play();
    s->playOneShot(ClipRef{"coin"}, 0.7f);
    h.frame(10);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->oneShotCount(), 1);
    // The source reports itself playing and has logged its shot, yet no mixer voice is taken,
    // since playback state does not depend on a device.
    EXPECT_EQ(sys->voicesInUse(), 0);
}

}  // namespace

// However many loud sounds pile up, the master limiter holds the mix at full scale (without it
// they sum to about three times that), and a single quiet sound passes through it untouched.
TEST_F(Mix, TheMasterLimiterHoldsAPileOfLoudSoundsBelowFullScale) {
    AudioSource* quiet = make("motor_low_accel", true);
    quiet->setVolume(0.3f);
    quiet->play();
    const float alone = audiotest::peak(settleAndRender(0.5));
    // The product is about 0.170, so a peak from 0.12 to 0.22 passes.
    EXPECT_NEAR(alone, 0.3f * 0.8f * 0.7071f, 0.05f) << "a centred mono source plays at -3 dB in each channel";
    for (const char* clip : {"motor_high_accel", "motor_low_decel", "rolling", "skid"}) {
        AudioSource* s = make(clip, true);
        s->play();
    }
    // Each shot plays at 0.3 * 4 = 1.2 times its clip, and four of them start together over the
    // loops, which pushes the sum well past full scale.
    for (int i = 0; i < 4; ++i) quiet->playOneShot(ClipRef{"cheer"}, 4.0f);
    const std::vector<float> pile = settleAndRender(1.0);
    EXPECT_LT(audiotest::peak(pile), 1.001f);
    EXPECT_GT(audiotest::rms(pile), 0.2) << "still loud, only held below the rails";
}
