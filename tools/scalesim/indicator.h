// Indicator: the weighing indicator that scalesim plays, as a value that knows its weight
// at any moment and encodes it in a frame layout.
//
// The weight is set at once, ramped linearly to a target over some seconds, or wobbled by
// a random amount around its base (a truck rolling on, wind). While a ramp or a wobble is
// on, the weight counts as moving (the Toledo layout's motion bit).
//
// Layouts:
// - Settings: the scheme of a port string "09600,E,7,1,002,005,005": the start character,
//   the rest of the head ('0' characters, with the status character at the status position,
//   'A', or 'B' for a negative weight: the bit of value 2), then the weight field, the
//   digits of the weight right-aligned with leading zeros. With SignInField the sign goes
//   into the field as '-' instead and the status character stays 'A'.
// - Toledo: STX, status words A, B, C, six digits of weight, six of tare, CR and the
//   checksum (the two's complement of the low 7 bits of the sum of every byte before it).
//   Status word B carries net (1), negative (2) and motion (8).
#pragma once

#include <random>
#include <string>

namespace scalesim {

struct FrameScheme {
    enum class Kind { Settings, Toledo };
    Kind kind = Kind::Settings;
    unsigned char start = 2;
    int head = 5;
    int weight = 5;
    int statusPos = 3;
    bool signInField = false;

    // From a port string's positions 13-15, 17-19 and 21-23; false when they do not make
    // a layout.
    bool fromPortString(const std::string& text);
};

class Indicator {
  public:
    explicit Indicator(FrameScheme scheme) : scheme_(scheme) {}

    void setWeight(double t, long w);
    void ramp(double t, long target, double seconds);
    // Random swings of up to `amplitude` around the weight, for `seconds` (0 = until
    // stopped with amplitude 0).
    void wobble(double t, long amplitude, double seconds);
    void setTare(long tare) { tare_ = tare; }
    void setScheme(const FrameScheme& s) { scheme_ = s; }
    const FrameScheme& scheme() const { return scheme_; }

    long weightAt(double t);
    bool movingAt(double t) const;
    // The frame sent at time t.
    std::string frame(double t);
    // Random bytes that never hold the start character.
    std::string garbage(size_t n);

  private:
    std::string settingsFrame(long w) const;
    std::string toledoFrame(long w, bool moving) const;

    FrameScheme scheme_;
    long base_ = 0;
    long from_ = 0, to_ = 0;
    double rampStart_ = 0, rampEnd_ = 0;
    long amplitude_ = 0;
    double wobbleEnd_ = 0;  // 0: no end
    long tare_ = 0;
    std::mt19937 random_{12345};
};

}  // namespace scalesim
