// The seal of a weighing record: a check value over its weighing facts, so that a record
// changed outside the program (with a table editor, say) is noticed when it is shown.
//
// chkbyte(value, type) sums the byte values of a value's text: "C" the text as it is, "N"
// the number right-aligned in the value's own width and decimals (a field's declared ones,
// as the table gives them), "D" the date as dd/mm/yyyy (the empty date as "  /  /    ").
//
// Seal::verify(create, active) works on the current record of the area WDATA and sets the
// program-wide values NCHKSUM, NRANDNO, NCHKKEY and LVERIFY:
//   - LVERIFY := true; with active false nothing else is computed or changed;
//   - NCHKSUM := the chkbyte sum of STAT, TRUCK, TICKET, DAYIN, TMIN, WIN, DAYOUT, TMOUT,
//     WOUT (texts with their trailing blanks), modulo 63715;
//   - creating: NRANDNO := a draw of the generator plus the whole seconds since midnight,
//     NCHKKEY := NCHKSUM + NRANDNO modulo 81 + 40617; the result is true;
//   - checking: LVERIFY is false when NCHKSUM differs from DATA1 or when NCHKKEY (computed
//     as above from the stored DATA2) differs from DATA3.
// A record never sealed (all three zero) always fails, since the key is never zero.
//
// Seal::make() seals the current WDATA record: locks it with rec_lock(0) (waits until
// granted), computes the seal from the record as read under the lock, writes DATA1..DATA3,
// commits and releases every lock. False, with nothing written, when the lock is refused.
//
// Random is the program's pseudo-random generator: a seed that starts at the seconds since
// midnight; each draw takes x := (seed * seconds) modulo (range + 1), sets the seed to
// x + seconds and returns the whole part of x (seconds since midnight with hundredths, read
// from the Clock at each draw, so tests drive it with a ManualClock).
// Errors: EG_NOALIAS when no area is open as WDATA; the table layer's errors otherwise.
// Thread rule: the user-interface thread only.
#pragma once

#include <string_view>

#include "base/value.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"

namespace wb {

double chkbyte(const Value& value, std::string_view type);

class Random {
  public:
    explicit Random(Clock& clock = steadyClock(), double range = 65535);
    double draw();
    // The program's generator.
    static Random& program();

  private:
    double seconds();
    Clock& clock_;
    double range_;
    double seed_;
};

class Seal {
  public:
    static constexpr double kSumModulus = 63715;
    static constexpr double kKeyModulus = 81;
    static constexpr double kKeyOffset = 40617;

    explicit Seal(Workspace& ws, Random& random = Random::program(), Clock& clock = steadyClock());

    bool verify(bool create, bool active);
    bool make(TableAccess& access);

  private:
    WorkArea& wdata();
    Workspace& ws_;
    Random& random_;
    Clock& clock_;
};

}  // namespace wb
