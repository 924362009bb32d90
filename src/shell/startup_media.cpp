/*
 * Builds the starting media of an installation in the code-table folder. installForms and
 * installMedia copy files from install folders without replacing any already present. installMedia
 * also writes generated sounds: toneWave turns a list of (frequency, milliseconds) notes into a
 * 16-bit mono PCM wave in memory, and writeFile stores it. Number recordings are first tried as
 * speech by spawning espeak-ng when onPath finds it, and otherwise fall back to a tone. Each
 * function stops at the first failing copy or write and reports it through *why.
 */
#include "shell/startup_media.h"

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "shell/data_folder.h"
#include "storage/fsname.h"

extern char** environ;

namespace wb::shell {

namespace {

namespace fs = std::filesystem;

// Little-endian, as the wave format requires: put32 writes the low half first, so 0x12345678
// becomes the bytes 78 56 34 12.
void put16(std::vector<uint8_t>& b, uint32_t v) {
    b.push_back(v & 0xff);
    b.push_back((v >> 8) & 0xff);
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, v & 0xffff);
    put16(b, v >> 16);
}

// Success is the stream's state after the write, so a path that cannot be opened or a short write
// gives false with no further detail.
bool writeFile(const fs::path& p, const std::vector<uint8_t>& bytes) {
    std::ofstream out(p, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

// Thai words of the number recordings, by code.
const char* numberWord(int code) {
    static const char* const kWords[] = {"ศูนย์", "หนึ่ง", "สอง", "สาม", "สี่",  "ห้า",
                                         "หก",  "เจ็ด", "แปด", "เก้า", "สิบ", "ร้อย",
                                         "พัน",  "หมื่น", "แสน", "ล้าน", "เอ็ด"};
    // Codes 0 to 16 index the table and 21 and 22 have their own words. Codes 17 to 20 and any
    // other code give nullptr, which installMedia skips.
    if (code >= 0 && code <= 16) return kWords[code];
    if (code == 21) return "กิโลกรัม";
    if (code == 22) return "ยี่";
    return nullptr;
}

bool onPath(const char* program) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    size_t start = 0;
    // PATH is split at each colon. Empty entries are skipped rather than taken as the current
    // folder, and the loop ends after the last entry, which has no colon after it.
    while (start <= p.size()) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? end : end - start);
        if (!dir.empty() && ::access((dir + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

bool speak(const std::string& word, const fs::path& file) {
    const std::string out = file.string();
    // posix_spawnp searches PATH itself. The arguments select the Thai voice, write the wave to
    // `out`, and give the word as the text to speak.
    const char* argv[] = {"espeak-ng", "-v", "th", "-w", out.c_str(), word.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "espeak-ng", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return false;
    // Success needs a normal exit with status 0 and the wave file present afterwards.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 && fs::exists(file);
}

}  // namespace

std::vector<uint8_t> toneWave(const std::vector<std::pair<int, int>>& notes, int rate) {
    std::vector<int16_t> samples;
    for (const auto& [freq, ms] : notes) {
        // Samples per note: at 11025 Hz a 90 ms note gives 11025*90/1000 = 992 samples.
        const int n = rate * ms / 1000;
        // The fade-in and fade-out length is the smaller of a quarter of the note and about 5 ms.
        // For 992 samples that is min(248, 56) = 56 samples.
        const int edge = std::min(n / 4, rate / 200 + 1);
        for (int i = 0; i < n; ++i) {
            double v = freq > 0 ? std::sin(2 * M_PI * freq * i / rate) : 0.0;
            if (i < edge) v *= double(i) / edge;
            if (n - i < edge) v *= double(n - i) / edge;
            samples.push_back(static_cast<int16_t>(v * 9000));
        }
    }
    std::vector<uint8_t> b;
    const uint32_t data = static_cast<uint32_t>(samples.size() * 2);
    for (char c : std::string("RIFF")) b.push_back(static_cast<uint8_t>(c));
    // The RIFF size counts everything after these 8 bytes: the 36 header bytes that follow plus
    // the sample data.
    put32(b, 36 + data);
    for (char c : std::string("WAVEfmt ")) b.push_back(static_cast<uint8_t>(c));
    // The format chunk: 16 bytes long, PCM (1), one channel, the sample rate, rate*2 bytes per
    // second, 2-byte frames and 16 bits per sample.
    put32(b, 16);
    put16(b, 1);
    put16(b, 1);
    put32(b, static_cast<uint32_t>(rate));
    put32(b, static_cast<uint32_t>(rate * 2));
    put16(b, 2);
    put16(b, 16);
    for (char c : std::string("data")) b.push_back(static_cast<uint8_t>(c));
    put32(b, data);
    for (int16_t s : samples) put16(b, static_cast<uint16_t>(s));
    return b;
}

bool installForms(const std::string& codes, const std::string& forms, std::string* why,
                  std::string* note) {
    std::error_code ec;
    if (forms.empty() || !fs::is_directory(forms)) {
        if (note) *note = "no forms folder found (set WB_INSTALL_DIR); tickets have no forms";
        return true;
    }
    // A forms folder that cannot be listed sets ec and yields an empty iterator, so nothing is
    // copied and true is returned.
    for (const auto& entry : fs::directory_iterator(forms, ec)) {
        const std::string name = entry.path().filename().string();
        if (!entry.is_regular_file() || entry.path().extension() != ".txt") continue;
        if (fsname::findFile(codes, name)) continue;
        if (!fs::copy_file(entry.path(), fs::path(codes) / name, ec)) {
            if (why) *why = "cannot copy " + entry.path().string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

bool installMedia(const std::string& codes, const std::string& pictures, std::string* why,
                  std::string* note) {
    std::error_code ec;
    const fs::path library = fs::path(codes) / "library";
    const fs::path sounds = fs::path(codes) / "sounds";
    fs::create_directories(library, ec);
    // sounds is created only when library succeeded, so one error code covers both.
    if (!ec) fs::create_directories(sounds, ec);
    if (ec) {
        if (why) *why = "cannot create " + library.string() + ": " + ec.message();
        return false;
    }
    if (!pictures.empty() && fs::is_directory(pictures)) {
        for (const auto& entry : fs::directory_iterator(pictures, ec)) {
            if (!entry.is_regular_file()) continue;
            const fs::path to = library / entry.path().filename();
            if (fs::exists(to)) continue;
            if (!fs::copy_file(entry.path(), to, ec)) {
                if (why) *why = "cannot copy " + entry.path().string() + ": " + ec.message();
                return false;
            }
        }
    } else if (note) {
        *note = "no pictures folder found (set WB_INSTALL_DIR); the screens show no pictures";
    }

    // The numbered sounds: a short rising or falling figure each, so they can be told apart.
    const std::pair<int, std::vector<std::pair<int, int>>> kSounds[] = {
        {1, {{660, 90}, {880, 120}}},
        {2, {{523, 90}, {659, 90}, {784, 140}}},
        {4, {{700, 120}}},
        {5, {{600, 80}, {600, 80}}},
        {7, {{740, 120}}},
        {8, {{880, 100}, {660, 140}}},
        {9, {{784, 90}, {659, 90}, {523, 160}}},
        {11, {{440, 180}}},
        {12, {{988, 60}, {0, 40}, {988, 60}}},
        {26, {{587, 80}, {740, 110}}},
    };
    auto write = [&](const fs::path& file, const std::vector<uint8_t>& bytes) {
        if (fs::exists(file)) return true;
        if (writeFile(file, bytes)) return true;
        if (why) *why = "cannot write " + file.string();
        return false;
    };
    for (const auto& [n, notes] : kSounds) {
        char name[32];
        // Names are zero-padded to two digits: sound 1 is TSound01.wav and sound 26 is
        // TSound26.wav.
        std::snprintf(name, sizeof name, "TSound%02d.wav", n);
        if (!write(sounds / name, toneWave(notes))) return false;
    }
    if (!write(sounds / "loop1.wav", toneWave({{523, 70}, {659, 70}, {784, 70}, {1047, 120}})))
        return false;
    const bool voice = onPath("espeak-ng");
    for (int code = 0; code <= 22; ++code) {
        const char* word = numberWord(code);
        if (!word) continue;
        char name[32];
        std::snprintf(name, sizeof name, "Number%02d.wav", code);
        const fs::path file = sounds / name;
        // An existing recording is kept before speech is tried, so espeak-ng never overwrites one.
        if (fs::exists(file)) continue;
        if (voice && speak(word, file)) continue;
        // The fallback tone is 400 + 40*code Hz for 160 ms, then 60 ms of silence; code 21 gives
        // 1240 Hz.
        if (!write(file, toneWave({{400 + 40 * code, 160}, {0, 60}}))) return false;
    }
    return true;
}

std::string mediaFolder(const std::string& exe) {
    const std::string data = dataFolder(exe);
    // An empty data folder gives "" rather than a bare "library" path.
    return data.empty() ? data : (fs::path(data) / "library").string();
}

}  // namespace wb::shell
