// Timed sequences: scaled waits, next frame, end of frame, names, and their end with the owner.
#include <gtest/gtest.h>

#include "harness/harness.h"

using namespace engine;

namespace {

// Tests compare this with a value read beforehand, because other tests in the same process raise
// it too.
int g_framesFreed = 0;
// As a local in a coroutine it is destroyed with the coroutine's frame, even when the body never
// reaches its end.
struct FreedCounter {
    ~FreedCounter() { ++g_framesFreed; }
};

class Seq : public Component {
public:
    std::vector<std::string> log;
    // Logs the resume time in sixtieths of a second: 13/60 s becomes "clear@13". Rounding absorbs
    // the small error of summed frame times.
    Sequence guard() {
        log.push_back("set");
        co_await waitSeconds(0.2);
        log.push_back("clear@" + std::to_string(static_cast<int>(std::lround(time().time * 60))));
    }
    Sequence frames() {
        for (int i = 0; i < 3; ++i) {
            log.push_back("f" + std::to_string(time().frameCount));
            co_await nextFrame();
        }
    }
    Sequence endOfFrame() {
        log.push_back("before");
        // The qualification is needed because the member of the same name hides the engine's
        // function here.
        co_await engine::endOfFrame();
        log.push_back("end" + std::to_string(time().frameCount));
    }
    // The loop has no exit, so the counter rises only when the suspended coroutine is destroyed
    // from outside.
    Sequence forever() {
        FreedCounter counter;
        for (;;) co_await waitSeconds(1);
    }
    ObjRef missing;
    Sequence breaks() {
        log.push_back("before");
        co_await waitSeconds(0.1);
        missing->setActive(false);  // an empty required reference ends this sequence alone
        log.push_back("never");
    }
    // Each link starts its successor under the same name before it finishes. From chain(1) the
    // ticks fall at 0, 1 and 2 s; the third link waits once more and starts nothing.
    Sequence chain(int n) {
        log.push_back("tick" + std::to_string(n));
        co_await waitSeconds(1);
        if (n < 3) startSequence("chain", chain(n + 1));
    }
};

class Sequences : public ::testing::Test {
protected:
    // The one frame stepped here counts in the expected times: a 12-frame wait started right after
    // it ends at frame 13.
    void SetUp() override {
        o = h.engine().createObject("o");
        s = o->addComponent<Seq>();
        h.frame();
    }
    testkit::Harness h;
    SceneObject* o = nullptr;
    Seq* s = nullptr;
};

}  // namespace

TEST_F(Sequences, StartRunsToTheFirstWaitAndScaledWaitsResumeOnTime) {
    s->startSequence("guard", s->guard());
    EXPECT_EQ(s->log, (std::vector<std::string>{"set"}));
    // Eleven frames make about 0.183 s, still short of the 0.2 s wait.
    h.frame(11);
    EXPECT_EQ(s->log.size(), 1u);
    h.frame(1);  // 12 frames of 1/60 s = 0.2 s after the start frame
    ASSERT_EQ(s->log.size(), 2u);
    EXPECT_EQ(s->log[1], "clear@13");
}

TEST_F(Sequences, TimeScaleZeroHoldsEveryWait) {
    s->startSequence("guard", s->guard());
    h.engine().time().timeScale = 0;
    h.frame(120);
    EXPECT_EQ(s->log.size(), 1u);
    h.engine().time().timeScale = 1;
    // The frames at scale zero added nothing to the wait, so it still needs its full 12 frames.
    h.frame(12);
    EXPECT_EQ(s->log.size(), 2u);
}

