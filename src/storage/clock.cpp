/*
 * SteadyClock takes seconds from std::chrono::steady_clock and sleeps with nanosleep. Its wall
 * time comes from one CLOCK_REALTIME reading turned into local time, so the day and the hundredths
 * describe the same instant. steadyClock() hands out one static instance.
 */
#include "storage/clock.h"

#include <time.h>

#include <cerrno>

#include "base/date.h"

namespace wb {

double SteadyClock::elapsed() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::pause(std::chrono::milliseconds ms) {
    if (ms.count() <= 0) return;
    timespec left{static_cast<time_t>(ms.count() / 1000),
                  static_cast<long>(ms.count() % 1000) * 1000000L};
    // nanosleep stores what is left of the pause in left, so after a signal interrupts it the loop
    // sleeps only the rest.
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

WallTime SteadyClock::wallTime() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    ::localtime_r(&now.tv_sec, &local);
    WallTime t;
    t.day = date::fromYmd(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    int seconds = local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    if (seconds > 86399) seconds = 86399;  // a leap second stays within the day
    t.centiseconds = seconds * 100 + static_cast<int>(now.tv_nsec / 10000000L);
    return t;
}

Clock& steadyClock() {
    static SteadyClock clock;
    return clock;
}

}  // namespace wb
