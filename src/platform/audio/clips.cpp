/*
 * Answers questions about a clip's length, rate and bus from a constant table, and turns the
 * synthesizer's floats into 16-bit samples on demand. Both get and makeAll wait their turn in
 * make, which fills an entry under that entry's own lock and then publishes it through an atomic
 * state; tryGet gives up if the lock is taken. Lookups of finished clips read the state without
 * locking. After release empties an entry, the next get synthesizes it again.
 */
#include "platform/audio/clips.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr ClipInfo kCatalog[] = {
    {"motor_low_accel", 1.0f, true},
    {"motor_low_decel", 1.0f, true},
    {"motor_high_accel", 1.0f, true},
    {"motor_high_decel", 1.0f, true},
    {"rolling", 2.0f, true},
    {"slow_ride", 1.0f, true},
    {"brake1", 0.9f, false},
    {"brake2", 0.9f, false},
    {"shock", 0.35f, false},
    {"takeoff", 0.7f, false},
    {"cheer", 1.1f, false},
    {"knock", 0.2f, false},
    {"coin", 0.4f, false},
    {"gameover", 1.8f, false},
    {"bought", 0.6f, false},
    {"notenough", 0.45f, false},
    {"insert_coin", 0.8f, false},
    {"select_beep", 0.08f, false},
    {"coin_accepted", 0.6f, false},
    {"can_pickup", 0.5f, false},
    {"skid", 1.0f, true},
    {"bike_chain", 1.0f, true},
    {"bike_freewheel", 1.0f, true},
    {"bike_tyres", 2.0f, true},
    {"wind", 4.0f, true},
    {"hoof1", 0.14f, false},
    {"hoof2", 0.14f, false},
    {"win", 1.9f, false},
    {"click", 0.07f, false},
    {"music", 32.0f, true, 0, true},
};
}  // namespace

// Held by unique_ptr because a mutex and an atomic cannot be moved; this also keeps the address of
// each clip fixed while the library lives.
struct ClipLibrary::Entry {
    const ClipInfo* info;
    std::mutex lock;
    std::atomic<int> state{0};  // 0 not made, 2 made, 3 made and handed to the mixer
    Clip clip;
};

ClipLibrary& ClipLibrary::global() {
    static ClipLibrary lib;
    return lib;
}

ClipLibrary::ClipLibrary() {
    for (const ClipInfo& c : kCatalog) {
        auto e = std::make_unique<Entry>();
        e->info = &c;
        m_entries.push_back(std::move(e));
    }
}
// Defined here, where Entry is a complete type, as unique_ptr needs that to delete it.
ClipLibrary::~ClipLibrary() = default;

std::span<const ClipInfo> ClipLibrary::catalog() { return kCatalog; }

const ClipInfo* ClipLibrary::info(std::string_view name) {
    for (const ClipInfo& c : kCatalog)
        if (name == c.name) return &c;
    return nullptr;
}

int ClipLibrary::sampleRate(std::string_view name) {
    const ClipInfo* c = info(name);
    return c && c->sampleRate > 0 ? c->sampleRate : kSampleRate;
}

bool ClipLibrary::isMusic(std::string_view name) {
    const ClipInfo* c = info(name);
    return c && c->music;
}

double ClipLibrary::length(std::string_view name) {
    const ClipInfo* c = info(name);
    return c ? double(c->seconds) : 0.0;
}

ClipLibrary::Entry* ClipLibrary::entry(std::string_view name) {
    for (auto& e : m_entries)
        if (name == e->info->name) return e.get();
    return nullptr;
}

const Clip* ClipLibrary::make(Entry& e, bool wait) {
    // The acquire pairs with the release store below, so a thread that sees 2 also sees the
    // finished samples.
    if (e.state.load(std::memory_order_acquire) == 2) return &e.clip;
    std::unique_lock<std::mutex> lk(e.lock, std::defer_lock);
    if (wait) lk.lock();
    else if (!lk.try_lock()) return nullptr;
    // Checked again under the lock, since another thread may have made the clip while this one
    // waited. State 3 passes too and makes the samples afresh.
    if (e.state.load(std::memory_order_relaxed) != 2) {
        const int rate = e.info->sampleRate > 0 ? e.info->sampleRate : kSampleRate;
        const std::vector<float> f = synthesizeClip(e.info->name, rate);
        Clip c;
        c.name = e.info->name;
        c.sampleRate = rate;
        c.loops = e.info->loops;
        c.samples.resize(f.size());
        // The synthesizer clamps to -1..1, so the result stays within -32767..32767 and the cast
        // cannot overflow.
        for (size_t i = 0; i < f.size(); ++i) c.samples[i] = static_cast<std::int16_t>(std::lround(f[i] * 32767.0f));
        e.clip = std::move(c);
        // Must come after the clip is moved in, because lock-free readers use it as soon as they
        // see 2.
        e.state.store(2, std::memory_order_release);
    }
    return &e.clip;
}

const Clip* ClipLibrary::get(std::string_view name) {
    Entry* e = entry(name);
    return e ? make(*e, true) : nullptr;
}

const Clip* ClipLibrary::tryGet(std::string_view name) {
    Entry* e = entry(name);
    return e ? make(*e, false) : nullptr;
}

const Clip* ClipLibrary::ready(std::string_view name) {
    Entry* e = entry(name);
    return e && e->state.load(std::memory_order_acquire) == 2 ? &e->clip : nullptr;
}

void ClipLibrary::release(std::string_view name) {
    Entry* e = entry(name);
    if (!e) return;
    // Waits for a make in progress on this entry. Pointers handed out earlier still refer to this
    // clip, so callers must have finished with its samples.
    std::lock_guard<std::mutex> lk(e->lock);
    if (e->state.load(std::memory_order_relaxed) != 2) return;
    e->clip.samples = {};
    e->state.store(3, std::memory_order_release);
}

void ClipLibrary::makeAll(const std::stop_token& stop, double maxSeconds) {
    // Longest first: they are the slowest to make, so the game thread, which never waits for a
    // clip being made here, makes any short one itself meanwhile.
    std::vector<Entry*> order;
    for (auto& e : m_entries) order.push_back(e.get());
    std::stable_sort(order.begin(), order.end(), [](Entry* a, Entry* b) { return a->info->seconds > b->info->seconds; });
    for (Entry* e : order) {
        // Tested between clips only; one already being synthesized runs to its end.
        if (stop.stop_requested()) return;
        // State 3 is skipped because make would synthesize again what the mixer already holds.
        if (e->info->seconds > maxSeconds || e->state.load(std::memory_order_acquire) == 3) continue;
        make(*e, true);
    }
}

size_t ClipLibrary::bytesInUse() const {
    size_t n = 0;
    for (const auto& e : m_entries)
        if (e->state.load(std::memory_order_acquire) == 2) n += e->clip.samples.size() * sizeof(std::int16_t);
    return n;
}

}  // namespace engine
