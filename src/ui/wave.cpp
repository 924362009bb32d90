/*
 * Turns RIFF WAVE bytes into interleaved 16-bit PCM. decodeWave walks the chunk list from offset
 * 12 and remembers the last format chunk seen; at the first data chunk it checks that format and
 * converts each frame's samples with sampleAt. readWave loads the whole file, refusing it by size
 * before allocating, and hands the bytes to decodeWave. makeTone builds a mono tone sample by
 * sample. Failures come back as nullopt, with the reason stored through why when it is not null.
 */
#include "ui/wave.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

namespace wb::ui {

namespace {

// 64 << 20 is 67,108,864 bytes.
constexpr size_t kMaxFile = 64u << 20;

uint32_t u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    // Little-endian; the top byte is widened to uint32_t before the 24-bit shift, so the result
    // does not pass through a signed int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}
uint16_t u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<uint16_t>(b[0] | (b[1] << 8));
}

std::optional<Pcm> fail(std::string* why, const char* reason) {
    if (why) *why = reason;
    return std::nullopt;
}

// Keeps the two most significant bytes of 24- and 32-bit samples, which are the last two in
// little-endian order. Unsigned 8-bit samples are centred on 128 and shifted up 8 bits, so byte 0
// gives -32768 and 255 gives 32512. Floats are clamped to -1..1 and scaled by 32767, so 0.5 gives
// 16384; NaN and infinities become 0.
int16_t sampleAt(const char* p, int bits, bool isFloat) {
    if (isFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!std::isfinite(f)) f = 0;
        return static_cast<int16_t>(std::lround(std::clamp(f, -1.0f, 1.0f) * 32767));
    }
    switch (bits) {
        case 8:
            return static_cast<int16_t>((static_cast<unsigned char>(p[0]) - 128) << 8);
        case 16:
            return static_cast<int16_t>(u16(p));
        case 24:
            return static_cast<int16_t>(u16(p + 1));
        default:  // 32
            return static_cast<int16_t>(u16(p + 2));
    }
}

}  // namespace

std::optional<Pcm> decodeWave(std::string_view b, std::string* why) {
    if (b.size() > kMaxFile) return fail(why, "file too large");
    if (b.size() < 12 || b.substr(0, 4) != "RIFF" || b.substr(8, 4) != "WAVE")
        return fail(why, "not a RIFF WAVE file");
    int format = 0, channels = 0, bits = 0, align = 0;
    uint32_t rate = 0;
    bool haveFmt = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        std::string_view id = b.substr(pos, 4);
        const uint64_t len = u32(b.data() + pos + 4);
        const size_t body = pos + 8;
        if (id == "fmt ") {
            // Offsets in the format body are code 0, channels 2, rate 4, block align 12 and bits
            // 14; bytes 8..11 are not used.
            if (len < 16 || body + 16 > b.size()) return fail(why, "short format chunk");
            format = u16(b.data() + body);
            channels = u16(b.data() + body + 2);
            rate = u32(b.data() + body + 4);
            align = u16(b.data() + body + 12);
            bits = u16(b.data() + body + 14);
            if (format == 0xFFFE) {  // extensible: the sub-format's first two bytes
                if (len < 40 || body + 26 > b.size()) return fail(why, "short format chunk");
                format = u16(b.data() + body + 24);
            }
            haveFmt = true;
        } else if (id == "data") {
            if (!haveFmt) return fail(why, "data before format");
            const bool isFloat = format == 3;
            // Integer PCM (code 1) is accepted at any size that passes the next check, and floats
            // (code 3) only at 32 bits.
            if (format != 1 && !(isFloat && bits == 32)) return fail(why, "not PCM samples");
            if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
                return fail(why, "unsupported sample size");
            if (channels < 1 || channels > 8) return fail(why, "unsupported channel count");
            if (rate < 1 || rate > 384000) return fail(why, "unsupported sample rate");
            const int bytes = bits / 8;
            // A block align smaller than one frame is raised to it, e.g. 0 becomes 4 for 16-bit
            // stereo; a larger one is kept and its extra bytes are skipped.
            if (align < bytes * channels) align = bytes * channels;
            // The chunk is cut to the bytes left in the file and a partial last frame is dropped:
            // a length of 1000 with 502 bytes left and align 4 gives 125 frames.
            const size_t avail = std::min<uint64_t>(len, b.size() - body);
            const size_t frames = avail / static_cast<size_t>(align);
            Pcm pcm;
            pcm.rate = static_cast<int>(rate);
            pcm.channels = channels;
            pcm.samples.reserve(frames * static_cast<size_t>(channels));
            for (size_t f = 0; f < frames; ++f) {
                const char* frame = b.data() + body + f * static_cast<size_t>(align);
                for (int c = 0; c < channels; ++c)
                    pcm.samples.push_back(sampleAt(frame + c * bytes, bits, isFloat));
            }
            return pcm;
        }
        // A length that runs past the end moves pos beyond b.size() and ends the loop.
        pos = body + len + (len & 1);  // chunks are padded to an even length
    }
    return fail(why, haveFmt ? "no data chunk" : "no format chunk");
}

std::optional<Pcm> readWave(const std::string& path, std::string* why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(why, "cannot open the file");
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg gives -1 when the position cannot be had.
    if (size < 0) return fail(why, "cannot read the file");
    if (static_cast<uint64_t>(size) > kMaxFile) return fail(why, "file too large");
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    in.read(bytes.data(), size);
    if (!in) return fail(why, "cannot read the file");
    return decodeWave(bytes, why);
}

Pcm makeTone(int freq, int ms, int rate) {
    Pcm pcm;
    pcm.rate = rate;
    pcm.channels = 1;
    // n = ms * rate / 1000, e.g. 100 ms at 22050 Hz is 2205 samples; a negative ms gives none.
    const size_t n = static_cast<size_t>(std::max(0, ms)) * static_cast<size_t>(rate) / 1000;
    pcm.samples.assign(n, 0);
    if (freq < 20 || freq > 20000) return pcm;
    const double step = 2 * M_PI * freq / rate;
    // At 22050 Hz the fade is 110 samples; capping it at n / 2 keeps the fade-in and fade-out from
    // overlapping.
    const size_t fade = std::min<size_t>(n / 2, static_cast<size_t>(rate) / 200);  // 5 ms
    for (size_t i = 0; i < n; ++i) {
        double v = std::sin(step * static_cast<double>(i));
        v = std::clamp(v * 3, -1.0, 1.0);  // a little square, as a speaker beep sounds
        double gain = 0.35;
        // The ramps are linear: gain is 0 at the first sample and 0.35 / fade at the last, where n
        // - i is 1.
        if (fade > 0 && i < fade) gain *= static_cast<double>(i) / fade;
        if (fade > 0 && n - i <= fade) gain *= static_cast<double>(n - i) / fade;
        pcm.samples[i] = static_cast<int16_t>(std::lround(v * gain * 32767));
    }
    return pcm;
}

}  // namespace wb::ui
