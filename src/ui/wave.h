// Wave files and tones as PCM samples for the sound player. No I/O beyond reading the file.
//
// decodeWave() reads a RIFF WAVE file with integer PCM samples of 8, 16, 24 or 32 bits or
// 32-bit floats (plain or "extensible" format), 1 to 8 channels, 1 Hz to 384 kHz, and
// gives them as 16-bit samples, interleaved. Anything else, or a file whose chunks do not
// add up, gives nullopt with the reason; a data chunk longer than the file is cut to what
// the file holds. Files over 64 MB are refused (the program's sounds are short).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wb::ui {

struct Pcm {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const {
        return channels > 0 ? samples.size() / static_cast<size_t>(channels) : 0;
    }
    // Length in milliseconds.
    int64_t millis() const { return rate > 0 ? static_cast<int64_t>(frames()) * 1000 / rate : 0; }
};

std::optional<Pcm> decodeWave(std::string_view bytes, std::string* why = nullptr);
std::optional<Pcm> readWave(const std::string& path, std::string* why = nullptr);
// A square-ish tone (a sine with its edges softened) of freq Hz for ms milliseconds, mono.
// freq outside 20..20000 Hz gives silence of that length.
Pcm makeTone(int freq, int ms, int rate = 22050);

}  // namespace wb::ui
