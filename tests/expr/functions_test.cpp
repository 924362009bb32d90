// The function library: a table of calls and their values, then the functions that talk to
// the person (EQCHECK), to the report engine (REPLINE), read settings (XROUND) or the clock,
// and the functions upper layers add.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/cp874.h"
#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "expr/check.h"
#include "expr/expr.h"

using wb::Value;
using wb::testing::C;
using wb::testing::D;
using wb::testing::errorOf;
using wb::testing::evalAllWays;
using wb::testing::L;
using wb::testing::N;
using wb::testing::sameValue;

namespace {

struct Case {
    const char* expr;
    Value want;
};

class Functions : public ::testing::Test {
  protected:
    // Each test gets a fresh registry and context, so names declared during one test are gone in
    // the next. Pointing the context at the registry is what lets expressions such as XROUND find
    // CDECCOR.
    void SetUp() override { ctx.values = &reg; }
    // Runs every row through evalAllWays and compares the result with sameValue. EXPECT rather
    // than ASSERT lets one bad row leave the rest running, and SCOPED_TRACE labels each failure
    // with its expression. wb::T converts the literal into the bytes the engine compares, which is
    // why ASC('ก') is expected to give 161.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.expr);
            EXPECT_TRUE(sameValue(evalAllWays(wb::T(c.expr), ctx), c.want));
        }
    }
    wb::Registry reg;
    wb::expr::Context ctx;
};

TEST_F(Functions, Text) {
    // Edge rows to keep: LEFT with a negative count and SUBSTR past the end both give an empty
    // string. RIGHT longer than the text returns the whole text. A negative SUBSTR start counts
    // from the end, so -2 on 'abcdef' gives 'ef'. Start 0 acts as 1. PADL shorter than the text
    // keeps the first characters. In the long AT row, 'ab'×30 fills 60 bytes and 'c' sits at 61,
    // so the 21-byte needle ends there and starts at 41. STRTRAN replaces 20 a's twice, left to
    // right and without overlap, which leaves 10 a's.
    run({
        {"UPPER('abc ก')", C(wb::T("ABC ก"))},
        {"LOWER('ABC')", C("abc")},
        {"ALLTRIM('  a b  ')", C("a b")},
        {"TRIM('a  ')", C("a")},
        {"RTRIM('  a  ')", C("  a")},
        {"LTRIM('  a ')", C("a ")},
        {"LEFT('abcdef', 2)", C("ab")},
        {"LEFT('abc', -1)", C("")},
        {"RIGHT('abcdef', 2)", C("ef")},
        {"RIGHT('ab', 5)", C("ab")},
        {"SUBSTR('abcdef', 2, 3)", C("bcd")},
        {"SUBSTR('abcdef', 4)", C("def")},
        {"SUBSTR('abcdef', -2)", C("ef")},
        {"SUBSTR('abc', 5)", C("")},
        {"SUBSTR('abc', 0, 2)", C("ab")},
        {"SUBSTR('abc', 2, 0)", C("")},
        {"LEN('abc ')", N(4)},
        {"LEN('')", N(0)},
        {"SPACE(3)", C("   ")},
        {"REPLICATE('ab', 3)", C("ababab")},
        {"AT('c', 'abcabc')", N(3)},
        {"AT('x', 'abc')", N(0)},
        {"RAT('c', 'abcabc')", N(6)},
        {"PADL('7', 3, '0')", C("007")},
        {"PADR('ab', 4)", C("ab  ")},
        {"PADC('ab', 6, '*')", C("**ab**")},
        {"PADL('abcd', 2)", C("ab")},
        {"PADL(42, 5)", C("   42")},
        {"STRTRAN('a-b-c', '-', '+')", C("a+b+c")},
        {"STRTRAN('a-b-c', '-')", C("abc")},
        // Long needles with repeated parts (the linear search) give the same answers.
        {"AT(REPLICATE('ab', 10) + 'c', REPLICATE('ab', 30) + 'c' + REPLICATE('ab', 30))", N(41)},
        {"RAT('c' + REPLICATE('ab', 10), REPLICATE('c' + REPLICATE('ab', 10), 3))", N(43)},
        {"(REPLICATE('a', 20) + 'b') $ (REPLICATE('a', 100) + 'b')", L(true)},
        {"(REPLICATE('a', 20) + 'b') $ REPLICATE('a', 100)", L(false)},
        {"STRTRAN(REPLICATE('a', 50), REPLICATE('a', 20), '-')", C("--" + std::string(10, 'a'))},
        {"CHR(65) + CHR(161)", C("A\xA1")},
        {"ASC('ก')", N(161)},
        {"VALTYPE('x') + VALTYPE(1) + VALTYPE(.T.) + VALTYPE(DATE())", C("CNLD")},
    });
}

