// Services around the screens: wave files and the sound player, starting other programs,
// timers.
#include <gtest/gtest.h>

#include <QWidget>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui/gui_support.h"
#include "support/scripted_prompt.h"
#include "ui/alsa_sound.h"
#include "ui/launcher.h"
#include "ui/timer.h"
#include "ui/wave.h"

namespace wb::ui {
namespace {

// A RIFF WAVE file in memory.
std::string wave(int format, int channels, int rate, int bits, const std::string& data,
                 bool extensible = false, const std::string& extraChunk = {}) {
    // RIFF fields are little-endian, so each value is written low byte first.
    auto u16 = [](int v) { return std::string{char(v & 0xFF), char((v >> 8) & 0xFF)}; };
    auto u32 = [](uint32_t v) {
        return std::string{char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF),
                           char((v >> 24) & 0xFF)};
    };
    // align is bytes per frame, e.g. 2 channels × 16 bits / 8 = 4; the byte rate is then rate ×
    // align, 22050 × 4 = 88200.
    const int align = channels * bits / 8;
    std::string fmt = u16(extensible ? 0xFFFE : format) + u16(channels) + u32(rate) +
                      u32(static_cast<uint32_t>(rate * align)) + u16(align) + u16(bits);
    // An extensible header stores 0xFFFE as the tag and moves the real format into the extension:
    // size 22, valid bits, channel mask, then the sub-format code padded to 16 bytes with zeros.
    if (extensible) fmt += u16(22) + u16(bits) + u32(3) + u16(format) + std::string(14, '\0');
    // For plain PCM the fmt chunk is 16 bytes, so the samples start 44 bytes into the file; the
    // truncation case below relies on that.
    std::string body = "WAVE" + std::string("fmt ") + u32(static_cast<uint32_t>(fmt.size())) + fmt +
                       extraChunk + "data" + u32(static_cast<uint32_t>(data.size())) + data;
    return "RIFF" + u32(static_cast<uint32_t>(body.size())) + body;
}

// Writes each sample low byte first, as WAVE data is little-endian.
std::string samples16(std::initializer_list<int16_t> s) {
    std::string out;
    for (int16_t v : s) {
        out += char(v & 0xFF);
        out += char((v >> 8) & 0xFF);
    }
    return out;
}

TEST(Wave, DecodesTheFormatsOfSoundFiles) {
    // A 3-byte LIST chunk followed by its pad byte, so a reader that skips only the stated size
    // lands one byte short of the data chunk.
    const std::string odd = std::string("LIST") + std::string("\x03\0\0\0", 4) + "abc" + '\0';
    // Expected values: 8-bit samples are unsigned, so 0x80 is 0, 0xFF is 127 << 8 and 0x00 is
    // -32768; 24-bit bytes 00 34 12 form 0x123400, kept as 0x1234; the cut file keeps 44 header
    // bytes and 4 data bytes, two of three samples.
    const struct {
        const char* name;
        std::string file;
        int channels, rate;
        std::vector<int16_t> want;
    } cases[] = {
        {"16-bit stereo",
         wave(1, 2, 22050, 16, samples16({1000, -1000, 32767, -32768})),
         2,
         22050,
         {1000, -1000, 32767, -32768}},
        {"8-bit mono, unsigned",
         wave(1, 1, 8000, 8, std::string("\x80\xFF\x00", 3)),
         1,
         8000,
         {0, 127 << 8, -32768}},
        {"24-bit keeps the high bytes",
         wave(1, 1, 44100, 24, std::string("\x00\x34\x12", 3)),
         1,
         44100,
         {0x1234}},
        {"extensible PCM", wave(1, 1, 11025, 16, samples16({5, 6}), true), 1, 11025, {5, 6}},
        {"an odd-length chunk before the data is skipped with its pad byte",
         wave(1, 1, 8000, 16, samples16({7}), false, odd),
         1,
         8000,
         {7}},
        {"a data chunk longer than the file is cut",
         wave(1, 1, 8000, 16, samples16({1, 2, 3})).substr(0, 44 + 4),
         1,
         8000,
         {1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        // `why` receives the reason on failure and is printed by the assertion.
        std::optional<Pcm> pcm = decodeWave(c.file, &why);
        ASSERT_TRUE(pcm.has_value()) << why;
        EXPECT_EQ(pcm->channels, c.channels);
        EXPECT_EQ(pcm->rate, c.rate);
        EXPECT_EQ(pcm->samples, c.want);
    }
}

TEST(Wave, RefusesWhatIsNotASoundItCanPlay) {
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"empty", ""},
        {"not RIFF", "hello world, this is text"},
        {"compressed samples", wave(2, 1, 8000, 4, "abcd")},
        {"no channels", wave(1, 0, 8000, 16, "ab")},
        {"no data chunk", wave(1, 1, 8000, 16, "").substr(0, 36)},
        {"short format chunk", std::string("RIFF\x10\0\0\0WAVEfmt \x04\0\0\0abcd", 24)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string why;
        EXPECT_FALSE(decodeWave(c.file, &why).has_value());
        // Every refusal must come with a reason.
        EXPECT_FALSE(why.empty());
    }
    EXPECT_FALSE(readWave("/nonexistent/sound.wav").has_value());
}

TEST(Wave, ToneHasItsLengthAndSilenceOutsideHearing) {
    // 250 ms at 8000 Hz is 2000 frames; a 5 Hz tone keeps its length but is all zeros.
    Pcm t = makeTone(880, 250, 8000);
    EXPECT_EQ(t.frames(), 2000u);
    EXPECT_EQ(t.millis(), 250);
    EXPECT_NE(*std::max_element(t.samples.begin(), t.samples.end()), 0);
    Pcm silent = makeTone(5, 100, 8000);
    EXPECT_EQ(silent.frames(), 800u);
    EXPECT_EQ(*std::max_element(silent.samples.begin(), silent.samples.end()), 0);
}

TEST(Sound, PlayingToTheEndNeverWaitsLongerThanTheSound) {
    char tmpl[] = "/tmp/wb_sound_XXXXXX";
    ASSERT_NE(::mkdtemp(tmpl), nullptr);
    const std::string path = std::string(tmpl) + "/beep.wav";
    {
        // 8000 samples/s × 2 bytes × 0.3 s = 4800 bytes.
        std::string data(8000 * 2 * 3 / 10, '\0');  // 0.3 s of 16-bit mono silence at 8 kHz
        std::ofstream(path, std::ios::binary) << wave(1, 1, 8000, 16, data);
    }
    AlsaSound player;
    EXPECT_FALSE(player.play(std::string(tmpl) + "/missing.wav", true));
    const auto start = std::chrono::steady_clock::now();
    // true waits for the end of the sound; the elapsed time bounds that wait at 300 ms plus a 700
    // ms margin.
    EXPECT_TRUE(player.play(path, true));
    const auto waited = std::chrono::steady_clock::now() - start;
    // Played, or skipped for want of a device: either way no longer than the sound and a
    // margin for a loaded machine.
    EXPECT_LT(waited, std::chrono::milliseconds(300 + 700));
    player.tone(440, 50);
    // false returns without waiting for the sound to finish.
    EXPECT_TRUE(player.play(path, false));
    std::remove(path.c_str());
    ::rmdir(tmpl);
}

TEST(Launcher, CalcAndNotepadBecomeTheConfiguredPrograms) {
    Programs p;
    p.calculator = "/usr/bin/my-calc --small";
    p.editor = "my-editor";
    using V = std::vector<std::string>;
    // Calc and Notepad are matched without regard to case and with or without .exe; the configured
    // command is split into words, a quoted argument stays one word, and other commands are only
    // split.
    EXPECT_EQ(resolveCommand("Calc", p), (V{"/usr/bin/my-calc", "--small"}));
    EXPECT_EQ(resolveCommand("CALC.EXE", p), (V{"/usr/bin/my-calc", "--small"}));
    EXPECT_EQ(resolveCommand("Notepad.exe error.log", p), (V{"my-editor", "error.log"}));
    EXPECT_EQ(resolveCommand("NotePad \"my file.txt\"", p), (V{"my-editor", "my file.txt"}));
    EXPECT_EQ(resolveCommand("ls -l", p), (V{"ls", "-l"}));
}

TEST(Launcher, AMissingProgramIsToldInThai) {
    testing::ScriptedPrompt prompt;
    Programs p;
    p.calculator = "/nonexistent/calculator";
    // A calculator that does not exist gives exactly one Stop message naming both the problem and
    // the configured path.
    EXPECT_FALSE(winExec("Calc", p, prompt));
    ASSERT_EQ(prompt.count(testing::ScriptedPrompt::Kind::Stop), 1u);
    EXPECT_TRUE(prompt.said("ไม่พบโปรแกรมเครื่องคิดเลข"));
    EXPECT_TRUE(prompt.said("/nonexistent/calculator"));

    p.editor = "/bin/true";
    EXPECT_TRUE(winExec("NotePad", p, prompt));
    // A program that runs adds no further Stop message.
    EXPECT_EQ(prompt.count(testing::ScriptedPrompt::Kind::Stop), 1u);
}

TEST(Timer, RunsWhileItsWindowIsOpenAndNeverInsideItself) {
    QWidget owner;
    owner.show();
    int ticks = 0, depth = 0, deepest = 0;
    Timer* t = nullptr;
    // A 1 ms interval makes ticks due while the first action waits 20 ms inside qWait; deepest
    // staying 1 shows none of them ran inside it.
    t = new Timer(&owner, 1, [&] {
        ++ticks;
        deepest = std::max(deepest, ++depth);
        // An action that runs an event loop of its own (as a message box does) sees no
        // tick of its own timer meanwhile.
        if (ticks == 1) QTest::qWait(20);
        --depth;
    });
    EXPECT_FALSE(t->active());
    t->activate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, 5000));
    EXPECT_EQ(deepest, 1);
    owner.hide();
    EXPECT_FALSE(t->active());
    // Hiding the owner stops the timer, and activating it while the owner is hidden leaves it
    // stopped.
    t->activate();  // a timer of a closed window stays stopped
    EXPECT_FALSE(t->active());
}

}  // namespace
}  // namespace wb::ui
