#pragma once
// Minimal WAV files: the capture writes one while the game runs; tests and tools read them back.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace engine {

struct WavMarker {
    std::uint64_t frame = 0;  // frames from the start of the data
    std::string label;
};

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter() { close(); }
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // Stereo or mono; int16 PCM or float32. False (with nothing written) if the file cannot be made.
    bool open(const std::string& path, int sampleRate, int channels, bool float32);
    // Interleaved samples in -1..1; values beyond are clipped.
    void write(const float* samples, size_t count);
    // Fills in the sizes; false when anything written since open() did not reach the file.
    bool close();
    bool isOpen() const { return m_file != nullptr; }
    std::uint64_t framesWritten() const { return m_channels ? m_samples / std::uint64_t(m_channels) : 0; }
    // A labelled cue point at the frame written next (a 'cue ' chunk with 'labl' names, written
    // at close): the capture marks where each one-shot starts, so tools and tests find it.
    void mark(const std::string& label);

private:
    std::FILE* m_file = nullptr;
    int m_channels = 0;
    bool m_float = false;
    std::uint64_t m_samples = 0;
    bool m_failed = false;  // a write fell short (a full disk)
    std::vector<unsigned char> m_scratch;
    std::vector<WavMarker> m_cues;
};

struct WavData {
    int sampleRate = 0;
    int channels = 0;
    std::vector<float> samples;      // interleaved, -1..1
    std::vector<WavMarker> markers;  // cue points in file order, with their 'labl' names if any
};
// Reads PCM 8/16/24/32-bit, float32 and WAVE_FORMAT_EXTENSIBLE files; false on anything else.
bool readWav(const std::string& path, WavData& out, std::string* error = nullptr);

}  // namespace engine
