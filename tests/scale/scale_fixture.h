// Test helpers for the weight reader: a scripted byte source on a manual clock, a
// recording View, frame builders and hex streams.
//
// ScriptedComm plays bytes at given times of a ManualClock: readcomm() hands out what has
// "arrived" by now, and waitcomm() moves the clock on to the next arrival (or by the
// whole timeout), so a reading runs through waitAndTick() without sleeping.
#pragma once

#include <algorithm>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/view.h"
#include "scale/comm.h"
#include "storage/clock.h"
#include "support/fake_view.h"

namespace wb::scale::testing {

class ScriptedComm : public Comm {
  public:
    explicit ScriptedComm(ManualClock& clock) : clock_(clock) {}

    // Bytes that arrive at time t (seconds of the clock).
    void at(double t, const std::string& bytes) { arrivals_.emplace(t, bytes); }
    // The same bytes every `period` seconds from `from` up to (not including) `to`.
    void every(double from, double to, double period, const std::string& bytes) {
        for (int i = 0; from + i * period < to - 1e-9; ++i) at(from + i * period, bytes);
    }

    bool failOpen = false;
    bool failState = false;
    std::vector<std::string> openedNames;
    LineState state;
    int closes = 0;
    long reads = 0;  // readcomm calls

    bool open() const { return ref_ != -1; }

    int opencomm(std::string_view port, int, int) override {
        openedNames.emplace_back(port);
        if (failOpen) return -1;
        ref_ = 7;
        return ref_;
    }
    bool setcommstate(int ref, const LineState& s) override {
        if (ref != ref_) return false;
        state = s;
        return !failState;
    }
    size_t readcomm(int ref, char* buffer, size_t size) override {
        ++reads;
        if (ref != ref_) return 0;
        size_t n = 0;
        auto it = arrivals_.begin();
        while (n < size && it != arrivals_.end() && it->first <= clock_.elapsed() + 1e-9) {
            std::string& b = it->second;
            size_t k = std::min(size - n, b.size());
            b.copy(buffer + n, k);
            n += k;
            b.erase(0, k);
            if (b.empty()) it = arrivals_.erase(it);
        }
        return n;
    }
    uint32_t getcommerror(int, CommStatus* status) override {
        if (status) *status = CommStatus{};
        return 0;
    }
    bool closecomm(int ref) override {
        if (ref == ref_) ref_ = -1;
        ++closes;
        return true;
    }
    bool waitcomm(int ref, std::chrono::milliseconds timeout) override {
        double now = clock_.elapsed(), limit = now + timeout.count() / 1000.0;
        if (ref != ref_) {
            clock_.advance(limit - now);
            return false;
        }
        if (!arrivals_.empty() && arrivals_.begin()->first <= limit) {
            if (arrivals_.begin()->first > now) clock_.advance(arrivals_.begin()->first - now);
            return true;
        }
        clock_.advance(limit - now);
        return false;
    }

  private:
    ManualClock& clock_;
    std::multimap<double, std::string> arrivals_;
    int ref_ = -1;
};

using FakeView = wb::testing::FakeView;

// Bytes from hex pairs separated by blanks: "02 29 30".
inline std::string hex(const std::string& text) {
    std::istringstream in(text);
    std::string out, pair;
    while (in >> pair) out += static_cast<char>(std::stoi(pair, nullptr, 16));
    return out;
}

// A frame of the default layout "002,005,005": STX, 'A', the status character at
// position 3, "AA", then the 5-character weight field.
inline std::string defaultFrame(const std::string& field, char status = 'A') {
    return std::string("\x02") + "A" + status + "AA" + field;
}

}  // namespace wb::scale::testing
