// Dates as day numbers. 0 is the empty date; any other value is the Julian day number
// (2451545 = 01/01/2000). The program's format is "dd/mm/yyyy"; two-digit years are read
// in the hundred years starting at 1970 (70-99 -> 19xx, 00-69 -> 20xx).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace wb::date {

constexpr int32_t kEmpty = 0;
// The first and last days that have a dd/mm/yyyy form: 01/01/0001 and 31/12/9999.
constexpr int32_t kFirstDay = 1721426;
constexpr int32_t kLastDay = 5373484;

// Day number of a calendar day; 0 when the day does not exist (31/02, month 13, year 0).
int32_t fromYmd(int year, int month, int day);
// Calendar parts of a day number. REQUIRES: d != kEmpty.
void toYmd(int32_t d, int& year, int& month, int& day);
int year(int32_t d);   // 0 for the empty date
int month(int32_t d);  // 0 for the empty date
int day(int32_t d);    // 0 for the empty date
// 1 = Sunday ... 7 = Saturday; 0 for the empty date.
int dow(int32_t d);

// "dd/mm/yyyy"; "  /  /    " for the empty date.
std::string dtoc(int32_t d);
// Reads "dd/mm/yyyy" or "dd/mm/yy"; blanks or an impossible day give the empty date.
int32_t ctod(std::string_view text);
// Eight digits yyyymmdd; eight blanks for the empty date.
std::string dtos(int32_t d);
// Reads eight digits yyyymmdd (the stored form of a date field); blanks or garbage give
// the empty date.
int32_t stod(std::string_view text);

// Today by the machine's local clock, and the time of day as "hh:mm:ss".
int32_t today();
std::string timeOfDay();

}  // namespace wb::date
