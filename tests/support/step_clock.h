// StepClock: a manual clock (it never sleeps) that runs `then` once, at the n-th pause from
// now: another station letting go of a lock while a routine waits for it.
#pragma once

#include <chrono>
#include <functional>
#include <utility>

#include "storage/clock.h"

namespace wb::testing {

class StepClock : public ManualClock {
  public:
    void after(long n, std::function<void()> then) {
        at_ = pauses() + n;
        then_ = std::move(then);
    }
    void pause(std::chrono::milliseconds ms) override {
        ManualClock::pause(ms);
        if (then_ && pauses() >= at_) std::exchange(then_, nullptr)();
    }

  private:
    long at_ = 0;
    std::function<void()> then_;
};

}  // namespace wb::testing
