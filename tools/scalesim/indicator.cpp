/*
 * Simulates a scale indicator whose weight at time t is a base value, moved linearly during a ramp
 * and jittered at random during a wobble. frame(t) encodes that weight in one of two ways: a
 * layout taken from a port-settings string, or the Toledo kind's fixed frame with status byte and
 * checksum. ramp starts from weightAt at its own time, so any active wobble shapes its starting
 * point. Every weightAt call during a wobble draws from random_.
 */
#include "indicator.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "scale/scale_settings.h"

namespace scalesim {

namespace {

// The last `width` digits of n, with leading zeros.
std::string digits(long n, int width) {
    // The sign is dropped here and left to the callers. digits(42, 4) gives "0042", and
    // digits(1234567, 6) keeps "234567".
    std::string s = std::to_string(std::labs(n));
    if (static_cast<int>(s.size()) > width) return s.substr(s.size() - width);
    return std::string(width - s.size(), '0') + s;
}

}  // namespace

// An invalid layout returns false and leaves the scheme as it was.
bool FrameScheme::fromPortString(const std::string& text) {
    wb::scale::PortString p = wb::scale::PortString::parse(text);
    if (!p.layoutValid()) return false;
    start = static_cast<unsigned char>(p.start);
    head = p.head;
    weight = p.weight;
    return true;
}

void Indicator::setWeight(double t, long w) {
    (void)t;
    // Cancels any ramp and wobble; t is unused.
    base_ = w;
    rampEnd_ = rampStart_ = 0;
    amplitude_ = 0;
}

void Indicator::ramp(double t, long target, double seconds) {
    // base_ becomes the target, so once rampEnd_ passes, the weight holds there. The floor of
    // 0.001 s keeps the divisor in weightAt nonzero. For example, a ramp from 0 to 1000 over 2 s
    // starting at t=10 gives 500 at t=11.
    from_ = weightAt(t);
    to_ = target;
    base_ = target;
    rampStart_ = t;
    rampEnd_ = t + std::max(seconds, 0.001);
}

void Indicator::wobble(double t, long amplitude, double seconds) {
    amplitude_ = std::labs(amplitude);
    // A wobbleEnd_ of 0 means the wobble lasts until the amplitude is reset.
    wobbleEnd_ = seconds > 0 ? t + seconds : 0;
}

bool Indicator::movingAt(double t) const {
    bool ramping = t < rampEnd_;
    bool wobbling = amplitude_ > 0 && (wobbleEnd_ == 0 || t < wobbleEnd_);
    return ramping || wobbling;
}

long Indicator::weightAt(double t) {
    long w = base_;
    if (t < rampEnd_)
        w = from_ + std::lround((to_ - from_) * (t - rampStart_) / (rampEnd_ - rampStart_));
    if (amplitude_ > 0 && (wobbleEnd_ == 0 || t < wobbleEnd_)) {
        std::uniform_int_distribution<long> swing(-amplitude_, amplitude_);
        w += swing(random_);
    }
    return w;
}

std::string Indicator::frame(double t) {
    bool moving = movingAt(t);
    long w = weightAt(t);
    return scheme_.kind == FrameScheme::Kind::Toledo ? toledoFrame(w, moving) : settingsFrame(w);
}

std::string Indicator::settingsFrame(long w) const {
    std::string f(1, static_cast<char>(scheme_.start));
    // Head positions are '0' except statusPos, which holds 'B' for a negative weight when the sign
    // is not in the field and 'A' otherwise.
    for (int pos = 2; pos <= scheme_.head; ++pos)
        f += pos == scheme_.statusPos ? (w < 0 && !scheme_.signInField ? 'B' : 'A') : '0';
    if (scheme_.signInField && w < 0)
        f += "-" + digits(w, scheme_.weight - 1);
    else
        f += digits(w, scheme_.weight);
    return f;
}

std::string Indicator::toledoFrame(long w, bool moving) const {
    char swb = 0x30;
    // Bit 0 is set for a nonzero tare, bit 1 for a negative weight and bit 3 while moving.
    if (tare_ != 0) swb |= 0x01;
    if (w < 0) swb |= 0x02;
    if (moving) swb |= 0x08;
    std::string f = "\x02";
    f += '\x29';
    f += swb;
    f += '\x20';
    f += digits(w, 6) + digits(tare_, 6) + "\r";
    unsigned sum = 0;
    for (char c : f) sum += static_cast<unsigned char>(c);
    // The last byte makes the sum of all bytes a multiple of 128.
    f += static_cast<char>((-static_cast<int>(sum)) & 0x7F);
    return f;
}

std::string Indicator::garbage(size_t n) {
    std::uniform_int_distribution<int> byte(0, 255);
    std::string g;
    while (g.size() < n) {
        int b = byte(random_);
        // Noise never holds the start byte, nor byte 2 for the Toledo kind, so it cannot begin a
        // false frame.
        if (b != scheme_.start && !(scheme_.kind == FrameScheme::Kind::Toledo && b == 2))
            g += static_cast<char>(b);
    }
    return g;
}

}  // namespace scalesim
