// The music on a real-time device (the null output stands in for speakers): it is in the mix from
// a scene's first frame, not some time into the scene, and the library keeps no copy of it once
// the mixer holds it.
#include <gtest/gtest.h>

#include <cstdlib>

#include "harness/harness.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clips.h"

using namespace engine;

namespace {

const char* kMusicScene = R"({"name":"tune","objects":[
    {"name":"Muzyka","components":[{"type":"AudioSource","clip":"music","loop":true,"volume":0.45}]}]})";

}  // namespace

TEST(Music, IsInTheMixFromTheScenesFirstFrame) {
    setenv("ALSOFT_DRIVERS", "null", 0);
    testkit::Harness h;
    AudioOptions o;
    o.device = true;  // frames never wait for a clip here, as with speakers
    auto sys = AudioSystem::install(h.engine(), o);
    if (!sys || !sys->hasDevice()) GTEST_SKIP() << "OpenAL cannot open its null output here";
    ASSERT_TRUE(h.load(kMusicScene));
    h.frame();
    auto* music = h.comp<AudioSource>("Muzyka");
    ASSERT_TRUE(music->isPlaying());
    EXPECT_NE(music->voice().source, 0u) << "the mixer plays the music in the first frame";
    EXPECT_EQ(ClipLibrary::global().ready("music"), nullptr) << "only the mixer's copy is kept";

    // The next scene with the same music has it at once too.
    ASSERT_TRUE(h.load(kMusicScene));
    h.frame();
    EXPECT_NE(h.comp<AudioSource>("Muzyka")->voice().source, 0u);
}
