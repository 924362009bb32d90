/*
 * Finds indicator frames in a byte stream and reads their weight. FrameAssembler::feed hands each
 * byte to push. push keeps frame_ beginning at a start character, with a head free of control
 * characters. readFrame takes the weight field at the end of a complete frame, reads it through
 * rdval and applies the sign bit.
 */
#include "scale/frame.h"

#include <cmath>

#include "base/numfmt.h"

namespace wb::scale {

bool rdval(std::string_view field, double* weight) {
    std::string kept;
    for (char c : field) {
        if (static_cast<unsigned char>(c) < 32) return false;
        if (c == '+' || c == '-') {
            if (!kept.empty()) return false;  // a sign after a digit or another sign
            kept += c;
        } else if (c >= '0' && c <= '9') {
            kept += c;
        }
    }
    if (kept == "+" || kept == "-") return false;
    double w = numfmt::val(kept).num();
    // A result that is not finite is refused, so *weight keeps its old value.
    if (!std::isfinite(w)) return false;
    *weight = w;
    return true;
}

std::string dec2bin(int code) {
    std::string bits(8, '0');
    for (int i = 0; i < 8; ++i)
        if (code & (1 << (7 - i))) bits[i] = '1';
    return bits;
}

size_t FrameAssembler::feed(const char* data, size_t n, bool* complete) {
    // A frame completed by the previous call is dropped here, so frame() stays readable until the
    // next feed.
    if (this->complete()) frame_.clear();
    for (size_t i = 0; i < n; ++i) {
        push(data[i]);
        if (this->complete()) {
            *complete = true;
            return i + 1;
        }
    }
    *complete = false;
    return n;
}

void FrameAssembler::push(char c) {
    const char start = static_cast<char>(layout_.start);
    if (frame_.empty()) {
        if (c == start) frame_ += c;
        return;
    }
    frame_ += c;
    // Only bytes within the head are checked; bytes of the weight field are taken as they come.
    // With the default start code 2, which is below 32, a second start inside the head also starts
    // the search: with head 5, the bytes 2 'A' 2 leave frame_ holding only that last start
    // character.
    if (frame_.size() > static_cast<size_t>(layout_.head) || static_cast<unsigned char>(c) >= 32)
        return;
    // A control character in the head: the start was false. Resume at the next start
    // character among the bytes taken since, until the head so far is clean.
    while (true) {
        size_t next = frame_.find(start, 1);
        if (next == std::string::npos) {
            frame_.clear();
            return;
        }
        frame_.erase(0, next);
        bool clean = true;
        for (size_t i = 1; i < frame_.size(); ++i)
            if (static_cast<unsigned char>(frame_[i]) < 32) clean = false;
        if (clean) return;
    }
}

bool readFrame(std::string_view frame, const FrameLayout& layout, double* weight) {
    if (frame.size() < static_cast<size_t>(layout.weight)) return false;
    std::string_view field = frame.substr(frame.size() - static_cast<size_t>(layout.weight));
    double w;
    if (!rdval(field, &w)) return false;
    if (layout.signBit && layout.statusPos >= 1 &&
        static_cast<size_t>(layout.statusPos) <= frame.size() &&
        (static_cast<unsigned char>(frame[layout.statusPos - 1]) & 2))
        w = -w;
    *weight = w == 0 ? 0.0 : w;  // never a negative zero
    return true;
}

}  // namespace wb::scale
