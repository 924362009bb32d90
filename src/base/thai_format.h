// The formatting functions of tickets and vouchers: amounts in Thai words, money rounding,
// quarter-baht rounding, leading zeros, Thai month names, Buddhist-era dates, month bounds.
// Texts returned are code page 874 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace wb::thai {

// The amount in Thai words, in parentheses: "(ยี่สิบเอ็ดบาทห้าสิบสตางค์)"; "" for 0.
// The sign is ignored. Amounts of a billion and more do not fit and lose their top digits.
std::string baht(double amount);
// Money rounding. halfUp is the setting Decimal (CDECCOR) = "Y": halves go up, and a
// fraction of 0.499999 or more counts as a half; otherwise an exact half goes down.
double xround(double number, int decimals, bool halfUp);
// Fraction to the nearest quarter; negatives unchanged.
double stang(double amount);
// Whole part with leading zeros, cut to the rightmost `width` characters.
std::string zero(double number, int width);
// Thai name of month 1..12; "" otherwise.
std::string monthName(int month);
// "วันที่  05  ธันวาคม  พ.ศ.2569"
std::string bcYear(int32_t day);
// First and last day of the date's month; the empty date stays empty.
int32_t firstDay(int32_t day);
int32_t lastDay(int32_t day);

}  // namespace wb::thai
