/*
 * Streams float samples to a WAV file and reads WAV files back into floats. The writer puts down a
 * header with zero sizes, appends converted samples, and on close adds the collected marks after
 * them and seeks back to fill in the sizes. Until close() has run, the file on disk therefore
 * describes no data. A failed write sets a flag that lasts until the next successful open, and
 * close() reports it. The reader shares no state with the writer: it walks the chunks first and
 * converts the samples once the format is known.
 */
#include "platform/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace engine {

namespace {

// Low byte first, as RIFF wants, whatever the byte order of the host: 0x1234 is appended as 34 12.
void put16(std::vector<unsigned char>& b, std::uint16_t v) {
    b.push_back(static_cast<unsigned char>(v & 0xff));
    b.push_back(static_cast<unsigned char>(v >> 8));
}
void put32(std::vector<unsigned char>& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<unsigned char>((v >> (8 * i)) & 0xff));
}
// The top byte is widened to unsigned before the shift, because 0x80 or more shifted by 24 would
// not fit a signed int.
std::uint32_t get32(const unsigned char* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t get16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

// Builds the fixed 44-byte header. The RIFF size leaves out its own 8 leading bytes, hence 36 plus
// the data. Byte offsets 4 and 40 hold the two sizes that close() rewrites, so a change of layout
// here must be matched there.
std::vector<unsigned char> header(int rate, int channels, bool f32, std::uint32_t dataBytes) {
    const int bytes = f32 ? 4 : 2;
    std::vector<unsigned char> h;
    h.insert(h.end(), {'R', 'I', 'F', 'F'});
    put32(h, 36 + dataBytes);
    h.insert(h.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(h, 16);
    put16(h, f32 ? 3 : 1);
    put16(h, static_cast<std::uint16_t>(channels));
    put32(h, static_cast<std::uint32_t>(rate));
    // Bytes per second, then bytes per frame: 48000 Hz stereo int16 gives 192000 and 4.
    put32(h, static_cast<std::uint32_t>(rate * channels * bytes));
    put16(h, static_cast<std::uint16_t>(channels * bytes));
    put16(h, static_cast<std::uint16_t>(bytes * 8));
    h.insert(h.end(), {'d', 'a', 't', 'a'});
    put32(h, dataBytes);
    return h;
}

}  // namespace

// A file still open is finished first, which also empties its marks. A header that cannot be
// written still returns true here; the failure shows up in the result of close().
bool WavWriter::open(const std::string& path, int sampleRate, int channels, bool float32) {
    close();
    if (sampleRate <= 0 || channels <= 0) return false;
    m_file = std::fopen(path.c_str(), "wb");
    if (!m_file) return false;
    m_channels = channels;
    m_float = float32;
    m_samples = 0;
    const auto h = header(sampleRate, channels, float32, 0);
    m_failed = std::fwrite(h.data(), 1, h.size(), m_file) != h.size();
    return true;
}

// The count is of single samples over all channels, not frames: 480 stereo frames are 960.
// Converting into the member buffer lets later calls reuse its capacity, and 4 bytes a sample is
// the upper bound for both formats.
void WavWriter::write(const float* samples, size_t count) {
    if (!m_file || !samples) return;
    m_scratch.clear();
    m_scratch.reserve(count * 4);
    for (size_t i = 0; i < count; ++i) {
        // NaN and infinities become silence. They have to be caught before the int16 conversion,
        // where rounding a NaN has no defined result.
        float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        if (m_float) {
            std::uint32_t bits;
            std::memcpy(&bits, &v, 4);
            put32(m_scratch, bits);
        } else {
            // Scaling by 32767 keeps both ends in range: 1.0 gives 32767, -1.0 gives -32767 and
            // 0.5 rounds to 16384.
            put16(m_scratch, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(v * 32767.0f))));
        }
    }
    if (std::fwrite(m_scratch.data(), 1, m_scratch.size(), m_file) != m_scratch.size()) m_failed = true;
    m_samples += count;
}

// The mark takes the count of frames already written, so after 960 stereo samples it lands on
// frame 480. Without an open file it is dropped.
void WavWriter::mark(const std::string& label) {
    if (m_file) m_cues.push_back({framesWritten(), label});
}