TEST_F(Sequences, NextFrameAndEndOfFrame) {
    const long f0 = h.engine().time().frameCount;
    s->startSequence("frames", s->frames());
    h.frame(3);
    // The body runs at once up to its first wait, so the first entry carries the frame number from
    // before any step; the third step only lets the loop finish.
    EXPECT_EQ(s->log, (std::vector<std::string>{"f" + std::to_string(f0), "f" + std::to_string(f0 + 1), "f" + std::to_string(f0 + 2)}));
    s->log.clear();
    // Started outside a frame it ends at the end of the next frame; a wait never ends in the frame it began.
    s->startSequence("eof", s->endOfFrame());
    h.frame();
    EXPECT_EQ(s->log, (std::vector<std::string>{"before", "end" + std::to_string(f0 + 4)}));
}

TEST_F(Sequences, StoppedByNameAndEndedByDeactivationAndDestruction) {
    s->startSequence("a", s->forever());
    s->startSequence("a", s->forever());
    s->startSequence("b", s->forever());
    EXPECT_EQ(s->runningSequences("a"), 2);
    // A plain start allows several sequences of one name, and stopping by name ends them all while
    // "b" goes on.
    s->stopSequence("a");
    EXPECT_EQ(s->runningSequences("a"), 0);
    EXPECT_EQ(s->runningSequences("b"), 1);
    o->setActive(false);
    EXPECT_EQ(s->runningSequences(), 0);
    o->setActive(true);
    s->startSequence("b", s->forever());
    h.frame();
    o->destroy();
    h.frame();  // the coroutine frame is freed with its owner (the sanitizer build checks for leaks)
    EXPECT_EQ(h.obj("o"), nullptr);
}

TEST_F(Sequences, AClockChainTicksOncePerSecond) {
    s->startSequence("chain", s->chain(1));
    h.seconds(3.05);
    EXPECT_EQ(s->log, (std::vector<std::string>{"tick1", "tick2", "tick3"}));
}

TEST_F(Sequences, SceneUnloadEndsSequences) {
    ASSERT_TRUE(h.load(R"({"name":"t","objects":[{"name":"x"}]})"));
    auto* c = h.obj("x")->addComponent<Seq>();
    c->startSequence("a", c->forever());
    const int before = g_framesFreed;
    ASSERT_TRUE(h.load(R"({"name":"u","objects":[]})"));
    // The count has already risen when the load returns, without a frame being stepped.
    EXPECT_EQ(g_framesFreed, before + 1);
    h.frame(5);
}

TEST_F(Sequences, AFailingSequenceIsLoggedAndEndsAlone) {
    testkit::LogCapture cap;
    s->startSequence("breaks", s->breaks());
    s->startSequence("guard", s->guard());
    // Thirty frames are 0.5 s, enough for the failure at 0.1 s and for the other sequence's end at
    // 0.2 s.
    h.frame(30);
    EXPECT_EQ(s->runningSequences("breaks"), 0);
    EXPECT_TRUE(cap.contains("breaks"));
    EXPECT_EQ(std::count(s->log.begin(), s->log.end(), "never"), 0);
    EXPECT_EQ(s->log.back().rfind("clear@", 0), 0u);  // the other sequence ran to its end
}

TEST_F(Sequences, StartOnceKeepsOneOfANameUntilItEnds) {
    int made = 0;
    // The start takes a factory instead of a ready sequence, so a refused start need not create a
    // coroutine; the count shows whether it was called.
    auto make = [&] {
        ++made;
        return s->guard();
    };
    EXPECT_TRUE(s->startSequenceOnce("guard", make));
    h.engine().time().timeScale = 0;
    for (int i = 0; i < 600; ++i) {  // asked every frame while time stands still
        EXPECT_FALSE(s->startSequenceOnce("guard", make));
        h.frame();
    }
    EXPECT_EQ(made, 1);  // no coroutine made for a refused start
    EXPECT_EQ(s->runningSequences("guard"), 1);
    h.engine().time().timeScale = 1;
    h.frame(12);
    EXPECT_EQ(s->runningSequences("guard"), 0);
    // Once the first sequence has ended its name is free, and the factory is called a second time.
    EXPECT_TRUE(s->startSequenceOnce("guard", make));
    EXPECT_EQ(made, 2);
}
