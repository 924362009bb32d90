// The formatting functions of tickets and vouchers: amounts in Thai words, money rounding,
// quarter-baht rounding, leading zeros, Thai month names, Buddhist-era dates, month bounds.
// Texts returned are code page 874 bytes.
#pragma once

#include <cstdint>
#include <string>

namespace wb::thai {

// The amount in Thai words, in parentheses: "(ยี่สิบเอ็ดบาทห้าสิบสตางค์)"; "" for an amount
// that rounds to 0.00, and for infinite or NaN amounts. The sign is ignored. The amount is
// first rounded to satang (halves away from zero). Millions repeat as Thai counts them, so
// a billion reads "(หนึ่งพันล้านบาทถ้วน)" rather than losing its top digits.
std::string baht(double amount);
// Money rounding. halfUp is the setting Decimal (CDECCOR) = "Y": halves go up, and a
// fraction of 0.499999 or more counts as a half; otherwise an exact half goes down. A value
// stored a hair off an exact half (2.345, 1.005) counts as that half in both modes.
double xround(double number, int decimals, bool halfUp);
// Fraction to the nearest quarter (0.125 -> 0, 0.375 -> 0.25, 0.625 -> 0.50, 0.875 -> 0.75,
// above 0.875 -> the next whole number); negatives unchanged.
double stang(double amount);
// Whole part with leading zeros, cut to the rightmost `width` characters ("007" for 7 and 3,
// "345" for 12345 and 3). A negative number keeps its '-' in front of width - 1 digits.
// "" for width < 1.
std::string zero(double number, int width);
// Thai name of month 1..12; "" otherwise.
std::string monthName(int month);
// "วันที่  05  ธันวาคม  พ.ศ.2569"; "" for the empty date.
std::string bcYear(int32_t day);
// First and last day of the date's month; the empty date stays empty.
int32_t firstDay(int32_t day);
int32_t lastDay(int32_t day);

}  // namespace wb::thai
