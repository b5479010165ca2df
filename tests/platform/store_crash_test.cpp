// Killing the game at any moment loses nothing but the changes after the last commit: a child
// process works the save and is killed with SIGKILL at random moments, again and again, and every
// reopened save must hold one whole frame's state.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"
#include "progress/keys.h"
#include "store_test_util.h"

extern char** environ;

namespace {

// Coins after `gains` frames of the crasher: frame k gains k % 7 + 1.
long coinsAfter(int gains) {
    long sum = 0;
    for (int k = 1; k <= gains; ++k) sum += k % 7 + 1;
    return sum;
}

struct Child {
    pid_t pid = -1;
    int out = -1;
};

Child spawnCrasher(const std::string& dir) {
    Child c;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    std::string prog = ROWEREK_STORE_CRASHER;
    char* argv[] = {prog.data(), const_cast<char*>(dir.c_str()), nullptr};
    if (posix_spawn(&c.pid, prog.c_str(), &fa, nullptr, argv, environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    c.out = fds[0];
    return c;
}

// Waits for the child's "ready" line (it has opened the save and starts working it).
bool waitReady(const Child& c) {
    std::string got;
    while (got.find('\n') == std::string::npos) {
        pollfd p{c.out, POLLIN, 0};
        if (::poll(&p, 1, 30000) <= 0) return false;
        char buf[64];
        const ssize_t n = ::read(c.out, buf, sizeof buf);
        if (n <= 0) return false;
        got.append(buf, static_cast<size_t>(n));
    }
    return got.rfind("ready", 0) == 0;
}

}  // namespace

TEST(StoreCrash, EveryKillLeavesTheStateOfTheLastCommit) {
    engine::setLogQuiet(true);
    storetest::TempDir tmp;
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    constexpr int kRuns = 40;
    int lastGains = 0, advanced = 0;
    for (int run = 0; run < kRuns; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        Child c = spawnCrasher(tmp.path());
        ASSERT_GT(c.pid, 0) << "cannot start " << ROWEREK_STORE_CRASHER;
        // Some kills land while the child is still opening the save; most while it writes.
        const bool early = run % 8 == 3;
        if (!early) {
            ASSERT_TRUE(waitReady(c));
        }
        const int delayUs = early ? std::uniform_int_distribution<int>(0, 3000)(rng) : std::uniform_int_distribution<int>(1000, 40000)(rng);
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs));
        ::kill(c.pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(c.pid, &status, 0), c.pid);
        ::close(c.out);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child ended by itself: " << status;

        engine::SettingsStore s;
        auto save = storetest::openSave(tmp.path(), s);
        ASSERT_FALSE(save->inMemoryOnly());
        ASSERT_FALSE(save->readOnly());
        for (const auto& f : std::filesystem::directory_iterator(tmp.path()))
            ASSERT_EQ(f.path().filename().string().find(".corrupt-"), std::string::npos) << "a kill damaged the file";
        const int gains = s.getInt("Gains");
        EXPECT_EQ(s.getInt(progress::key::Coins), s.getInt(progress::key::Coinpoints));
        EXPECT_EQ(s.getInt(progress::key::Coins), coinsAfter(gains));
        EXPECT_EQ(s.getFloat(progress::key::przejechaneflofull), static_cast<float>(gains) * 0.25f);
        EXPECT_GE(gains, lastGains) << "a commit that was reported was lost";
        if (gains > lastGains) ++advanced;
        lastGains = gains;
    }
    // Almost every run lives long enough to commit; a test that saved nothing would prove nothing.
    EXPECT_GE(advanced, kRuns / 2);
}
