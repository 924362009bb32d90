/*
 * Tests Thai-specific formatting. baht spells an amount in Thai words inside parentheses, xround
 * rounds with half-up or half-down, and stang rounds a fraction to quarters. zero pads with
 * leading zeros, monthName and bcYear give month names and Buddhist-era dates, and firstDay and
 * lastDay bound a month. Results are code page 874 bytes, so expectations are compared through
 * cp874::toUtf8 or built with T.
 */
#include "base/thai_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>

#include "base/cp874.h"
#include "base/date.h"

namespace thai = wb::thai;
using wb::T;

TEST(Baht, AmountsInThaiWords) {
    struct Case {
        double amount;
        const char* words;  // UTF-8; the result is code page 874
    } cases[] = {
        {21.50, "(ยี่สิบเอ็ดบาทห้าสิบสตางค์)"},
        {11000000, "(สิบเอ็ดล้านบาทถ้วน)"},
        {0.25, "(ยี่สิบห้าสตางค์)"},
        {-5, "(ห้าบาทถ้วน)"},
        {0, ""},
        {1, "(หนึ่งบาทถ้วน)"},
        {21, "(ยี่สิบเอ็ดบาทถ้วน)"},
        {20, "(ยี่สิบบาทถ้วน)"},
        {101, "(หนึ่งร้อยหนึ่งบาทถ้วน)"},
        {111, "(หนึ่งร้อยสิบเอ็ดบาทถ้วน)"},
        {1000001, "(หนึ่งล้านหนึ่งบาทถ้วน)"},
        {10.01, "(สิบบาทหนึ่งสตางค์)"},
        {10.11, "(สิบบาทสิบเอ็ดสตางค์)"},
        {0.01, "(หนึ่งสตางค์)"},
        {0.005, "(หนึ่งสตางค์)"},  // rounded to satang, half away from zero
        {2.675, "(สองบาทหกสิบแปดสตางค์)"},
        {10000000, "(สิบล้านบาทถ้วน)"},
        {101000000, "(หนึ่งร้อยหนึ่งล้านบาทถ้วน)"},
        {121000000, "(หนึ่งร้อยยี่สิบเอ็ดล้านบาทถ้วน)"},
        {1234567.89, "(หนึ่งล้านสองแสนสามหมื่นสี่พันห้าร้อยหกสิบเจ็ดบาทแปดสิบเก้าสตางค์)"},
        {999999999.99, "(เก้าร้อยเก้าสิบเก้าล้านเก้าแสนเก้าหมื่นเก้าพันเก้าร้อยเก้าสิบเก้าบาทเก้าสิบเก้าสตางค์)"},
        // Past nine digits the millions repeat instead of the top digits falling off.
        {1000000000, "(หนึ่งพันล้านบาทถ้วน)"},
        {1000000000000.0, "(หนึ่งล้านล้านบาทถ้วน)"},
        // Rounds to nothing: empty, not a lone "(".
        {0.001, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amount);
        EXPECT_EQ(wb::cp874::toUtf8(thai::baht(c.amount)), c.words);
    }
    // Compares the raw code page 874 bytes against T applied to the UTF-8 literal, checking the
    // byte form directly rather than after converting back.
    EXPECT_EQ(thai::baht(21.50), T("(ยี่สิบเอ็ดบาทห้าสิบสตางค์)"));  // bytes, not UTF-8
    // NaN has no words and gives the empty string.
    EXPECT_EQ(thai::baht(std::nan("")), "");
}

// The third argument selects half-up when true and half-down when false. Values just under a half,
// such as 0.124999991 or 0.00499999999, still count as halves under half-up. A value with no room
// left for decimals, such as 1e17, comes back unchanged.
TEST(Xround, BothModesNearRepresentationLimits) {
    struct Case {
        double v;
        int decimals;
        double halfUp, halfDown;  // Decimal "Y" and otherwise
    } cases[] = {
        {0.125, 2, 0.13, 0.12},
        {-2.345, 2, -2.35, -2.34},  // stored a hair beyond the half
        {2.345, 2, 2.35, 2.34},
        {2.675, 2, 2.68, 2.67},  // stored a hair below the half
        {1.005, 2, 1.01, 1.00},
        {0.7 * 0.5, 1, 0.4, 0.3},  // a half reached by computing
        {2.3451, 2, 2.35, 2.35},
        {2.3449, 2, 2.34, 2.34},
        {0.1249999, 2, 0.12, 0.12},    // fraction .49999: below the loose half
        {0.124999991, 2, 0.13, 0.12},  // fraction .4999991: counts as a half
        {2.5, 0, 3, 2},
        {-2.5, 0, -3, -2},
        {1000000000000.125, 2, 1000000000000.13, 1000000000000.12},
        {123456789012.345, 2, 123456789012.35, 123456789012.34},
        {999999999999.995, 2, 1000000000000, 999999999999.99},
        {1000000000000.0, 2, 1000000000000.0, 1000000000000.0},
        {1e-10, 2, 0, 0},
        {0.00499999999, 2, 0.01, 0},
        {1e17, 2, 1e17, 1e17},  // no room for decimals: unchanged
        {1234.5678, 3, 1234.568, 1234.568},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.v << " to " << c.decimals);
        EXPECT_EQ(thai::xround(c.v, c.decimals, true), c.halfUp);
        EXPECT_EQ(thai::xround(c.v, c.decimals, false), c.halfDown);
    }
    // A negative value that rounds to zero returns +0, never -0.
    EXPECT_FALSE(std::signbit(thai::xround(-0.001, 2, true)));
}

