// Indicator frames: finding them in the byte stream and reading their weight.
//
// A frame is the start character, the rest of its head (the head length counts the start
// character), then the weight field, which ends the frame. docs/formats/indicator-frames.md
// describes the layouts seen in the field and how they are read with these settings.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace wb::scale {

// RDVAL: the weight of a weight field. Its characters '+', '-' and digits, kept in order
// (a decimal point, blanks and anything else dropped), read as a signed decimal number:
// " 12.34" reads 1234, "  -20" reads -20, a field of blanks 0. False when the field holds
// a character below code 32, or is malformed (a sign that is not first, a sign without
// digits, more digits than a double holds): then it is not a reading and *weight is left
// alone.
bool rdval(std::string_view field, double* weight);

// DEC2BIN: a code 0-255 as 8 characters '0'/'1', most significant bit first. Codes
// outside 0-255 use their low 8 bits.
std::string dec2bin(int code);

struct FrameLayout {
    unsigned char start = 2;  // start character code
    int head = 5;             // characters before the weight, the start character included
    int weight = 5;           // characters of the weight field
    bool signBit = false;     // the status character carries a sign bit
    int statusPos = 3;        // position of the status character, the start character is 1

    int length() const { return head + weight; }
    // A layout that can frame anything: a head of at least the start character, a weight
    // field of at least one character, 1998 characters at most.
    bool valid() const { return head >= 1 && weight >= 1 && length() <= 1998; }
};

// Assembles frames from bytes fed in order.
//
// Bytes before a start character are skipped. A frame whose head holds, after its start
// character, a character below code 32 is not a frame: such a head means the start was a
// byte inside a frame that happened to equal the start character (an indicator's checksum
// often does), and reading on would take a misaligned weight that repeats identically on
// every frame. The search then resumes at the byte after the false start, so the true
// frame behind it is still found.
class FrameAssembler {
  public:
    // REQUIRES: layout.valid().
    explicit FrameAssembler(const FrameLayout& layout) : layout_(layout) {}

    // Feeds bytes until a frame is complete. Returns how many bytes were used; *complete
    // tells whether frame() now holds a whole frame (the bytes after it are not used).
    size_t feed(const char* data, size_t n, bool* complete);
    // Starts over with an empty frame.
    void reset() { frame_.clear(); }
    // True once a start character has been taken and the frame is not yet complete.
    bool started() const { return !frame_.empty() && !complete(); }
    bool complete() const { return frame_.size() == static_cast<size_t>(layout_.length()); }
    std::string_view frame() const { return frame_; }

  private:
    void push(char c);

    FrameLayout layout_;
    std::string frame_;
};

// A complete frame's reading: the weight field through rdval(), negated when the layout has
// a sign bit and the status character has the bit of value 2 set (a status position outside
// the frame counts as positive). False when the weight field is not a reading.
bool readFrame(std::string_view frame, const FrameLayout& layout, double* weight);

}  // namespace wb::scale
