#pragma once
// The game's sound clips. Every clip is made by our own synthesizer, so the game ships no sound
// files. A clip's length is known from its name alone, so state-only (headless) runs never pay
// for synthesis; the samples are made on first use or by a background warm-up.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include "platform/core/stop_token.h"

namespace engine {

// Mono 16-bit PCM.
struct Clip {
    std::string name;
    int sampleRate = 0;
    bool loops = false;  // made to loop seamlessly
    std::vector<std::int16_t> samples;
    double seconds() const { return sampleRate > 0 ? double(samples.size()) / sampleRate : 0.0; }
};

struct ClipInfo {
    const char* name;
    float seconds;
    bool loops;
    int sampleRate = 0;  // 0: ClipLibrary::kSampleRate
    bool music = false;  // heard on the music bus, the rest on the effects bus
};

class ClipLibrary {
public:
    // Game sounds carry little above 10 kHz: half the CD rate halves every clip's memory. The
    // mixer plays them at the device's rate.
    static constexpr int kSampleRate = 22050;
    static ClipLibrary& global();

    // Every clip the game can name in its scenes.
    static std::span<const ClipInfo> catalog();
    static const ClipInfo* info(std::string_view name);
    // Length in seconds; 0 for an unknown name.
    static double length(std::string_view name);
    // Music, played at the player's music volume rather than the effects volume.
    static bool isMusic(std::string_view name);
    // The rate the library makes that clip at.
    static int sampleRate(std::string_view name);

    // The samples, synthesized now if nobody has yet; null for an unknown name.
    const Clip* get(std::string_view name);
    // Like get, but returns null instead of waiting while another thread is making that clip.
    const Clip* tryGet(std::string_view name);
    // Only a clip already made; never synthesizes.
    const Clip* ready(std::string_view name);
    // Makes every clip not made yet, the short ones first; stops early when asked. Clips longer
    // than maxSeconds are left to be made when a scene names them.
    void makeAll(const std::stop_token& stop = {}, double maxSeconds = 1e9);
    // Frees the samples once the mixer holds its own copy; get() would make them again.
    void release(std::string_view name);
    size_t bytesInUse() const;

    ClipLibrary();
    ~ClipLibrary();

private:
    struct Entry;
    Entry* entry(std::string_view name);
    const Clip* make(Entry& e, bool wait);
    std::vector<std::unique_ptr<Entry>> m_entries;
};

// The synthesizer itself: the samples of one catalogued clip as floats in -1..1 (empty for an
// unknown name). Deterministic: the same name always gives the same samples.
std::vector<float> synthesizeClip(std::string_view name, int sampleRate = ClipLibrary::kSampleRate);

}  // namespace engine
