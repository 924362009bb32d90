/*
 * Tests the number formatting in wb::numfmt. round has three half modes, str gives right-aligned
 * fixed-width text, val reads the number at the start of a string, plain gives each Value type's
 * default text, and transform formats text, numbers, dates and logicals through an entry-field
 * picture. Most tests are tables of cases, and each loop wraps its checks in SCOPED_TRACE so a
 * failure names its input. The rounding cases use values whose stored doubles fall just below or
 * just above the written half. This shows that round decides halves from the decimal form the
 * value was written in, not from the raw binary value. Thai test text is built with wb::T and
 * printed back through cp874::toUtf8.
 */
#include "base/numfmt.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>

#include "base/cp874.h"
#include "base/date.h"

namespace numfmt = wb::numfmt;
using numfmt::Half;
using wb::Value;

// Default rounding sends every written half away from zero. A negative decimal count rounds to
// tens or hundreds, so 1250 to -2 gives 1300 and 1249 gives 1200. Whole numbers near the precision
// limit, such as 1e12, and huge values such as 1e300 come back unchanged.
TEST(NumRound, HalvesGoAwayFromZeroDespiteTheirBinaryForm) {
    struct Case {
        double v;
        int decimals;
        double want;
    } cases[] = {
        {2.675, 2, 2.68},    // stored as 2.67499999...
        {1.005, 2, 1.01},    // stored as 1.00499999...
        {-2.345, 2, -2.35},  // stored as -2.34500000...01
        {0.285, 2, 0.29},
        {0.125, 2, 0.13},
        {1.2345, 3, 1.235},
        {2.5, 0, 3},
        {-0.5, 0, -1},
        {1234.4999, 0, 1234},
        {0.29, 2, 0.29},
        {1.13, 2, 1.13},
        {1250, -2, 1300},
        {1249, -2, 1200},
        {0.7 * 0.5, 1, 0.4},  // a computed half
        {1e15 + 0.5, 0, 1e15 + 1},
        {123456789012.345, 2, 123456789012.35},
        {1e12, 2, 1e12},  // a whole number near the precision limit is not a half
        {1e13, 2, 1e13},
        {999999999999.995, 2, 1000000000000},
        {1e-20, 2, 0},
        {0.005, 2, 0.01},
        {0.0049, 2, 0},
        {1e300, 2, 1e300},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " to " << c.decimals);
        EXPECT_EQ(numfmt::round(c.v, c.decimals), c.want);
    }
    // -0.001 rounds to zero, and the result must have its sign bit cleared so later formatting
    // cannot print "-0.00". NaN passes through as NaN.
    EXPECT_FALSE(std::signbit(numfmt::round(-0.001, 2)));  // never -0
    EXPECT_TRUE(std::isnan(numfmt::round(std::nan(""), 2)));
}

// Turns decimal text into the nearest double, the same double a literal with that text would give.
// Characters after the number are ignored, and r stays 0 if nothing parses.
static double parse(const std::string& s) {
    double r = 0;
    std::from_chars(s.data(), s.data() + s.size(), r);
    return r;
}

// Every written half x.xx5 over a range of magnitudes rounds to its neighbours exactly,
// whichever side of the half its binary form happens to fall.
TEST(NumRound, EveryWrittenHalfIsAHalf) {
    // The three bases start the walk at 0.00, at 10000.00 and at 1234567890.00. Each base then
    // covers 20000 consecutive cent values, so halves are checked at small, medium and large
    // magnitudes.
    for (long long base : {0LL, 1000000LL, 123456789000LL}) {
        for (long long k = 0; k < 20000; ++k) {
            long long cents = base + k;
            std::string c = std::to_string(cents);
            // Pads to at least three digits so there is always a whole part. Cents 7 becomes
            // "007", splits into whole "0" and fraction "07", and the half tested is 0.075.
            if (c.size() < 3) c.insert(0, 3 - c.size(), '0');
            std::string whole = c.substr(0, c.size() - 2), frac = c.substr(c.size() - 2);
            double v = parse(whole + "." + frac + "5");
            double down = parse(whole + "." + frac);
            // Builds the upper neighbour as "<cents+1>e-2", for example "8e-2" for 0.08. This
            // gives the nearest double to that decimal, which is exactly what round must return.
            double up = parse(std::to_string(cents + 1) + "e-2");
            ASSERT_EQ(numfmt::round(v, 2), up) << whole << "." << frac << "5";
            ASSERT_EQ(numfmt::round(-v, 2), -up) << whole << "." << frac << "5";
            // Half::Down sends an exact half toward zero, and UpLoose sends it away from zero. The
            // last check confirms that a value already at two decimals is a fixed point of round.
            ASSERT_EQ(numfmt::round(v, 2, Half::Down), down) << whole << "." << frac << "5";
            ASSERT_EQ(numfmt::round(v, 2, Half::UpLoose), up) << whole << "." << frac << "5";
            ASSERT_EQ(numfmt::round(down, 2), down) << whole << "." << frac;
        }
    }
}

