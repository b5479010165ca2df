// Audio sources keep their playback state on the frame clock, with or without a sound device.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/clips.h"

using namespace engine;

namespace {

// Checks what an audio source reports about itself: position, playing state, one-shot log and
// clamped settings. No audio system is installed, so frames run by the harness are all that moves
// a source along. The fixture's tests build sources in code, while the scene tests further down
// load them from JSON to cover field loading, play on awake and the checker. Times are compared
// with the frame step or the engine's clock, so the results do not depend on how fast the machine
// runs.
class AudioSourceState : public ::testing::Test {
protected:
    // Play on awake is switched off so that the position and play count change only through what
    // the test itself calls.
    AudioSource* make(const std::string& clip, bool loop) {
        SceneObject* o = h.engine().createObject("speaker");
        auto* s = o->addComponent<AudioSource>();
        s->setPlayOnAwake(false);
        s->setClip(ClipRef{clip});
        s->setLoop(loop);
        return s;
    }
    testkit::Harness h;
};

TEST_F(AudioSourceState, PitchZeroIsSilenceAndHoldsThePosition) {
    testkit::LogCapture log;
    AudioSource* s = make("motor_low_accel", true);
    s->play();
    h.frame(10);
    const double before = s->time();
    s->setPitch(0);
    h.frame(30);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_FALSE(s->audible());
    EXPECT_DOUBLE_EQ(s->time(), before);
    // Negative pitch is brought up to 0, so a source never plays backwards.
    s->setPitch(-3);
    EXPECT_EQ(s->pitch(), 0);
    s->setPitch(1);
    // One frame is enough to show that the position moves on from where it was held.
    h.frame(1);
    EXPECT_GT(s->time(), before);
    EXPECT_TRUE(s->audible());
    for (const auto& l : log.lines()) EXPECT_EQ(l.find("error"), std::string::npos) << l;
}

TEST_F(AudioSourceState, LoopingPositionWrapsAndAOneShotClipEnds) {
    AudioSource* motor = make("motor_low_accel", true);
    const double len = motor->clipLength();
    ASSERT_GT(len, 0);
    motor->play();
    const double start = h.engine().time().unscaledTime;
    h.seconds(len * 2.5);
    // The elapsed time is read from the clock rather than taken as 2.5 lengths, because the clock
    // moves in whole frames and may not land exactly there.
    const double elapsed = h.engine().time().unscaledTime - start;
    EXPECT_TRUE(motor->isPlaying());
    EXPECT_LT(motor->time(), len);
    // About 2.5 lengths have passed, so the position has wrapped twice and lies near the middle of
    // the clip.
    EXPECT_NEAR(motor->time(), std::fmod(elapsed, len), 1e-6);

    AudioSource* knock = make("knock", false);
    knock->play();
    h.seconds(knock->clipLength() + 0.05);
    EXPECT_FALSE(knock->isPlaying());
    // A clip that runs out goes back to position 0 instead of resting at its end, and its one play
    // is still counted.
    EXPECT_EQ(knock->time(), 0);
    EXPECT_EQ(knock->playCount(), 1);
}

TEST_F(AudioSourceState, PitchScalesHowFastThePositionMoves) {
    AudioSource* a = make("music", true);
    AudioSource* b = make("music", true);
    b->setPitch(2);
    a->play();
    b->play();
    h.frame(30);
    // Both sources start in the same frame and loop the same clip, so pitch is the only thing that
    // can set their positions apart.
    EXPECT_NEAR(b->time(), 2 * a->time(), 1e-6);
}

TEST_F(AudioSourceState, SetTimeBeforePlayStartsThere) {
    AudioSource* s = make("rolling", true);
    const double len = s->clipLength();
    s->setTime(len * 0.5);
    s->play();
    EXPECT_NEAR(s->time(), len * 0.5, 1e-9);
    s->setTime(len * 3.25);  // past the end of a loop wraps
    EXPECT_NEAR(s->time(), len * 0.25, 1e-9);
    // NaN cannot be wrapped into the clip, so it becomes position 0 instead of spreading into
    // later times.
    s->setTime(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(s->time(), 0);
}

TEST_F(AudioSourceState, DisablingPausesAndEnablingResumes) {
    AudioSource* s = make("music", true);
    s->play();
    h.frame(20);
    s->setEnabled(false);
    const double held = s->time();
    EXPECT_FALSE(s->isPlaying());
    h.frame(40);
    EXPECT_DOUBLE_EQ(s->time(), held);
    s->setEnabled(true);
    EXPECT_TRUE(s->isPlaying());
    h.frame(10);
    // Counts ten frames from the held position: the forty frames spent disabled are not made up on
    // resuming.
    EXPECT_NEAR(s->time(), held + 10 * h.dt, 1e-6);

    // Deactivating the object does the same.
    s->object().setActive(false);
    EXPECT_FALSE(s->isPlaying());
    s->object().setActive(true);
    EXPECT_TRUE(s->isPlaying());
}

TEST_F(AudioSourceState, FrozenGameTimeKeepsSoundsRunning) {
    AudioSource* s = make("music", true);
    s->play();
    // Sources follow unscaled time, so a game frozen at scale 0 still moves them by a full dt each
    // frame.
    h.engine().time().timeScale = 0;
    h.frame(30);
    EXPECT_NEAR(s->time(), 30 * h.dt, 1e-6);
}

TEST_F(AudioSourceState, OneShotsAreLoggedWithTheirScale) {
    AudioSource* s = make("", false);
    s->playOneShot(ClipRef{"knock"}, 1.6f);
    s->playOneShot(ClipRef{"coin"}, 0.7f);
    s->playOneShot(ClipRef{"knock"});
    s->playOneShot(ClipRef{}, 1.0f);  // no clip set: nothing to play
    ASSERT_EQ(s->oneShotCount(), 3);
    ASSERT_EQ(s->oneShots().size(), 3u);
    EXPECT_EQ(s->oneShots()[0].clip, "knock");
    EXPECT_FLOAT_EQ(s->oneShots()[0].volumeScale, 1.6f);
    EXPECT_EQ(s->oneShots()[1].clip, "coin");
    EXPECT_FLOAT_EQ(s->oneShots()[1].volumeScale, 0.7f);
    EXPECT_EQ(s->oneShotCount("knock"), 2);
    EXPECT_FALSE(s->isPlaying());  // one-shots leave the source's own clip alone

    s->setEnabled(false);
    s->playOneShot(ClipRef{"knock"}, 1.0f);
    // A disabled source drops the shot altogether: it is neither counted nor kept for later.
    EXPECT_EQ(s->oneShotCount(), 3);
}

TEST_F(AudioSourceState, OneShotLogStaysBounded) {
    AudioSource* s = make("", false);
    // Forty more than the log can hold. The total goes on counting every shot, while the list
    // stays at its fixed size.
    const int n = static_cast<int>(AudioSource::kOneShotLogSize) + 40;
    for (int i = 0; i < n; ++i) s->playOneShot(ClipRef{"coin"}, 1.0f);
    EXPECT_EQ(s->oneShotCount(), n);
    EXPECT_EQ(s->oneShots().size(), AudioSource::kOneShotLogSize);
}

TEST_F(AudioSourceState, SettingsAreBroughtIntoRange) {
    AudioSource* s = make("coin", false);
    s->setVolume(10);
    EXPECT_EQ(s->volume(), 1);
    s->setVolume(-1);
    EXPECT_EQ(s->volume(), 0);
    s->setVolume(std::numeric_limits<float>::quiet_NaN());
    // NaN fails ordinary comparisons and could slip through a plain clamp, so it is checked
    // separately and must end as 0.
    EXPECT_EQ(s->volume(), 0);
    s->setPitch(1e9f);
    EXPECT_EQ(s->pitch(), AudioSource::kMaxPitch);
    s->setSpatialBlend(3);
    EXPECT_EQ(s->spatialBlend(), 1);
}

TEST_F(AudioSourceState, UnknownClipStaysSilentWithoutFailing) {
    AudioSource* s = make("no_such_clip", true);
    s->play();
    h.frame(5);
    EXPECT_FALSE(s->isPlaying());
    // The play count records the call to play(), even though the unknown clip leaves nothing
    // playing.
    EXPECT_EQ(s->playCount(), 1);
}

TEST_F(AudioSourceState, RemovedSourceLeavesNothingBehind) {
    AudioSource* s = make("music", true);
    s->play();
    // The object is fetched while s is still valid, since s must not be used after the component
    // is removed.
    SceneObject& o = s->object();
    o.removeComponent(s);
    h.frame(2);
    EXPECT_EQ(o.getComponent<AudioSource>(), nullptr);
}

// The first source has a volume of 3.0, out of range on purpose: loading must clamp it to 1 just
// as setVolume does. The second differs in nearly every field, so values mixed up between the two
// would show.
const char* kScene = R"({"objects": [
  {"name": "Music", "components": [
    {"type": "AudioSource", "clip": "music", "loop": true, "volume": 3.0, "playOnAwake": true, "spatialBlend": 0},
    {"type": "AudioSource", "clip": "coin", "playOnAwake": false, "pitch": 1.5, "minDistance": 5, "maxDistance": 200,
     "dopplerLevel": 0}
  ]},
  {"name": "Camera", "tag": "MainCamera", "components": [{"type": "AudioListener"}]}
]})";

