/*
 * Money texts are built by formatting the absolute amount with numfmt::str to two decimals,
 * splitting off the whole and satang digits, and reading them with readBaht and readGroup from
 * UTF-8 word tables before one T() conversion. Rounding helpers hand off to numfmt::round; stang
 * rounds to nine decimals and then snaps the fraction to quarters. Date helpers go through
 * date::toYmd and fromYmd and pass the empty date through.
 */
#include "base/thai_format.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "base/cp874.h"
#include "base/date.h"
#include "base/numfmt.h"

namespace wb::thai {
namespace {

// Words are put together in UTF-8 and turned into code page 874 once at the end.
constexpr std::string_view kDigit[] = {"",   "หนึ่ง", "สอง", "สาม", "สี่",
                                       "ห้า", "หก",  "เจ็ด", "แปด", "เก้า"};
// Indexed by a digit's place within a group of six; readGroup looks up only places 2 to 5 here.
constexpr std::string_view kPlace[] = {"", "สิบ", "ร้อย", "พัน", "หมื่น", "แสน"};

// Up to six digits in words. A units digit 1 reads "เอ็ด" only after a non-zero tens digit.
std::string readGroup(std::string_view digits) {
    // place counts from the right end; "101" reads the hundreds digit with kPlace[2], then a plain
    // units word because its tens digit is '0'.
    std::string out;
    size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        int d = digits[i] - '0';
        size_t place = n - 1 - i;
        // Zeros and non-digits are skipped, so "000000" reads as "".
        if (d <= 0 || d > 9) continue;
        if (place == 1) {
            out += d == 2 ? "ยี่สิบ" : d == 1 ? "สิบ" : std::string(kDigit[d]) + "สิบ";
        } else if (place == 0) {
            // Only the tens digit is checked, so "21" takes the special units word and "201" does
            // not.
            bool tens = n >= 2 && digits[n - 2] > '0' && digits[n - 2] <= '9';
            out += d == 1 && tens ? std::string("เอ็ด") : std::string(kDigit[d]);
        } else {
            out += kDigit[d];
            out += kPlace[place];
        }
    }
    return out;
}

// Whole baht in words: groups of six digits joined by "ล้าน".
std::string readBaht(std::string_view digits) {
    std::string out;
    // The leading group takes the remainder: seven digits give a one-digit group, then the
    // millions word and a six-digit group that reads "" when all zeros.
    size_t first = digits.size() % 6;
    if (first == 0) first = 6;
    out += readGroup(digits.substr(0, first));
    for (size_t i = first; i < digits.size(); i += 6) {
        out += "ล้าน";
        out += readGroup(digits.substr(i, 6));
    }
    return out;
}

bool nonZero(std::string_view digits) {
    return digits.find_first_not_of('0') != digits.npos;
}

constexpr std::string_view kMonth[] = {"มกราคม",  "กุมภาพันธ์", "มีนาคม",    "เมษายน",
                                       "พฤษภาคม", "มิถุนายน",  "กรกฎาคม",  "สิงหาคม",
                                       "กันยายน",  "ตุลาคม",   "พฤศจิกายน", "ธันวาคม"};

}  // namespace

std::string baht(double amount) {
    if (!std::isfinite(amount)) return "";
    // Width 40 holds every double this side of 1e37 with two decimals.
    std::string s = numfmt::str(std::fabs(amount), 40, 2);
    // Stars mean the amount did not fit the width.
    if (s[0] == '*') return "";
    size_t b = s.find_first_not_of(' ');
    // From "    21.50" this gives whole "21" and satang "50"; a whole part "0" counts as no baht.
    std::string_view whole = std::string_view(s).substr(b, s.size() - 3 - b);
    std::string_view satang = std::string_view(s).substr(s.size() - 2);
    bool hasBaht = nonZero(whole);
    bool hasSatang = nonZero(satang);
    if (!hasBaht && !hasSatang) return "";  // "(" alone would be a broken text
    std::string out = "(";
    if (hasBaht) out += readBaht(whole) + "บาท";
    if (hasSatang)
        out += readGroup(satang) + "สตางค์)";
    else
        out += "ถ้วน)";
    return T(out);
}

double xround(double number, int decimals, bool halfUp) {
    // halfUp chooses UpLoose, otherwise Down.
    return numfmt::round(number, decimals, halfUp ? numfmt::Half::UpLoose : numfmt::Half::Down);
}

double stang(double amount) {
    // NaN fails amount > 0, so NaN, zero and negatives come back unchanged.
    if (!(amount > 0) || !std::isfinite(amount)) return amount;
    // Boundaries are exact in binary; rounding first puts 10.125 computed a hair high on it.
    double a = numfmt::round(amount, 9);
    double whole = std::floor(a);
    double f = a - whole;
    if (f == 0) return a;
    // Each boundary rounds down: 0.125 gives 0 and 0.126 gives 0.25; 10.9 has a fraction above
    // 0.875 and becomes 11.
    double q = f <= 0.125 ? 0 : f <= 0.375 ? 0.25 : f <= 0.625 ? 0.5 : f <= 0.875 ? 0.75 : 1;
    return whole + q;
}

std::string zero(double number, int width) {
    if (width < 1) return "";
    if (!std::isfinite(number)) return std::string(static_cast<size_t>(width), '*');
    // Truncates toward zero and formats the absolute value; 400 bytes holds %.0f of any finite
    // double.
    double w = std::trunc(number);
    bool negative = w < 0;
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(w));
    std::string digits = buf;
    // -45 with width 4 leaves room 3, giving "-045"; width 1 with a negative number leaves room 0
    // and gives "-" alone.
    size_t room = static_cast<size_t>(width) - (negative ? 1 : 0);
    if (digits.size() > room)
        digits.erase(0, digits.size() - room);
    else
        digits.insert(0, room - digits.size(), '0');
    return negative ? "-" + digits : digits;
}

std::string monthName(int month) {
    if (month < 1 || month > 12) return "";
    return T(kMonth[month - 1]);
}

std::string bcYear(int32_t day) {
    if (day == date::kEmpty) return "";
    int y, m, d;
    date::toYmd(day, y, m, d);
    char dd[8], yy[16];
    std::snprintf(dd, sizeof dd, "%02d", d);
    // Adding 543 gives the Buddhist-era year: 2026 becomes 2569.
    std::snprintf(yy, sizeof yy, "%04d", y + 543);
    return T("วันที่  ") + dd + "  " + monthName(m) + T("  พ.ศ.") + yy;
}

int32_t firstDay(int32_t day) {
    if (day == date::kEmpty) return date::kEmpty;
    int y, m, d;
    date::toYmd(day, y, m, d);
    return date::fromYmd(y, m, 1);
}

int32_t lastDay(int32_t day) {
    if (day == date::kEmpty) return date::kEmpty;
    int y, m, d;
    date::toYmd(day, y, m, d);
    // The day before the first of the next month; December rolls over to January of the next year.
    int32_t next = m == 12 ? date::fromYmd(y + 1, 1, 1) : date::fromYmd(y, m + 1, 1);
    // 31/12/9999 has no following month in range.
    return next == date::kEmpty ? date::fromYmd(y, m, 31) : next - 1;
}

}  // namespace wb::thai
