/*
 * Checks the Thai single-byte code page conversion. Every byte must survive the trip to UTF-8 and
 * back, both as one string and alone, and each byte must map to its own code point. Selected bytes
 * must have the expected code points. Text that has no byte in the page must turn into question
 * marks and fail representable(). upper() must change only ASCII letters.
 */
#include "base/cp874.h"

#include <gtest/gtest.h>

#include <set>

namespace cp874 = wb::cp874;

TEST(Cp874, EveryByteSurvivesTheRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    std::string utf8 = cp874::toUtf8(all);
    EXPECT_TRUE(cp874::representable(utf8));
    // The whole 256-byte string, including NUL and the control bytes, must come back unchanged.
    EXPECT_EQ(cp874::fromUtf8(utf8), all);
    // And byte by byte, so that one byte cannot swallow its neighbour.
    std::set<char32_t> seen;
    for (int b = 0; b < 256; ++b) {
        std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp874::fromUtf8(cp874::toUtf8(one)), one) << "byte " << b;
        seen.insert(cp874::toUnicode(static_cast<unsigned char>(b)));
    }
    EXPECT_EQ(seen.size(), 256u);  // no two bytes share a code point
}

// Undefined bytes such as 0x81 and 0xFF are expected at private-use code points (U+F781, U+F7FF).
// This is what lets every byte survive the round trip above.
TEST(Cp874, TableMatchesTheWindowsThaiCodePage) {
    struct Case {
        unsigned char byte;
        char32_t cp;
    } cases[] = {
        {0x41, U'A'},   {0x7F, 0x7F},   {0x80, 0x20AC}, {0x85, 0x2026}, {0x91, 0x2018},
        {0x92, 0x2019}, {0x93, 0x201C}, {0x94, 0x201D}, {0x95, 0x2022}, {0x96, 0x2013},
        {0x97, 0x2014}, {0xA0, 0x00A0}, {0xA1, 0x0E01}, {0xDA, 0x0E3A}, {0xDF, 0x0E3F},
        {0xE8, 0x0E48}, {0xFB, 0x0E5B}, {0x81, 0xF781}, {0x90, 0xF790}, {0x98, 0xF798},
        {0x9F, 0xF79F}, {0xDB, 0xF7DB}, {0xDE, 0xF7DE}, {0xFC, 0xF7FC}, {0xFF, 0xF7FF},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        EXPECT_EQ(cp874::toUnicode(c.byte), c.cp);
    }
    // T() turns UTF-8 text into the page's bytes, so the three letters become three bytes.
    EXPECT_EQ(wb::T("กขค"), "\xA1\xA2\xA4");
    EXPECT_EQ(cp874::toUtf8("\xA1\xE8"), "ก่");
    EXPECT_EQ(wb::T("€…–—“”"), "\x80\x85\x96\x97\x93\x94");
}

TEST(Cp874, CharactersWithoutAPlaceBecomeQuestionMarks) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string bytes;
    } cases[] = {
        {"latin e acute", "caf\xC3\xA9", "caf?"},
        {"CJK",
         "a\xE4\xB8\xAD"
         "b",
         "a?b"},
        {"emoji (4 bytes)", "\xF0\x9F\x98\x80ก", "?\xA1"},
        {"unused Thai code point U+0E3B", "\xE0\xB8\xBB", "?"},
        {"private code of a defined byte", "\xEF\x9E\xA1", "?"},  // U+F7A1
        {"lone lead byte", "a\xC3", "a?"},
        {"lone continuation", "\x80z", "?z"},
        {"overlong NUL", "\xC0\x80", "??"},
        {"surrogate", "\xED\xA0\x80", "???"},
        {"truncated 3-byte", "\xE0\xB8", "??"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(cp874::fromUtf8(c.utf8), c.bytes);
        EXPECT_FALSE(cp874::representable(c.utf8));
    }
}

TEST(Cp874, UpperTouchesOnlyAsciiLetters) {
    std::string thai = wb::T("กข่ำ");
    // Thai letters and tone marks, and ASCII punctuation and digits, pass through unchanged.
    EXPECT_EQ(cp874::upper("abz{AZ09 " + thai), "ABZ{AZ09 " + thai);
}
