// Works the save as hard as a ride does until it is killed: every frame a coin gain and a tally,
// handed to the writer every frame so that it is always committing. The crash test kills it at
// random moments and checks the file.
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/store/save_file.h"
#include "progress/keys.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: store_crasher SAVE_DIR\n");
        return 2;
    }
    engine::setLogQuiet(true);
    engine::SettingsStore s;
    engine::SaveFile::Options o;
    o.dir = argv[1];
    o.flushInterval = 0;
    auto save = engine::SaveFile::open(o, s);
    if (save->readOnly() || save->inMemoryOnly()) return 3;
    std::puts("ready");
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    for (;;) {
        // The same frame raises both coin keys and the tally; a commit must never split them.
        const int gains = s.getInt("Gains") + 1;
        progress::addCoins(s, gains % 7 + 1);
        s.setInt("Gains", gains);
        s.setFloat(progress::key::przejechaneflofull, static_cast<float>(gains) * 0.25f);
        save->pump(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}