TEST(AudioSourceScene, FieldsLoadAndPlayOnAwakeStarts) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kScene));
    h.frame(3);
    auto sources = h.obj("Music")->getComponents<AudioSource>();
    ASSERT_EQ(sources.size(), 2u);
    EXPECT_TRUE(sources[0]->isPlaying());
    EXPECT_TRUE(sources[0]->loop());
    EXPECT_EQ(sources[0]->volume(), 1);
    EXPECT_FALSE(sources[1]->isPlaying());
    EXPECT_FLOAT_EQ(sources[1]->pitch(), 1.5f);
    EXPECT_FLOAT_EQ(sources[1]->minDistance(), 5);
    EXPECT_FLOAT_EQ(sources[1]->maxDistance(), 200);
    EXPECT_EQ(sources[1]->dopplerLevel(), 0);
    EXPECT_NE(h.obj("Camera")->getComponent<AudioListener>(), nullptr);
}

TEST(AudioSourceScene, SourceDisabledBeforeItsFirstFrameNeverStarts) {
    testkit::Harness h;
    ASSERT_TRUE(h.load(kScene));
    auto* music = h.obj("Music")->getComponent<AudioSource>();
    // Disabled after loading but before any frame, so play on awake has not yet had its chance to
    // start the music.
    music->setEnabled(false);
    h.frame(20);
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(music->time(), 0);
    music->setEnabled(true);
    // Enabling starts the music at once, with no frame in between: the start was held back, not
    // lost.
    EXPECT_TRUE(music->isPlaying());
}

TEST(AudioSourceScene, CheckerRefusesClipsWeDoNotMake) {
    const auto issues =
        testkit::Harness::issues(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": "not_a_clip"}]}]})");
    EXPECT_FALSE(issues.empty());
    // The other half of the check: each clip in the catalogue must be accepted, so a clip added
    // there has to be known to the checker too.
    for (const ClipInfo& c : ClipLibrary::catalog()) {
        const std::string text =
            std::string(R"({"objects": [{"name": "A", "components": [{"type": "AudioSource", "clip": ")") + c.name + R"("}]}]})";
        EXPECT_TRUE(testkit::Harness::issues(text).empty()) << c.name;
    }
}

}  // namespace