// For a positive amount, the fraction moves to the nearest quarter, and an exact eighth goes down:
// 10.125 gives 10.0, 10.126 gives 10.25, 10.375 gives 10.25. Negative amounts come back unchanged.
// The last two cases check floating-point noise: 10.1 + 0.025 is computed a hair above 10.125 yet
// still rounds down, and 10.9999999999 rounds to 11.0.
TEST(Stang, FractionToTheNearestQuarter) {
    struct Case {
        double amount, want;
    } cases[] = {
        {10.13, 10.25},
        {10.90, 11.00},
        {10.0, 10.0},
        {10.125, 10.0},
        {10.126, 10.25},
        {10.375, 10.25},
        {10.376, 10.5},
        {10.625, 10.5},
        {10.626, 10.75},
        {10.875, 10.75},
        {10.876, 11.0},
        {0.1, 0.0},
        {-3.3, -3.3},
        {-0.9, -0.9},
        // 10.125 computed a hair high, and noise just below a whole number.
        {10.1 + 0.025, 10.0},
        {10.9999999999, 11.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::setprecision(17) << c.amount);
        EXPECT_EQ(thai::stang(c.amount), c.want);
    }
}

// The fraction is dropped (7.9 gives "007"), then the result is zero-padded to width. When too
// long, only the rightmost width digits are kept, so 12345 at width 3 gives "345". A minus sign
// takes the first place, and width 0 gives "".
TEST(Zero, LeadingZerosCutOnTheLeft) {
    struct Case {
        double n;
        int width;
        const char* want;
    } cases[] = {
        {7, 3, "007"},      {12345, 3, "345"}, {0, 2, "00"}, {7.9, 3, "007"},
        {123, 6, "000123"}, {-7, 3, "-07"},    {5, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << "," << c.width);
        EXPECT_EQ(thai::zero(c.n, c.width), c.want);
    }
}

// Month numbers outside 1 to 12 give "". bcYear adds 543 to the year (2026 becomes 2569), and the
// empty date gives "".
TEST(ThaiDates, MonthNamesAndBuddhistEra) {
    EXPECT_EQ(thai::monthName(1), T("มกราคม"));
    EXPECT_EQ(thai::monthName(2), T("กุมภาพันธ์"));
    EXPECT_EQ(thai::monthName(7), T("กรกฎาคม"));
    EXPECT_EQ(thai::monthName(12), T("ธันวาคม"));
    EXPECT_EQ(thai::monthName(0), "");
    EXPECT_EQ(thai::monthName(13), "");
    EXPECT_EQ(thai::bcYear(wb::date::fromYmd(2026, 12, 5)), T("วันที่  05  ธันวาคม  พ.ศ.2569"));
    EXPECT_EQ(thai::bcYear(wb::date::fromYmd(2024, 2, 29)), T("วันที่  29  กุมภาพันธ์  พ.ศ.2567"));
    EXPECT_EQ(thai::bcYear(wb::date::kEmpty), "");
}

// Dates go in and out as dd/mm/yyyy through ctod and dtoc. The cases cover 2024's leap February,
// 1900's non-leap February and the year 9999. The empty date passes through both calls unchanged.
TEST(ThaiDates, MonthBounds) {
    namespace date = wb::date;
    struct Case {
        const char* day;
        const char* first;
        const char* last;
    } cases[] = {
        {"01/02/2024", "01/02/2024", "29/02/2024"}, {"15/02/2024", "01/02/2024", "29/02/2024"},
        {"29/02/2024", "01/02/2024", "29/02/2024"}, {"10/02/2023", "01/02/2023", "28/02/2023"},
        {"01/12/2025", "01/12/2025", "31/12/2025"}, {"31/12/2025", "01/12/2025", "31/12/2025"},
        {"30/04/2025", "01/04/2025", "30/04/2025"}, {"01/02/1900", "01/02/1900", "28/02/1900"},
        {"15/12/9999", "01/12/9999", "31/12/9999"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.day);
        int32_t d = date::ctod(c.day);
        EXPECT_EQ(date::dtoc(thai::firstDay(d)), c.first);
        EXPECT_EQ(date::dtoc(thai::lastDay(d)), c.last);
    }
    EXPECT_EQ(thai::firstDay(date::kEmpty), date::kEmpty);
    EXPECT_EQ(thai::lastDay(date::kEmpty), date::kEmpty);
}
