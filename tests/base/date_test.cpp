/*
 * Checks the calendar's day numbers. It covers conversion from year, month and day and back,
 * impossible days as kEmpty, the dd/mm/yyyy text form with two-digit years, and the
 * eight-character stored form. It also covers the part accessors and weekday on real and empty
 * days, and the shape of the clock's readings.
 */
#include "base/date.h"

#include <gtest/gtest.h>

#include <cctype>

namespace date = wb::date;

TEST(Date, DayNumbersFollowTheCalendarDayByDay) {
    // Anchors the numbering: 1 January 2000 is day 2451545.
    EXPECT_EQ(date::fromYmd(2000, 1, 1), 2451545);
    // Every day from 1899 to 2101 converts back and is one more than the day before.
    int32_t prev = date::fromYmd(1898, 12, 31);
    for (int y = 1899; y <= 2101; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                int32_t n = date::fromYmd(y, m, d);
                // Day numbers such as 31/2 are skipped, so each valid day must be exactly one more
                // than the previous valid one.
                if (n == date::kEmpty) continue;
                ASSERT_EQ(n, prev + 1) << d << "/" << m << "/" << y;
                int yy, mm, dd;
                date::toYmd(n, yy, mm, dd);
                ASSERT_TRUE(yy == y && mm == m && dd == d) << d << "/" << m << "/" << y;
                prev = n;
            }
    // Confirms that the loop reached the last valid day and none was skipped at its end.
    EXPECT_EQ(prev, date::fromYmd(2101, 12, 31));
}

TEST(Date, ImpossibleDaysAreEmpty) {
    struct Case {
        int y, m, d;
        bool valid;
    } cases[] = {
        {1900, 2, 29, false}, {2000, 2, 29, true},  {2024, 2, 29, true},  {2023, 2, 29, false},
        {2100, 2, 29, false}, {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false},
        {2024, 0, 1, false},  {2024, 1, 0, false},  {0, 1, 1, false},     {9999, 12, 31, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.d) + "/" + std::to_string(c.m) + "/" + std::to_string(c.y));
        EXPECT_EQ(date::fromYmd(c.y, c.m, c.d) != date::kEmpty, c.valid);
    }
}

// Two-digit years split at 70: "69" reads as 2069 and "70" as 1970. One-digit or blank-padded
// parts are accepted. Any impossible or malformed text gives the blank form "  /  /    ".
TEST(Date, TextFormsReadAndWrite) {
    struct Case {
        const char* text;
        const char* dtoc;  // what ctod(text) shows; blanks for the empty date
    } cases[] = {
        {"29/02/2024", "29/02/2024"}, {"29/02/24", "29/02/2024"},   {"01/01/69", "01/01/2069"},
        {"01/01/70", "01/01/1970"},   {"31/12/99", "31/12/1999"},   {"01/01/00", "01/01/2000"},
        {"5/1/2024", "05/01/2024"},   {" 5/ 1/2024", "05/01/2024"}, {"29/02/1900", "  /  /    "},
        {"31/04/2024", "  /  /    "}, {"00/01/2024", "  /  /    "}, {"  /  /    ", "  /  /    "},
        {"", "  /  /    "},           {"garbage", "  /  /    "},    {"1a/01/2024", "  /  /    "},
        {"01/01", "  /  /    "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(date::dtoc(date::ctod(c.text)), c.dtoc);
    }
}

TEST(Date, StoredFormIsEightDigitsOrEightBlanks) {
    int32_t leap = date::fromYmd(2024, 2, 29);
    // The stored form is yyyymmdd with the year padded to four digits, so year 987 gives
    // "09870605".
    EXPECT_EQ(date::dtos(leap), "20240229");
    EXPECT_EQ(date::stod("20240229"), leap);
    EXPECT_EQ(date::dtos(date::kEmpty), "        ");
    EXPECT_EQ(date::dtos(date::fromYmd(987, 6, 5)), "09870605");
    // Blanks, a wrong length, an impossible day, letters or a leading blank each give kEmpty.
    for (const char* bad :
         {"        ", "", "2024022", "202402290", "20230229", "2024ab01", "20241301", " 2024022"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(date::stod(bad), date::kEmpty);
    }
}

TEST(Date, PartsAndWeekday) {
    int32_t d = date::fromYmd(2026, 12, 5);
    EXPECT_EQ(date::year(d), 2026);
    EXPECT_EQ(date::month(d), 12);
    EXPECT_EQ(date::day(d), 5);
    // Weekdays run from 1 for Sunday to 7 for Saturday.
    EXPECT_EQ(date::dow(date::fromYmd(2000, 1, 1)), 7);   // Saturday
    EXPECT_EQ(date::dow(date::fromYmd(2024, 1, 1)), 2);   // Monday
    EXPECT_EQ(date::dow(date::fromYmd(2024, 3, 31)), 1);  // Sunday
    // Every part of the empty day, including the weekday, is 0.
    EXPECT_EQ(date::year(date::kEmpty), 0);
    EXPECT_EQ(date::month(date::kEmpty), 0);
    EXPECT_EQ(date::day(date::kEmpty), 0);
    EXPECT_EQ(date::dow(date::kEmpty), 0);
}

TEST(Date, ClockGivesARealDayAndAnEightCharacterTime) {
    int32_t t = date::today();
    EXPECT_NE(t, date::kEmpty);
    // Today must survive a trip through the text form.
    EXPECT_EQ(date::ctod(date::dtoc(t)), t);
    std::string time = date::timeOfDay();
    ASSERT_EQ(time.size(), 8u);
    EXPECT_EQ(time[2], ':');
    EXPECT_EQ(time[5], ':');
    // Only the shape is checked: two digits in each of the three places, hours at most 23 and
    // minutes at most 59.
    for (int i : {0, 1, 3, 4, 6, 7}) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(time[i])));
    EXPECT_LE(std::stoi(time.substr(0, 2)), 23);
    EXPECT_LE(std::stoi(time.substr(3, 2)), 59);
}
