// What the menu and the ride touch every frame is served from memory without allocating.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "platform/core/settings_store.h"
#include "progress/keys.h"

namespace {
// Both are per thread, so allocations made by other threads of the test program do not disturb the
// count.
thread_local bool g_counting = false;
thread_local long g_allocations = 0;
// malloc(0) may return null, which would be taken for exhausted memory, so an empty request asks
// for one byte.
void* counted(std::size_t n) {
    if (g_counting) ++g_allocations;
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

// These replace the global operators for the whole program, not just this test. Every delete form
// has to end in free, because the memory comes from malloc.
void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace key = progress::key;

TEST(ProgressPerFrame, GetAndSetOfExistingKeysAllocateNothing) {
    engine::SettingsStore s;
    progress::applyFirstRun(s);
    const std::string_view menuReads[] = {key::TopSpeed, key::Traction, key::Coins,  key::Coinpoints,
                                          key::Level2,   key::Level3,   key::Level4, key::Level5};
    const std::string_view rideWrites[] = {key::kalorie, key::licznik, key::wybortrudnosci, key::przejechaneflofull};
    // The keys are created before counting starts, since adding an entry may allocate; only access
    // to existing ones is measured.
    for (auto k : menuReads) s.setInt(k, 1);
    for (auto k : rideWrites) s.setFloat(k, 1.0f);
    const engine::SettingsStore::Key handle = s.key(key::Coins);

    g_counting = true;
    long sum = 0;
    for (int frame = 0; frame < 100; ++frame) {
        for (auto k : menuReads) sum += s.getInt(k);
        for (auto k : rideWrites) s.setFloat(k, s.getFloat(k) + 0.5f);
        s.setInt(handle, s.getInt(handle) + 1);
        progress::addCoins(s, 1);
    }
    // Counting stops before the checks, because the test framework may allocate for itself.
    g_counting = false;
    EXPECT_EQ(g_allocations, 0);
    EXPECT_GT(sum, 0);
}
