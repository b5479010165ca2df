#include "platform/audio/clips.h"

namespace engine {

namespace {
constexpr ClipInfo kCatalog[] = {
    {"motor_low_accel", 1.0f, true}, {"motor_low_decel", 1.0f, true}, {"motor_high_accel", 1.0f, true},
    {"motor_high_decel", 1.0f, true}, {"rolling", 2.0f, true},         {"slow_ride", 1.0f, true},
    {"brake1", 0.9f, false},          {"brake2", 0.9f, false},          {"shock", 0.35f, false},
    {"takeoff", 0.7f, false},         {"cheer", 1.1f, false},           {"knock", 0.2f, false},
    {"coin", 0.4f, false},            {"gameover", 1.8f, false},        {"bought", 0.6f, false},
    {"notenough", 0.45f, false},      {"insert_coin", 0.8f, false},     {"select_beep", 0.08f, false},
    {"coin_accepted", 0.6f, false},   {"can_pickup", 0.5f, false},      {"skid", 1.0f, true},
    {"music", 32.0f, true},
};
}  // namespace

struct ClipLibrary::Entry {
    const ClipInfo* info;
    std::mutex lock;
    std::atomic<int> state{0};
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
ClipLibrary::~ClipLibrary() = default;

std::span<const ClipInfo> ClipLibrary::catalog() { return kCatalog; }

const ClipInfo* ClipLibrary::info(std::string_view name) {
    for (const ClipInfo& c : kCatalog)
        if (name == c.name) return &c;
    return nullptr;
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

const Clip* ClipLibrary::get(std::string_view name) { return nullptr; (void)name; }
const Clip* ClipLibrary::tryGet(std::string_view name) { return nullptr; (void)name; }
void ClipLibrary::makeAll(std::stop_token) {}
size_t ClipLibrary::bytesInUse() const { return 0; }
const Clip* ClipLibrary::make(Entry&, bool) { return nullptr; }

std::vector<float> synthesizeClip(std::string_view, int) { return {}; }

}  // namespace engine