// Both modes agree once the value is clearly off the half: 2.3451 goes up and 0.1249999 goes down.
// UpLoose also treats 0.124999991 as a half and rounds it up, while Down still gives 0.12.
TEST(NumRound, HalfDownAndLooseHalfUp) {
    struct Case {
        double v;
        int decimals;
        double down, loose;
    } cases[] = {
        {0.125, 2, 0.12, 0.13},       {2.345, 2, 2.34, 2.35},  {-2.345, 2, -2.34, -2.35},
        {2.675, 2, 2.67, 2.68},       {2.3451, 2, 2.35, 2.35}, {0.1249999, 2, 0.12, 0.12},
        {0.124999991, 2, 0.12, 0.13}, {2.5, 0, 2, 3},          {1.006, 2, 1.01, 1.01},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " to " << c.decimals);
        EXPECT_EQ(numfmt::round(c.v, c.decimals, Half::Down), c.down);
        EXPECT_EQ(numfmt::round(c.v, c.decimals, Half::UpLoose), c.loose);
    }
}

TEST(NumStr, RightAlignedInTheWidthOrStars) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double v;
        int width, decimals;
        const char* want;
    } cases[] = {
        {123.456, 10, 2, "    123.46"},
        {2.675, 6, 2, "  2.68"},
        {-1.5, 5, 1, " -1.5"},
        {-0.001, 6, 2, "  0.00"},  // no "-0.00"
        {-5, 2, 0, "-5"},
        {-5, 1, 0, "*"},
        {12345, 4, 0, "****"},
        {99.996, 5, 2, "*****"},  // rounds up to 100.00, one too many
        {0.5, 4, 2, "0.50"},
        {123, -1, 0, "       123"},
        {1.5, -1, 2, "         1.50"},
        {12345678901.0, -1, 0, "12345678901"},
        {7, 3, -1, "  7"},
        {inf, 5, 0, "*****"},
        {std::nan(""), 3, 0, "***"},
        // More decimals than whole units of a double can hold keep their fraction.
        {10000.5, 25, 12, "       10000.500000000000"},
        {9876543.5, 20, 9, "   9876543.500000000"},
        {12345678.5, 20, 9, "  12345678.500000000"},
        {-0.1, 25, 20, "  -0.10000000000000000000"},
        {1e20, 25, 3, "100000000000000000000.000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << "," << c.width << "," << c.decimals);
        EXPECT_EQ(numfmt::str(c.v, c.width, c.decimals), c.want);
    }
    // The Value overload takes width and decimals from the value itself. A value built without a
    // width gets the same default as width -1: here 10 + 1 + 3 = 14 characters for -7.125.
    EXPECT_EQ(numfmt::str(Value::number(1234.5, 12, 2)), "     1234.50");
    EXPECT_EQ(numfmt::str(Value::number(-7.125, 3)), "        -7.125");
}