TEST_F(Functions, NumbersAsText) {
    // STR's default width is 10 for the integer part, plus a point and any decimals. For 12.50
    // that is 10+1+2 = 13 characters. Explicit width and decimals round, so STR(12.5, 5) gives
    // "13". YEAR pads to 5 characters and MONTH to 3. VAL reads up to the first character that is
    // not part of a number and keeps the typed decimals. A 40000-digit fraction still gives the
    // double nearest 1/9, with 9 decimals.
    run({
        {"STR(3)", C("         3")},
        {"STR(12.50)", C("        12.50")},
        {"STR(1.5*2.25)", C("         3.375")},
        {"STR(10/4)", C("         2.50")},
        {"STR(12.5, 6, 1)", C("  12.5")},
        {"STR(12.5, 5)", C("   13")},
        {"STR(-3, 4)", C("  -3")},
        {"STR(YEAR(CTOD('05/12/2026')))", C(" 2026")},
        {"STR(MONTH(CTOD('05/12/2026')))", C(" 12")},
        {"VAL('12.50abc')", N(12.5, 2)},
        {"VAL('abc')", N(0)},
        {"VAL('  -7')", N(-7)},
        {"VAL('0.' + REPLICATE('1', 40000))", N(1.0 / 9, 9)},
        {"TRANSFORM(1234.5, '999,999.99')", C("  1,234.50")},
    });
}

TEST_F(Functions, Numbers) {
    // INT truncates toward zero. ROUND gives 2.68 for 2.675 even though the double sits just below
    // the half. -2.5 rounds away from zero to -3, and negative places round to hundreds, so 1250
    // becomes 1300. MOD takes the divisor's sign: -7,3 gives 2 and 7,-3 gives -2. A zero divisor
    // gives 0, as does SQRT of a negative. STANG moves up to the next quarter: 10.13 becomes 10.25
    // and 10.90 becomes 11. ZERO pads with zeros and keeps only the rightmost digits.
    run({
        {"INT(-3.7)", N(-3)},
        {"INT(3.7)", N(3)},
        {"ROUND(2.675, 2)", N(2.68, 2)},
        {"ROUND(-2.5, 0)", N(-3)},
        {"ROUND(1250, -2)", N(1300)},
        {"ABS(-2.5)", N(2.5, 1)},
        {"MAX(1, 2)", N(2)},
        {"MIN(1.5, 2)", N(1.5, 1)},
        {"MAX(CTOD('01/01/2024'), CTOD('02/01/2024'))", D(2024, 1, 2)},
        {"MIN('B', 'AB')", C("AB")},
        {"MOD(-7, 3)", N(2)},
        {"MOD(7, -3)", N(-2)},
        {"MOD(5, 0)", N(0)},
        {"SQRT(16)", N(4, 2)},
        {"SQRT(-1)", N(0, 2)},
        {"STANG(10.13)", N(10.25, 2)},
        {"STANG(10.90)", N(11, 2)},
        {"ZERO(7, 3)", C("007")},
        {"ZERO(12345, 3)", C("345")},
        {"BAHT(21.50)", C(wb::T("(ยี่สิบเอ็ดบาทห้าสิบสตางค์)"))},
        {"BAHT(0)", C("")},
    });
}

TEST_F(Functions, Dates) {
    // CTOD reads day/month/year, so '05/12/2026' gives 5+12 = 17 for DAY+MONTH. A two-digit year
    // becomes 20xx, and an impossible day such as 31/02 gives the empty date. DTOS of the empty
    // date is 8 spaces, keeping the key length fixed. DOW counts Sunday as 1, since 7 January 2024
    // was a Sunday. BCYEAR shows the year plus 543, 2569.
    run({
        {"DTOS(CTOD('05/12/2026'))", C("20261205")},
        {"DTOS(CTOD(''))", C("        ")},
        {"DTOS(CTOD('')) + '000123'", C("        000123")},
        {"DTOC(CTOD('5/1/24'))", C("05/01/2024")},
        {"CTOD('31/02/2024')", Value::date(0)},
        {"STOD('20240229')", D(2024, 2, 29)},
        {"DAY(CTOD('05/12/2026')) + MONTH(CTOD('05/12/2026'))", N(17)},
        {"YEAR(CTOD(''))", N(0)},
        {"DOW(CTOD('07/01/2024'))", N(1)},
        {"MONTHNAME(12)", C(wb::T("ธันวาคม"))},
        {"MONTHNAME(13)", C("")},
        {"BCYEAR(CTOD('05/12/2026'))", C(wb::T("วันที่  05  ธันวาคม  พ.ศ.2569"))},
        {"FIRSTDAY(CTOD('15/02/2024'))", D(2024, 2, 1)},
        {"LASTDAY(CTOD('15/02/2024'))", D(2024, 2, 29)},
        {"LASTDAY(CTOD('10/12/2025'))", D(2025, 12, 31)},
        {"EMPTY(CTOD(''))", L(true)},
    });
}

