/*
 * Converts between calendar days and Julian day numbers, with 0 reserved as the empty date, and
 * formats and reads the two text forms. fromYmd rejects days that do not exist and returns kEmpty
 * for them, so ctod and stod only check the syntax and leave the calendar check to it. Every
 * reader of a date tests for kEmpty before calling toYmd.
 */
#include "base/date.h"

#include <cstdio>
#include <ctime>

namespace wb::date {
namespace {

bool leap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysIn(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // For example, 29/02 is allowed in 2000 and 2024 but not in 1900.
    return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

// Digits of a date part, blanks around allowed; -1 when there are none or other characters.
int part(std::string_view s, int& digits) {
    size_t b = s.find_first_not_of(' ');
    size_t e = s.find_last_not_of(' ');
    digits = 0;
    if (b == std::string_view::npos) return -1;
    int v = 0;
    for (size_t i = b; i <= e; ++i) {
        if (s[i] < '0' || s[i] > '9' || digits >= 4) return -1;
        v = v * 10 + (s[i] - '0');
        ++digits;
    }
    return v;
}

}  // namespace

int32_t fromYmd(int y, int m, int d) {
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1 || d > daysIn(y, m)) return kEmpty;
    // Gregorian calendar to Julian day number (Fliegel and Van Flandern).
    int a = (14 - m) / 12;
    int yy = y + 4800 - a;
    int mm = m + 12 * a - 3;
    return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

void toYmd(int32_t jd, int& y, int& m, int& d) {
    // 64-bit arithmetic keeps products such as 4 * a from overflowing for day numbers near the
    // int32 limit, since toYmd accepts any value.
    int64_t a = static_cast<int64_t>(jd) + 32044;
    int64_t b = (4 * a + 3) / 146097;
    int64_t c = a - 146097 * b / 4;
    int64_t dd = (4 * c + 3) / 1461;
    int64_t e = c - 1461 * dd / 4;
    int64_t mm = (5 * e + 2) / 153;
    d = static_cast<int>(e - (153 * mm + 2) / 5 + 1);
    m = static_cast<int>(mm + 3 - 12 * (mm / 10));
    y = static_cast<int>(100 * b + dd - 4800 + mm / 10);
}

int year(int32_t d) {
    if (d == kEmpty) return 0;
    int y, m, dd;
    toYmd(d, y, m, dd);
    return y;
}

int month(int32_t d) {
    if (d == kEmpty) return 0;
    int y, m, dd;
    toYmd(d, y, m, dd);
    return m;
}

int day(int32_t d) {
    if (d == kEmpty) return 0;
    int y, m, dd;
    toYmd(d, y, m, dd);
    return dd;
}

int dow(int32_t d) {
    if (d == kEmpty) return 0;
    // Day number 0 fell on a Monday.
    int r = static_cast<int>((static_cast<int64_t>(d) + 1) % 7);
    // C++ % keeps the sign of a negative day number, and this step brings the result back into
    // 0-6.
    if (r < 0) r += 7;
    return r + 1;
}

std::string dtoc(int32_t d) {
    if (d == kEmpty) return "  /  /    ";
    int y, m, dd;
    toYmd(d, y, m, dd);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", dd, m, y);
    return buf;
}

int32_t ctod(std::string_view text) {
    size_t s1 = text.find('/');
    if (s1 == std::string_view::npos) return kEmpty;
    size_t s2 = text.find('/', s1 + 1);
    if (s2 == std::string_view::npos) return kEmpty;
    int nd, nm, ny;
    int d = part(text.substr(0, s1), nd);
    int m = part(text.substr(s1 + 1, s2 - s1 - 1), nm);
    int y = part(text.substr(s2 + 1), ny);
    if (d < 0 || m < 0 || y < 0) return kEmpty;
    // The number of digits decides the century, not the value. "24" gives 2024, "75" gives 1975, a
    // one-digit "5" gives 2005, and the three-digit "024" stays year 24.
    if (ny <= 2) y += y >= 70 ? 1900 : 2000;
    return fromYmd(y, m, d);
}

std::string dtos(int32_t d) {
    if (d == kEmpty) return "        ";
    int y, m, dd;
    toYmd(d, y, m, dd);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, dd);
    return buf;
}

int32_t stod(std::string_view text) {
    // Blanks fail the digit test, so the eight blanks that dtos writes for the empty date come
    // back as kEmpty. "20230229" passes the digit test and is rejected by fromYmd.
    if (text.size() != 8) return kEmpty;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (text[i] < '0' || text[i] > '9') return kEmpty;
        v[i] = text[i] - '0';
    }
    int y = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    return fromYmd(y, v[4] * 10 + v[5], v[6] * 10 + v[7]);
}

int32_t today() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    // localtime_r is the POSIX thread-safe form: it fills the caller's tm instead of a shared
    // buffer.
    localtime_r(&t, &tm);
    return fromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

std::string timeOfDay() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

}  // namespace wb::date