// val skips leading blanks and reads an optional sign, digits and an optional fraction. Decimals
// is the count of fraction digits, capped at 9: the 20-digit fraction reports 9, and "12." reports
// 0. A comma, a blank after the sign, or any other character ends the number, and text with no
// digits gives 0.
TEST(NumVal, ReadsTheNumberAtTheStart) {
    struct Case {
        const char* text;
        double want;
        int decimals;
    } cases[] = {
        {"  12.50abc", 12.5, 2},
        {"-3", -3, 0},
        {"+4.0", 4, 1},
        {"abc", 0, 0},
        {"", 0, 0},
        {"-", 0, 0},
        {".5", 0.5, 1},
        {"12.", 12, 0},
        {"1,234", 1, 0},
        {"- 5", 0, 0},
        {"-0", 0, 0},
        {"007", 7, 0},
        {"99999999999999.99", 99999999999999.99, 2},
        {"0.30000000000000004441", 0.30000000000000004, 9},  // the nearest double
        {"0.000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000000"
         "00000000000000000000000000000000000000000000000000000000000000000000000000000000001",
         0, 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Value v = numfmt::val(c.text);
        ASSERT_TRUE(v.isNumber());
        EXPECT_EQ(v.num(), c.want);
        EXPECT_EQ(v.decimals(), c.decimals);
        // A parsed zero, including "-0", must never carry a negative sign.
        EXPECT_FALSE(std::signbit(v.num()) && v.num() == 0);
    }
    // Beyond a double: an infinity of the sign, never a quiet 0; a long fraction keeps its
    // decimals within what a number carries.
    EXPECT_EQ(numfmt::val(std::string(400, '9')).num(), HUGE_VAL);
    EXPECT_EQ(numfmt::val("-" + std::string(400, '9') + ".5").num(), -HUGE_VAL);
    // A 40000-digit fraction still parses to about 1/9. Its decimals stay capped at 9, and the
    // width it carries stays positive.
    Value longFraction = numfmt::val("0." + std::string(40000, '1'));
    EXPECT_NEAR(longFraction.num(), 1.0 / 9, 1e-15);
    EXPECT_EQ(longFraction.decimals(), 9);
    EXPECT_GT(longFraction.width(), 0);
}

// Text comes back unchanged, trailing blank included. A number shows its own decimals, and a date
// shows day/month/year. Date 0 shows the blank date mask. Logicals show as .T. or .F., a default
// Value shows "NIL", and an array shows "{...}".
TEST(NumPlain, EveryTypeHasAPlainForm) {
    EXPECT_EQ(numfmt::plain(Value::text("ab ")), "ab ");
    EXPECT_EQ(numfmt::plain(Value::number(12.5, 2)), "12.50");
    EXPECT_EQ(numfmt::plain(Value::number(-3)), "-3");
    EXPECT_EQ(numfmt::plain(Value::date(wb::date::fromYmd(2026, 12, 5))), "05/12/2026");
    EXPECT_EQ(numfmt::plain(Value::date(0)), "  /  /    ");
    EXPECT_EQ(numfmt::plain(Value::logical(true)), ".T.");
    EXPECT_EQ(numfmt::plain(Value::logical(false)), ".F.");
    EXPECT_EQ(numfmt::plain(Value()), "NIL");
    EXPECT_EQ(numfmt::plain(Value::array(2)), "{...}");
}

// Every entry-field picture the screens use, on the values they are used with.
TEST(NumTransform, TextPictures) {
    // Code page 874 stores each Thai character in one byte, so thai.substr(0, 2) below is the
    // first two characters.
    const std::string thai = wb::T("ก่ข้ำ");  // consonants with tone marks and a vowel
    struct Case {
        // The cases cover several picture rules. "@!" uppercases Latin letters and leaves Thai as
        // it is, and the S30 scroll width does not cut 40 characters. A template's length limits
        // and pads the result. A 9 position turns a non-digit into a blank. Template literals such
        // as ':' '/' ',' are inserted, or matched where the text already has them. An empty
        // picture returns the text as given.
        std::string text, picture, want;
    } cases[] = {
        {"abc" + thai + "d", "@!", "ABC" + thai + "D"},
        {std::string(40, 'x'), "@!S30", std::string(40, 'X')},
        {"ab" + thai, "@!S30", "AB" + thai},
        {"abc", "!", "A"},
        {"a" + thai.substr(0, 2) + "c", "!!!!!!", "A" + thai.substr(0, 2) + "C  "},
        {thai, "!!!!!!", thai + " "},
        {"7", "9", "7"},
        {"12a45", "99999", "12 45"},
        {"12", "99999", "12   "},
        {"1234567", "99999", "12345"},
        {"123000", "99:99:99", "12:30:00"},
        {"12:30:00", "99:99:99", "12:30:00"},
        {"12", "99:99:99", "12:  :  "},
        {"05122026", "99/99/9999", "05/12/2026"},
        {"05/12/2026", "99/99/9999", "05/12/2026"},
        {"  /  /    ", "99/99/9999", "  /  /    "},
        {"09600,e,7,1,002,005,005", "99999,!,9,9,999,999,999", "09600,E,7,1,002,005,005"},
        {"19200n81002005005", "99999,!,9,9,999,999,999", "19200,N,8,1,002,005,005"},
        {"1234567", "999,999,999", "123,456,7  "},
        {"abc", "", "abc"},
    };
    for (const auto& c : cases) {
        // The trace converts to UTF-8 so Thai text is readable in a failure message.
        SCOPED_TRACE(wb::cp874::toUtf8(c.text) + " with " + c.picture);
        EXPECT_EQ(numfmt::transform(Value::text(c.text), c.picture), c.want);
    }
}

// A number is right-aligned into the template. Commas appear only between digits, and the minus
// sign takes a digit place. Rounding to the template's decimals happens before the fit check, so
// 99999.995 becomes 100000.00 and overflows into stars across the whole picture length. NaN also
// gives stars.
TEST(NumTransform, NumericPictures) {
    struct Case {
        double v;
        const char* picture;
        const char* want;
    } cases[] = {
        {5, "9", "5"},
        {12345, "99999", "12345"},
        {123456, "99999", "*****"},
        {0, "99,999", "     0"},
        {999, "99,999", "   999"},
        {1000, "99,999", " 1,000"},
        {-123, "99,999", "  -123"},
        {-1234, "99,999", "-1,234"},
        {-12345, "99,999", "******"},  // the sign does not fit
        {1234567, "999,999,999", "  1,234,567"},
        {999999999, "999,999,999", "999,999,999"},
        {1234.5, "99,999.99", " 1,234.50"},
        {0.5, "99,999.99", "     0.50"},
        {-0.004, "99,999.99", "     0.00"},
        {2.675, "99,999.99", "     2.68"},
        {99999.995, "99,999.99", "*********"},  // rounds up past the template
        {123456789.125, "999,999,999.99", "123,456,789.13"},
        {1234567890.125, "999,999,999.99", "**************"},
        {1.2345, "99,999.999", "     1.235"},
        {-12.5, "999,999,999.999", "        -12.500"},
        {123456, "99:99:99", "12:34:56"},
        {std::nan(""), "99,999", "******"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.v << " with " << c.picture);
        // Every value carries two decimals, but the picture alone decides the decimals shown.
        EXPECT_EQ(numfmt::transform(Value::number(c.v, 2), c.picture), c.want);
    }
    // A picture with more decimal places than a number can carry shows zeros past them.
    EXPECT_EQ(numfmt::transform(Value::number(1.5, 1), "9." + std::string(45, '9')),
              "1.5" + std::string(44, '0'));
    // With no whole-digit place in the picture, even 1 cannot fit, and the result is stars over
    // all 31 picture characters.
    EXPECT_EQ(numfmt::transform(Value::number(1, 0), "." + std::string(30, '9')),
              std::string(31, '*'));  // the whole part has no place
}

// A date under a 99/99/9999 template shows day/month/year, and the empty date shows the blank
// mask. Under "@!" a date shows its plain text. Y gives Y or N, and ! gives T or F. An empty
// picture gives the plain form, so a number loses its width padding. "@!" on a number keeps the
// width of 6. "@Z" blanks a zero across the template width, and "@B" left-aligns. In "@! 9X!" the
// function applies first, then the 9 blanks the letter 'a'.
TEST(NumTransform, OtherTypesAndFlags) {
    int32_t d = wb::date::fromYmd(2026, 12, 5);
    EXPECT_EQ(numfmt::transform(Value::date(d), "99/99/9999"), "05/12/2026");
    EXPECT_EQ(numfmt::transform(Value::date(0), "99/99/9999"), "  /  /    ");
    EXPECT_EQ(numfmt::transform(Value::date(d), "@!"), "05/12/2026");
    EXPECT_EQ(numfmt::transform(Value::logical(true), "Y"), "Y");
    EXPECT_EQ(numfmt::transform(Value::logical(false), "Y"), "N");
    EXPECT_EQ(numfmt::transform(Value::logical(true), "!"), "T");
    EXPECT_EQ(numfmt::transform(Value::logical(false), ""), ".F.");
    EXPECT_EQ(numfmt::transform(Value::number(12.5, 6, 2), ""), "12.50");
    EXPECT_EQ(numfmt::transform(Value::number(12.5, 6, 2), "@!"), " 12.50");
    EXPECT_EQ(numfmt::transform(Value::number(0, 6, 2), "@Z 99,999"), "      ");
    EXPECT_EQ(numfmt::transform(Value::number(42, 0), "@B 99,999"), "42    ");
    EXPECT_EQ(numfmt::transform(Value::text("abc"), "@! 9X!"), " BC");
}
