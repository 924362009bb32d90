/*
 * Builds link keys as DTOS plus seven zero-padded digits of the time. LinkKeys::indent() retries
 * with pause() until a key is neither issued today by this object nor reported taken.
 */
#include "storage/indent.h"

#include "base/error.h"

namespace wb {
namespace {

constexpr int kDayCentiseconds = 24 * 60 * 60 * 100;

// Writes the lowest `count` digits of value, padded on the left with '0'.
void putDigits(std::string& out, int value, int count) {
    std::string d(count, '0');
    for (int i = count - 1; i >= 0; --i, value /= 10) d[i] = char('0' + value % 10);
    out += d;
}

}  // namespace

std::string linkKey(std::string_view dtos, int centiseconds) {
    bool digits = dtos.size() == 8;
    for (char c : dtos) digits = digits && c >= '0' && c <= '9';
    if (!digits)
        raise(EG_ARG, "DBFNTX", 1, "link key needs a date of eight digits", "INDENT",
              {Value::text(dtos)});
    if (centiseconds < 0 || centiseconds >= kDayCentiseconds)
        raise(EG_ARG, "DBFNTX", 2, "link key needs a time within one day", "INDENT",
              {Value::number(centiseconds)});
    std::string key(dtos);
    // For 4523456 hundredths this appends "45234" and then "56", so 8 + 5 + 2 gives 15 characters.
    putDigits(key, centiseconds / 100, 5);
    putDigits(key, centiseconds % 100, 2);
    return key;
}

std::string LinkKeys::indent(const Now& now, const Taken& taken, const Pause& pause) {
    for (;;) {
        LinkKeyClock t = now();
        std::string key = linkKey(t.dtos, t.centiseconds);
        // A new day empties issued_, since a key carries its day and one from an earlier day
        // cannot come up again.
        if (t.dtos != day_) {
            issued_.clear();
            day_ = t.dtos;
        }
        // issued_ is checked first, so taken() is not called for a key already handed out.
        if (!issued_.count(key) && !taken(key)) {
            issued_.insert(key);
            return key;
        }
        pause();
    }
}

}  // namespace wb