namespace {
// 'cue ' (one point per mark, its sample offset in the data chunk) and LIST 'adtl' with one
// 'labl' per point.
std::vector<unsigned char> cueChunks(const std::vector<WavMarker>& cues) {
    std::vector<unsigned char> b;
    if (cues.empty()) return b;
    b.insert(b.end(), {'c', 'u', 'e', ' '});
    // Each point takes 24 bytes after the 4-byte count, so two marks give a size of 52.
    put32(b, static_cast<std::uint32_t>(4 + 24 * cues.size()));
    put32(b, static_cast<std::uint32_t>(cues.size()));
    for (size_t i = 0; i < cues.size(); ++i) {
        // The field has 32 bits, so a later frame is pinned to the largest value instead of
        // wrapping round to an early one.
        const auto at = static_cast<std::uint32_t>(std::min<std::uint64_t>(cues[i].frame, 0xffffffffu));
        put32(b, static_cast<std::uint32_t>(i + 1));
        put32(b, at);
        b.insert(b.end(), {'d', 'a', 't', 'a'});
        put32(b, 0);
        put32(b, 0);
        put32(b, at);
    }
    std::vector<unsigned char> adtl{'a', 'd', 't', 'l'};
    for (size_t i = 0; i < cues.size(); ++i) {
        const std::string& l = cues[i].label;
        adtl.insert(adtl.end(), {'l', 'a', 'b', 'l'});
        // The size covers the id, the text and its terminator, but not the pad byte that keeps
        // chunks on even offsets. "hit" gives 8 and no pad; "ab" gives 7 and one pad byte.
        put32(adtl, static_cast<std::uint32_t>(4 + l.size() + 1));
        put32(adtl, static_cast<std::uint32_t>(i + 1));
        adtl.insert(adtl.end(), l.begin(), l.end());
        adtl.push_back(0);
        if ((l.size() + 1) & 1) adtl.push_back(0);
    }
    b.insert(b.end(), {'L', 'I', 'S', 'T'});
    put32(b, static_cast<std::uint32_t>(adtl.size()));
    b.insert(b.end(), adtl.begin(), adtl.end());
    return b;
}
}  // namespace

