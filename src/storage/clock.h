// Clock: the time the table-access routines wait by, and the wall clock of link keys.
//
// elapsed() is a steady count of seconds from an arbitrary start: it never goes back and
// keeps counting across midnight and clock changes, so a time limit measured with it holds
// whatever the wall clock does. pause() lets a little time pass between two tries of a busy
// table or record, so that a waiting station does not spin on the file server. wallTime()
// is today's day number and the hundredths of a second since midnight, read together.
//
// SteadyClock is the real one (std::chrono::steady_clock, nanosleep, the local wall clock).
// ManualClock moves only when told to or when paused, for tests that must not sleep.
// Thread rule: one thread uses a Clock at a time.
#pragma once

#include <chrono>
#include <cstdint>

namespace wb {

struct WallTime {
    int32_t day = 0;       // day number (base/date.h)
    int centiseconds = 0;  // since midnight, 0 .. 8639999
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual double elapsed() = 0;
    virtual void pause(std::chrono::milliseconds ms) = 0;
    virtual WallTime wallTime() = 0;
};

class SteadyClock : public Clock {
  public:
    double elapsed() override;
    void pause(std::chrono::milliseconds ms) override;
    WallTime wallTime() override;
};

// The program's clock.
Clock& steadyClock();

class ManualClock : public Clock {
  public:
    double elapsed() override { return seconds_; }
    // A pause moves the clock on by its length; nothing sleeps.
    void pause(std::chrono::milliseconds ms) override {
        seconds_ += static_cast<double>(ms.count()) / 1000.0;
        wall_.centiseconds += static_cast<int>(ms.count() / 10);
        ++pauses_;
    }
    WallTime wallTime() override { return wall_; }

    void advance(double seconds) { seconds_ += seconds; }
    void setWallTime(WallTime t) { wall_ = t; }
    long pauses() const { return pauses_; }

  private:
    double seconds_ = 0;
    WallTime wall_;
    long pauses_ = 0;
};

}  // namespace wb
