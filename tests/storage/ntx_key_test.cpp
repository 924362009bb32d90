// Key bytes of numbers, dates, logicals and texts, and the items-per-page rule.
#include "storage/ntx_key.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "base/error.h"
#include "storage/ntx_format.h"

using wb::Value;
namespace ntx = wb::ntx;

// numberKey and keyBytes must agree, and keys of one width and decimal count must sort bytewise in
// numeric order.
TEST(NtxKey, NumbersBecomeDigitsThatSortInByteOrder) {
    struct Case {
        double v;
        int len, dec;
        const char* key;
    } cases[] = {
        {1, 5, 0, "00001"},
        {0, 3, 0, "000"},  // a blank numeric field keys as zeros
        {2495, 10, 2, "0002495.00"},
        {-499, 13, 2, ",,,,,,,(##.,,"},  // the '-' and leading blanks become '0', digits 0x2C-d
        {-2, 13, 2, ",,,,,,,,,*.,,"},
        {-2.675, 6, 2, ",,*.&$"},  // rounded away from zero first: -2.68
        {2.675, 6, 2, "002.68"},
        {-0.001, 6, 2, "000.00"},  // rounds to zero: no sign left
        {123456, 5, 0, "*****"},   // too wide, as STR shows it
        {-5, 1, 0, "*"},
    };
    // Trace for -2.675 at width 6 with 2 decimals: it rounds to -2.68 and is laid out as " -2.68".
    // The blank and '-' become '0', giving "002.68", and then each digit d becomes 0x2C - d, so
    // '0' turns into ',', '2' into '*', '6' into '&' and '8' into '$'. Those bytes lie below '0',
    // so negatives sort before positives, and larger magnitudes sort lower.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(ntx::numberKey(c.v, c.len, c.dec), c.key);
        EXPECT_EQ(ntx::keyBytes(Value::number(c.v, 2), c.len, c.dec), c.key);
    }

    // The values span negatives, zero and positives at width 10 with 2 decimals; -99999.99 takes 9
    // of the 10 places.
    const double sorted[] = {-99999.99, -1000.5, -999, -2, -1.5, -0.25, 0, 0.25, 1, 2, 999, 1000.5};
    for (size_t i = 1; i < std::size(sorted); ++i)
        EXPECT_LT(ntx::numberKey(sorted[i - 1], 10, 2), ntx::numberKey(sorted[i], 10, 2))
            << sorted[i - 1] << " vs " << sorted[i];
}

TEST(NtxKey, DatesLogicalsAndTexts) {
    // 2451545 is the well-known Julian day of 1 January 2000. The cases below include a 2024 leap
    // day and 1 March 1900, which follows 28 February because 1900 has no leap day. Day 0 gives
    // eight blanks, which sort below any digit.
    EXPECT_EQ(ntx::dateKey(2451545), "20000101");
    EXPECT_EQ(ntx::dateKey(2461056), "20260115");
    EXPECT_EQ(ntx::dateKey(2460370), "20240229");
    EXPECT_EQ(ntx::dateKey(2415080), "19000301");
    EXPECT_EQ(ntx::dateKey(5373484), "99991231");
    EXPECT_EQ(ntx::dateKey(0), "        ");
    // The empty date sorts before every real date, so undated tickets come first.
    EXPECT_LT(ntx::keyBytes(Value::date(0), 8, 0), ntx::keyBytes(Value::date(1721426), 8, 0));
    // An empty date inside a compound key keeps its eight blanks, so the fields after it stay at
    // fixed offsets.
    EXPECT_EQ(ntx::keyBytes(Value::date(0), 8, 0) + "000123", "        000123");

    EXPECT_EQ(ntx::keyBytes(Value::logical(true), 1, 0), "T");
    EXPECT_EQ(ntx::keyBytes(Value::logical(false), 1, 0), "F");
    // Texts are padded with blanks or cut to the key length.
    EXPECT_EQ(ntx::keyBytes(Value::text("AB"), 5, 0), "AB   ");
    EXPECT_EQ(ntx::keyBytes(Value::text("ABCDEF"), 3, 0), "ABC");
    EXPECT_EQ(ntx::keyBytes(Value::text("\xA1\xE0 "), 4, 0), "\xA1\xE0  ");  // bytes kept
    // Both an empty Value and a key length of 251 are rejected; 250 is the largest key length in
    // the table below.
    EXPECT_THROW(ntx::keyBytes(Value(), 5, 0), wb::Error);
    EXPECT_THROW(ntx::keyBytes(Value::text("A"), 251, 0), wb::Error);
}

// The expected widths are 10 for a whole-number expression and 13 (10, the point and 2 decimals)
// for a 2-decimal one; a plain field keeps its own width, a date takes 8, a logical 1 and a text
// its length.
TEST(NtxKey, ShapeOfAKeyExpression) {
    struct Case {
        const char* name;
        Value sample;
        bool plainField;
        int len, dec;
    } cases[] = {
        {"N6 field", Value::number(12, 6, 0), true, 6, 0},
        {"N10.2 field", Value::number(12, 10, 2), true, 10, 2},
        {"-Salary", Value::number(-12, 10, 2), false, 13, 2},
        {"whole-number expression", Value::number(3, 0), false, 10, 0},
        {"date", Value::date(2451545), false, 8, 0},
        {"logical", Value::logical(true), false, 1, 0},
        {"DTOS(DAYIN)+TMIN+TICKET", Value::text(std::string(22, 'x')), false, 22, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ntx::KeyShape k = ntx::keyShape(c.sample, c.plainField);
        EXPECT_EQ(k.len, c.len);
        EXPECT_EQ(k.dec, c.dec);
    }
    // Empty text, text over 250 bytes and an empty Value have no valid key shape.
    EXPECT_THROW(ntx::keyShape(Value::text(""), false), wb::Error);
    EXPECT_THROW(ntx::keyShape(Value::text(std::string(251, 'x')), false), wb::Error);
    EXPECT_THROW(ntx::keyShape(Value(), false), wb::Error);
}

// Trace for key length 10 with 50 items: 2 count bytes, 2 * 51 offset bytes and 51 * 18 item bytes
// add up to 1022, within 1024.
TEST(NtxFormat, ItemsPerPageForKeyLengths) {
    const int table[][2] = {{1, 90},  {3, 76},  {5, 66},  {8, 54},  {10, 50}, {13, 42},
                            {20, 32}, {22, 30}, {34, 22}, {40, 18}, {200, 2}, {250, 2}};
    for (const auto& row : table) {
        SCOPED_TRACE(row[0]);
        EXPECT_EQ(ntx::maxItems(row[0]), row[1]);
        // Every slot of the page must fit in 1024 bytes.
        EXPECT_LE(2 + 2 * (row[1] + 1) + (row[1] + 1) * (row[0] + 8), 1024);
    }
}