TEST_F(Functions, DtosAgreesWithTheDateHelperAcrossTheCalendar) {
    // The text is compiled before DVALUE exists and evaluated once per reg.set. The name is
    // therefore resolved at evaluation and picks up each new value.
    wb::expr::Compiled dtos = wb::expr::compile("DTOS(DVALUE)");
    reg.declare("DVALUE", Value::date(0));
    // Endpoints of the range, the 1899/1970 epochs, a leap day and the empty date 0.
    for (int32_t d : {wb::date::fromYmd(1, 1, 1), wb::date::fromYmd(1899, 12, 31),
                      wb::date::fromYmd(1970, 1, 1), wb::date::fromYmd(2024, 2, 29),
                      wb::date::fromYmd(9999, 12, 31), 0}) {
        reg.set("DVALUE", Value::date(d));
        EXPECT_EQ(wb::expr::eval(dtos, ctx).str(), wb::date::dtos(d)) << d;
    }
    // Every day from December 2023 through January 2025, covering two year ends and a leap
    // February. ASSERT stops at the first mismatch instead of reporting hundreds.
    for (int32_t d = wb::date::fromYmd(2023, 12, 1); d < wb::date::fromYmd(2025, 1, 31); ++d) {
        reg.set("DVALUE", Value::date(d));
        ASSERT_EQ(wb::expr::eval(dtos, ctx).str(), wb::date::dtos(d)) << d;
    }
}

TEST_F(Functions, EmptyIsTheEmptyValueOfEachType) {
    // Blank text of any length, zero and .F. are empty. 0.01 and today's date are not.
    run({
        {"EMPTY('  ')", L(true)},
        {"EMPTY('')", L(true)},
        {"EMPTY(' a')", L(false)},
        {"EMPTY(0)", L(true)},
        {"EMPTY(0.01)", L(false)},
        {"EMPTY(.F.)", L(true)},
        {"EMPTY(.T.)", L(false)},
        {"EMPTY(DATE())", L(false)},
    });
}

TEST_F(Functions, XroundFollowsTheDecimalSetting) {
    // The setting's default is "Y": with no CDECCOR declared, halves go up.
    EXPECT_TRUE(sameValue(evalAllWays("XROUND(0.125, 2)", ctx), N(0.13, 2)));
    // Compiled once and evaluated under three settings, so XROUND must read CDECCOR on each call
    // rather than at compile time.
    wb::expr::Compiled x = wb::expr::compile("XROUND(0.125, 2)");
    reg.declare("CDECCOR", C("N"));
    // With "N", the half of 0.125 goes toward zero. The exact == needs the double nearest 0.12.
    EXPECT_EQ(wb::expr::eval(x, ctx).num(), 0.12);
    reg.set("CDECCOR", C("Yes"));  // compared with = "Y": a prefix will do
    EXPECT_EQ(wb::expr::eval(x, ctx).num(), 0.13);
    // Under "Y" halves go away from zero, so -2.345 becomes -2.35.
    EXPECT_EQ(evalAllWays("XROUND(-2.345, 2)", ctx).num(), -2.35);
    // An empty setting does not compare = "Y", so rounding goes toward zero: -10.125 becomes
    // -10.12.
    reg.set("CDECCOR", C(""));
    EXPECT_EQ(wb::expr::eval(x, ctx).num(), 0.12);
    EXPECT_EQ(evalAllWays("XROUND(-10.125, 2)", ctx).num(), -10.12);
}

TEST_F(Functions, DateAndTimeReadTheClock) {
    // Reading today() before and after allows for midnight passing during the call.
    int32_t before = wb::date::today();
    Value d = wb::expr::evaluate("DATE()", ctx);
    int32_t after = wb::date::today();
    ASSERT_TRUE(d.isDate());
    EXPECT_TRUE(d.day() == before || d.day() == after);
    std::string t = wb::expr::evaluate("TIME()", ctx).str();
    // TIME is hh:mm:ss, 8 characters with colons at 2 and 5.
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(t[2], ':');
    EXPECT_EQ(t[5], ':');
}

// A prompt that keeps every message shown as a (text, title) pair. The yes/no questions get fixed
// answers without recording anything.
class RecordingPrompt : public wb::Prompt {
  public:
    void info(const std::string& text, const std::string& title) override {
        shown.emplace_back(text, title);
    }
    void alert(const std::string& text, const std::string& title) override { info(text, title); }
    void stop(const std::string& text, const std::string& title) override { info(text, title); }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
    std::vector<std::pair<std::string, std::string>> shown;
};

