// INDENT(): the 15-character link key that ties the lines of a payment, receipt or
// production record to their document (INDENT) and names each line (RECORD).
//
// A key is the moment it was made: the date as eight digits (year, month, day), the whole
// seconds since midnight as five digits and the hundredths as two, so keys sort in time.
// A key is handed out only when no line of the open detail table already carries it as its
// document key and this workstation has not handed it out before in this run; otherwise
// the maker waits a hundredth and builds a new one. The second test matters when lines are
// stored in a tight loop (the selection of open tickets): without it several lines of one
// document would get the same RECORD within one hundredth of a second.
//
// The routine is pure apart from what it is given. The work-area layer calls it as
//   keys.indent([] { return LinkKeyClock{date::dtos(date::today()), <hundredths since
//                midnight>}; },
//               [&](const std::string& k) { <seek k in the DETAIL area (its index is
//                INDENT+RECORD); found?> },
//               [] { <busy-wait or sleep 0.01 s> });
// and then makes the WDATA area current again. One LinkKeys lives for the program's run.
#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>

namespace wb {

// The moment a key is made from: today as DTOS (eight digits) and the time of day in
// hundredths of a second, 0 .. 8639999.
struct LinkKeyClock {
    std::string dtos;
    int centiseconds = 0;
};

// The key of one moment. Throws Error (EG_ARG) when `dtos` is not eight digits or the time
// lies outside one day.
std::string linkKey(std::string_view dtos, int centiseconds);

class LinkKeys {
  public:
    using Now = std::function<LinkKeyClock()>;
    using Taken = std::function<bool(const std::string& key)>;
    using Pause = std::function<void()>;

    // A key neither `taken` nor handed out before by this object.
    // REQUIRES: `pause` lets the clock behind `now` move on.
    std::string indent(const Now& now, const Taken& taken, const Pause& pause);

  private:
    std::string day_;               // the day of the keys in issued_
    std::set<std::string> issued_;  // keys handed out today
};

}  // namespace wb