// With no file open this repeats the last result, so a second call or the destructor does no harm.
// The marks must be written before the seeks, while the file position is still at the end of the
// samples.
bool WavWriter::close() {
    if (!m_file) return !m_failed;
    const std::uint64_t bytes = m_samples * (m_float ? 4u : 2u);
    const std::vector<unsigned char> cues = cueChunks(m_cues);
    m_cues.clear();
    // Limits the data size so that the RIFF size, which adds the 36 header bytes and the cue
    // chunks, still fits 32 bits.
    const auto dataBytes = static_cast<std::uint32_t>(std::min<std::uint64_t>(bytes, 0xffffffffu - 36 - cues.size()));
    if (!cues.empty() && std::fwrite(cues.data(), 1, cues.size(), m_file) != cues.size()) m_failed = true;
    // Buffered writes fail only when flushed: the flush and the close tell.
    if (std::fflush(m_file) != 0) m_failed = true;
    std::fseek(m_file, 4, SEEK_SET);
    std::vector<unsigned char> b;
    put32(b, static_cast<std::uint32_t>(36 + dataBytes + cues.size()));
    if (std::fwrite(b.data(), 1, 4, m_file) != 4) m_failed = true;
    std::fseek(m_file, 40, SEEK_SET);
    b.clear();
    put32(b, dataBytes);
    if (std::fwrite(b.data(), 1, 4, m_file) != 4) m_failed = true;
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

bool readWav(const std::string& path, WavData& out, std::string* error) {
    auto fail = [&](const char* why) {
        if (error) *error = path + ": " + why;
        return false;
    };
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail("cannot open");
    std::vector<unsigned char> d((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (d.size() < 12 || std::memcmp(d.data(), "RIFF", 4) != 0 || std::memcmp(d.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    int format = 0, bits = 0;
    // Cleared only once the file is known to be RIFF WAVE, so earlier failures leave the caller's
    // data alone. Later ones can leave the format fields filled in.
    out = {};
    const unsigned char* data = nullptr;
    size_t dataLen = 0;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> cueIds;  // (id, frame)
    std::vector<std::pair<std::uint32_t, std::string>> labels;
    for (size_t p = 12; p + 8 <= d.size();) {
        const std::uint32_t len = get32(&d[p + 4]);
        const size_t body = p + 8;
        // Only the data chunk may claim more bytes than the file has, so a recording that was cut
        // short still yields the samples present.
        if (body + len > d.size() && std::memcmp(&d[p], "data", 4) != 0) return fail("truncated chunk");
        if (std::memcmp(&d[p], "fmt ", 4) == 0 && len >= 16) {
            format = get16(&d[body]);
            out.channels = get16(&d[body + 2]);
            out.sampleRate = static_cast<int>(get32(&d[body + 4]));
            bits = get16(&d[body + 14]);
            // The extensible form keeps the real format code in the first two bytes of its
            // subformat field, 24 bytes into the chunk.
            if (format == 0xFFFE && len >= 26) format = get16(&d[body + 24]);
        } else if (std::memcmp(&d[p], "data", 4) == 0) {
            data = &d[body];
            dataLen = std::min<size_t>(len, d.size() - body);
        } else if (std::memcmp(&d[p], "cue ", 4) == 0 && len >= 4) {
            const std::uint32_t n = get32(&d[body]);
            // The claimed count is not enough: a point must also fit the chunk. With a length of
            // 52, two points are read even if the count says more.
            for (std::size_t i = 0; i < n && 4 + 24 * (i + 1) <= len; ++i)
                cueIds.emplace_back(get32(&d[body + 4 + 24 * i]), get32(&d[body + 4 + 24 * i + 20]));
        } else if (std::memcmp(&d[p], "LIST", 4) == 0 && len >= 4 && std::memcmp(&d[body], "adtl", 4) == 0) {
            for (size_t q = body + 4; q + 12 <= body + len;) {
                const std::uint32_t sub = get32(&d[q + 4]);
                if (q + 8 + sub > body + len) break;
                if (std::memcmp(&d[q], "labl", 4) == 0 && sub >= 4) {
                    const char* text = reinterpret_cast<const char*>(&d[q + 12]);
                    // The text ends at its terminator or at the end of the sub-chunk, whichever
                    // comes first.
                    labels.emplace_back(get32(&d[q + 8]), std::string(text, strnlen(text, sub - 4)));
                }
                q += 8 + sub + (sub & 1);
            }
        }
        // Chunks start on even offsets, so an odd length is followed by a pad byte that it does
        // not count.
        p = body + len + (len & 1);
    }
    if (!data || out.channels <= 0 || out.sampleRate <= 0) return fail("no format or data chunk");
    const int bytes = bits / 8;
    if (bytes <= 0 || !((format == 1 && bytes <= 4) || (format == 3 && bytes == 4))) return fail("unsupported sample format");
    // Rounds down, so a partial sample at the end is ignored.
    const size_t n = dataLen / size_t(bytes);
    out.samples.resize(n);
    for (size_t i = 0; i < n; ++i) {
        // Integers are scaled by their negative full range, so half scale reads as 0.5 at each
        // width: 192 in unsigned 8-bit, 16384 in 16-bit. The 24-bit case fills the top three bytes
        // of an int32 so that its sign bit lands in the right place.
        const unsigned char* s = data + i * size_t(bytes);
        float v = 0;
        if (format == 3) std::memcpy(&v, s, 4);
        else if (bytes == 1) v = (float(s[0]) - 128.0f) / 128.0f;
        else if (bytes == 2) v = float(static_cast<std::int16_t>(get16(s))) / 32768.0f;
        else if (bytes == 3) v = float(static_cast<std::int32_t>((s[0] << 8) | (s[1] << 16) | (std::uint32_t(s[2]) << 24))) / 2147483648.0f;
        else v = float(static_cast<std::int32_t>(get32(s))) / 2147483648.0f;
        out.samples[i] = v;
    }
    // Joined by id only now, since the labels may come before or after the cue chunk. A point with
    // no label keeps an empty one, and if an id is labelled twice the last label wins.
    for (const auto& [id, frame] : cueIds) {
        WavMarker m{frame, {}};
        for (const auto& [lid, text] : labels)
            if (lid == id) m.label = text;
        out.markers.push_back(std::move(m));
    }
    return true;
}

}  // namespace engine