TEST_F(Functions, EqcheckTellsThePersonWhenRoundedAmountsDiffer) {
    RecordingPrompt prompt;
    ctx.prompt = &prompt;
    // 1.004 and 1.0 agree to two places, so the check passes without a message.
    EXPECT_TRUE(wb::expr::evaluate(wb::T("EQCHECK('ยอดไม่ตรง', 1.004, 1.0, .F.)"), ctx).truth());
    EXPECT_TRUE(prompt.shown.empty());
    // A .T. fourth argument makes a differing pair pass silently as well.
    EXPECT_TRUE(wb::expr::evaluate(wb::T("EQCHECK('ยอดไม่ตรง', 1.01, 1.0, .T.)"), ctx).truth());
    EXPECT_TRUE(prompt.shown.empty());
    // With .F. a real difference returns .F. and shows exactly one message, with the caller's text
    // and a fixed title.
    EXPECT_FALSE(wb::expr::evaluate(wb::T("EQCHECK('ยอดไม่ตรง', 1.01, 1.0, .F.)"), ctx).truth());
    ASSERT_EQ(prompt.shown.size(), 1u);
    EXPECT_EQ(prompt.shown[0].first, "ยอดไม่ตรง");
    EXPECT_EQ(prompt.shown[0].second, "  ส่วนตรวจสอบความถูกต้อง");
    // With nobody to tell, the answer is the same.
    ctx.prompt = nullptr;
    EXPECT_FALSE(wb::expr::evaluate("EQCHECK('x', 1, 2, .F.)", ctx).truth());
}

TEST_F(Functions, ReplineFeedsTheReportEngineAndPrintsNothing) {
    // Without a lineFeed callback, REPLINE is just an empty text.
    EXPECT_TRUE(sameValue(evalAllWays("REPLINE(2)", ctx), C("")));
    std::vector<int> fed;
    // Once installed, the callback gets the count while the expression result is unchanged.
    ctx.lineFeed = [&](int n) { fed.push_back(n); };
    EXPECT_TRUE(sameValue(wb::expr::evaluate("'A' + REPLINE(2)", ctx), C("A")));
    EXPECT_EQ(fed, std::vector<int>{2});
}

// The compiled-expression cache is bounded by the bytes of its texts as well as their
// number: long generated texts neither pile up nor stay.
TEST_F(Functions, TheCompiledCacheIsBoundedByBytes) {
    // Empties the cache so entries from earlier tests do not count.
    wb::expr::clearCache();
    const std::string padding(40 << 10, ' ');
    // 300 texts of 40 KB each add up to about 12 MB. Fewer than 300×8/12 = 200 may remain, which
    // is about 8 MB.
    for (int i = 0; i < 300; ++i) wb::expr::compile(std::to_string(i) + padding);
    EXPECT_LT(wb::expr::cacheSize(), 300u * 8 / 12) << "12 MB of texts kept";
    wb::expr::clearCache();
    // A single 100 KB text is not kept, yet it still evaluates, and its trailing spaces are
    // ignored.
    wb::expr::compile("1" + std::string(100 << 10, ' '));
    EXPECT_EQ(wb::expr::cacheSize(), 0u) << "a 100 KB text is not kept";
    EXPECT_EQ(wb::expr::evaluate("1" + std::string(100 << 10, ' '), ctx).num(), 1);
}

TEST_F(Functions, UpperLayersAddAndReplaceFunctions) {
    // This compiles before TESTTWICE exists, and errorOf reports EG_NOFUNC only when it is
    // evaluated. The function is therefore found at evaluation time.
    wb::expr::Compiled call = wb::expr::compile("TESTTWICE(21) + 0");
    EXPECT_EQ(errorOf("TESTTWICE(21)", ctx).genCode, wb::EG_NOFUNC);
    // The mixed-case name "TestTwice" is reached by the upper-case call, so function names ignore
    // case.
    wb::expr::defineFunction("TestTwice", 1, 1, [](std::span<const Value> a, wb::expr::Context&) {
        return Value::number(a[0].num() * 2);
    });
    EXPECT_EQ(wb::expr::eval(call, ctx).num(), 42);
    // Defining the name again replaces the function, and the same compiled call now gives 21×3 =
    // 63.
    wb::expr::defineFunction("TESTTWICE", 1, 1, [](std::span<const Value> a, wb::expr::Context&) {
        return Value::number(a[0].num() * 3);
    });
    EXPECT_EQ(wb::expr::eval(call, ctx).num(), 63);
    // The two 1s declare one argument minimum and maximum, so two arguments give EG_ARG.
    EXPECT_EQ(errorOf("TESTTWICE(1, 2)", ctx).genCode, wb::EG_ARG);
}

}  // namespace
