// Frames in the byte stream: the weight field, the sign bit, and the layouts indicators
// send, read whole, a byte at a time and after line noise.
#include "scale/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "scale/scale_fixture.h"

namespace wb::scale {
namespace {

using testing::hex;

TEST(Rdval, KeepsSignsAndDigitsAndRefusesControlCharacters) {
    struct Case {
        const char* field;
        std::optional<double> weight;
    } cases[] = {
        {" 12.34", 1234},
        {"  -20", -20},
        {"+002000", 2000},
        {"-000020", -20},
        {"     ", 0},
        {"12340", 12340},
        {"   200", 200},
        {"0012340k", 12340},
        {"-  0.200", -200},
        {"\r1234", {}},
        {"1234\x03", {}},
        {"12\x7f"
         "4",
         124},
        // Malformed fields are no reading either.
        {"12-34", {}},
        {"+-120", {}},
        {"1+2", {}},
        {" -   ", {}},
        {"+", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        double w = -999;
        EXPECT_EQ(rdval(c.field, &w), c.weight.has_value());
        EXPECT_EQ(w, c.weight.value_or(-999));
    }
    double w = -999;
    EXPECT_FALSE(rdval(std::string(400, '9'), &w));
    EXPECT_EQ(w, -999);
}

TEST(Dec2bin, EightBitsMostSignificantFirst) {
    EXPECT_EQ(dec2bin(0), "00000000");
    EXPECT_EQ(dec2bin(2), "00000010");
    EXPECT_EQ(dec2bin(66), "01000010");
    EXPECT_EQ(dec2bin(255), "11111111");
}

TEST(ReadFrame, SignBitOfTheStatusCharacter) {
    FrameLayout signed3{2, 5, 5, true, 3};
    FrameLayout unsigned3{2, 5, 5, false, 3};
    struct Case {
        const char* name;
        FrameLayout layout;
        std::string frame;
        double weight;
    } cases[] = {
        {"B has the bit of value 2", signed3, testing::defaultFrame("01234", 'B'), -1234},
        {"A has not", signed3, testing::defaultFrame("01234", 'A'), 1234},
        {"no sign bit configured", unsigned3, testing::defaultFrame("01234", 'B'), 1234},
        {"status past the frame", FrameLayout{2, 5, 5, true, 11},
         testing::defaultFrame("01234", 'B'), 1234},
        {"negated zero is zero", signed3, testing::defaultFrame("00000", 'B'), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        double w = -1;
        ASSERT_TRUE(readFrame(c.frame, c.layout, &w));
        EXPECT_EQ(w, c.weight);
        EXPECT_FALSE(std::signbit(w) && w == 0);
    }
}

// Feeds a stream through an assembler, in chunks of `chunk` bytes, and reads every frame.
// A frame whose weight field is not a reading gives NaN.
std::vector<double> readings(const FrameLayout& layout, const std::string& stream,
                             size_t chunk = 1024) {
    std::vector<double> out;
    FrameAssembler a(layout);
    for (size_t pos = 0; pos < stream.size();) {
        size_t n = std::min(chunk, stream.size() - pos);
        while (n > 0) {
            bool complete = false;
            size_t used = a.feed(stream.data() + pos, n, &complete);
            pos += used;
            n -= used;
            if (complete) {
                double w;
                out.push_back(readFrame(a.frame(), layout, &w) ? w : std::nan(""));
            }
        }
    }
    return out;
}

const FrameLayout kToledo{2, 4, 6, true, 3};
const FrameLayout kXk3190{2, 1, 7, false, 3};
const FrameLayout kTextFrames{10, 7, 8, false, 3};  // the LF ending the previous frame
const FrameLayout kPolarity{2, 1, 8, false, 3};

struct StreamCase {
    const char* name;
    FrameLayout layout;
    std::string stream;
    std::vector<double> expected;
};

std::vector<StreamCase> streamCases() {
    return {
        {"Toledo moving",
         kToledo,
         hex("02 29 38 20 30 31 32 33 34 30 30 30 30 30 30 30 0D 26"),
         {12340}},
        {"Toledo stable",
         kToledo,
         hex("02 29 30 20 30 31 32 33 34 30 30 30 30 30 30 30 0D 2E"),
         {12340}},
        {"Toledo negative",
         kToledo,
         hex("02 29 32 20 30 30 30 30 32 30 30 30 30 30 30 30 0D 34"),
         {-20}},
        {"Toledo zero", kToledo, hex("02 29 30 20 30 30 30 30 30 30 30 30 30 30 30 30 0D 38"), {0}},
        {"Toledo net",
         kToledo,
         hex("02 29 31 20 30 30 38 35 30 30 30 31 32 30 30 30 0D 27"),
         {8500}},
        {"Toledo leading blanks, no checksum",
         kToledo,
         hex("02 31 20 20 20 20 20 32 30 30 20 20 20 20 20 20 0D"),
         {200}},
        {"Toledo short", kToledo, hex("02 29 30 20 30 31 32 33 34 30 0D 4E"), {12340}},
        {"Toledo sent 7E1, read 8N1: no start character",
         kToledo,
         hex("82 A9 30 A0 30 B1 B2 33 B4 30 30 30 30 30 30 30 8D 2E"),
         {}},
        {"XK3190 +20.00", kXk3190, hex("02 2B 30 30 32 30 30 30 32 31 42 03"), {2000}},
        {"XK3190 negative", kXk3190, hex("02 2D 30 30 30 30 32 30 30 31 46 03"), {-20}},
        {"XK3190 settling",
         kXk3190,
         hex("02 2B 30 31 32 32 38 30 30 31 32 03 02 2B 30 31 32 33 32 30 30 31 39 03"
             "02 2B 30 31 32 33 34 30 30 31 46 03 02 2B 30 31 32 33 34 30 30 31 46 03"
             "02 2B 30 31 32 33 34 30 30 31 46 03"),
         {12280, 12320, 12340, 12340, 12340}},
        // The first frame has no LF before it and is lost.
        {"text frames",
         kTextFrames,
         "US,GS,+0012340kg\r\nST,GS,+0012340kg\r\nST,GS,-0000020kg\r\n"
         "ST,GS,+0000000kg\r\nST,GS,  18.000kg\r\nUS,NT,-  0.200kg\r\n",
         {12340, -20, 0, 18000, -200}},
        // The short overload frame puts CR LF in the head of the frame it starts; the
        // search resumes there and the next good frame is not lost.
        {"text frames around an overload",
         kTextFrames,
         "\nST,GS,+0012340kg\r\nOL\r\nST,GS,+0012340kg\r\nST,GS,+0012340kg\r\n",
         {12340, 12340, 12340}},
        {"polarity and 7 digits",
         kPolarity,
         hex("02 20 20 20 31 32 32 38 30 4B 47 4D 0D 0A 02 20 20 20 31 32 33 34 30 4B 47 20 "
             "0D 0A 02 2D 20 20 20 20 20 32 30 4B 47 20 0D 0A 02 20 20 20 20 20 20 20 30 4B 47 "
             "20 0D 0A"),
         {12280, 12340, -20, 0}},
    };
}

TEST(FrameAssembler, IndicatorLayoutsWholeByteByByteAndAfterNoise) {
    for (const StreamCase& c : streamCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readings(c.layout, c.stream), c.expected);
        EXPECT_EQ(readings(c.layout, c.stream, 1), c.expected);
        std::string noise = "\x30\x17\xff garbage \r";
        EXPECT_EQ(readings(c.layout, noise + c.stream), c.expected);
    }
}

// Fault: a checksum byte equal to the start character (stable net 39990, tare 9590)
// was taken as a start, giving 3999 on every frame, which then counted as stable.
TEST(FrameAssembler, ChecksumEqualToStartCharacterDoesNotMisalign) {
    std::string frame = hex("02 29 31 20 30 33 39 39 39 30 30 30 39 35 39 30 0D 02");
    std::string stream;
    for (int i = 0; i < 6; ++i) stream += frame;
    std::vector<double> all(6, 39990);
    EXPECT_EQ(readings(kToledo, stream), all);
    EXPECT_EQ(readings(kToledo, stream, 1), all);
    // Starting to listen just after the weight field: the first start seen is the checksum.
    std::vector<double> fromMiddle(5, 39990);
    EXPECT_EQ(readings(kToledo, stream.substr(10)), fromMiddle);
}

TEST(FrameAssembler, ControlCharacterInTheWeightFieldStillEndsTheFrame) {
    // The head is clean, so this is a frame; its weight is not a reading.
    std::vector<double> r =
        readings(FrameLayout{}, testing::defaultFrame("\r1234") + testing::defaultFrame("01234"));
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(std::isnan(r[0]));
    EXPECT_EQ(r[1], 1234);
}

TEST(FrameAssembler, StartsOverAtEveryFalseStartInTheHead) {
    // STX STX STX before a true frame: each false start's head holds the next STX.
    EXPECT_EQ(readings(FrameLayout{}, "\x02\x02\x02" + testing::defaultFrame("00100")),
              std::vector<double>{100});
    // A head control character that is not a start: everything up to it is dropped.
    EXPECT_EQ(readings(FrameLayout{},
                       "\x02"
                       "A\rAA" +
                           testing::defaultFrame("00100")),
              std::vector<double>{100});
    FrameAssembler a(FrameLayout{});
    bool complete = true;
    std::string partial =
        "\x02"
        "AA";
    EXPECT_EQ(a.feed(partial.data(), partial.size(), &complete), partial.size());
    EXPECT_FALSE(complete);
    EXPECT_TRUE(a.started());
}

}  // namespace
}  // namespace wb::scale
