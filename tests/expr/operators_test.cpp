// The language's literals and operators: a table of expressions and the values they give,
// each evaluated fresh, through the cache and through evaluate(), which must all agree.
#include <gtest/gtest.h>

#include "base/cp874.h"
#include "base/date.h"
#include "base/registry.h"
#include "expr/check.h"
#include "expr/expr.h"

using wb::Value;
using wb::testing::C;
using wb::testing::D;
using wb::testing::evalAllWays;
using wb::testing::L;
using wb::testing::N;
using wb::testing::sameValue;

namespace {

struct Case {
    const char* expr;
    Value want;
};

// Builds a fresh registry and context for each table, with no tables attached, so only literals
// and functions take part.
void runTable(const std::vector<Case>& cases) {
    wb::Registry reg;
    wb::expr::Context ctx;
    ctx.values = &reg;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expr);
        std::string text = wb::T(c.expr);
        EXPECT_TRUE(sameValue(evalAllWays(text, ctx), c.want));
    }
}

TEST(Operators, NumbersKeepXbaseDecimals) {
    // Literal decimals count the typed digits, so "12." has none. Sums take the larger decimal
    // count and products add them. Integer division carries 2 decimals, and 1.234/2 keeps 3. %
    // follows the dividend's sign, so -7%3 is -1. Power sits above * and applies left to right:
    // 2**3**2 = 8**2 = 64. Unary minus applies before power, so -2**2 = 4.
    runTable({
        {"12", N(12)},
        {"12.50", N(12.5, 2)},
        {".5", N(0.5, 1)},
        {"12.", N(12)},
        {"1+2", N(3)},
        {"1.5+2.25", N(3.75, 2)},
        {"5.25-1", N(4.25, 2)},
        {"1.5*2.25", N(3.375, 3)},
        {"10/4", N(2.5, 2)},
        {"10/3", N(10.0 / 3, 2)},
        {"1.234/2", N(0.617, 3)},
        {"7%3", N(1)},
        {"-7%3", N(-1)},
        {"2**3", N(8)},
        {"2^10", N(1024)},
        {"2**-1", N(0.5, 2)},
        {"-2**2", N(4)},
        {"2**3**2", N(64)},
        {"1+2*3", N(7)},
        {"(1+2)*3", N(9)},
        {"2*3**2", N(18)},
        {"1-2-3", N(-4)},
        {"-(3.5)", N(-3.5, 1)},
        {"+3", N(3)},
        {" 1 +\t2 ", N(3)},
    });
    // A literal with more digits than a double holds is still the number nearest to it.
    const std::string third = "0." + std::string(400, '3');
    // A 400-digit literal must equal itself. SPACE of that value, which is below 1, gives no
    // spaces.
    const std::string same = third + " = " + third, space = "SPACE(" + third + ")";
    runTable({
        {third.c_str(), N(1.0 / 3, 9)},
        {same.c_str(), L(true)},
        {space.c_str(), C("")},
    });
}

TEST(Operators, DivisionAndRemainderByZeroGiveZero) {
    // A zero divisor gives 0, carrying the decimals that division would have produced.
    runTable({
        {"10/0", N(0, 2)},
        {"10.125/0", N(0, 3)},
        {"10%0", N(0)},
        {"1+5/(2-2)", N(1, 2)},
    });
}

TEST(Operators, TextsJoinAndCompareByPrefixWithEquals) {
    // + keeps trailing spaces, while - moves the left side's trailing spaces to the end of the
    // result. = is true when the right side is a prefix of the left, so '' on the right always
    // matches. != and <> negate =. == also compares trailing spaces. Ordering compares bytes, so
    // 'AB' < 'B' and 'AB' <= 'A' is false.
    runTable({
        {"'AB'+\"CD\"", C("ABCD")},
        {"'AB  '+'CD'", C("AB  CD")},
        {"'AB  '-'CD'", C("ABCD  ")},
        {"'AB' = 'A'", L(true)},
        {"'A' = 'AB'", L(false)},
        {"'A' = ''", L(true)},
        {"'' = 'A'", L(false)},
        {"'AB' == 'A'", L(false)},
        {"'AB' == 'AB'", L(true)},
        {"'A ' == 'A'", L(false)},
        {"'AB' != 'A'", L(false)},
        {"'A' <> 'AB'", L(true)},
        {"'A' # 'AB'", L(true)},
        {"'A' < 'AB'", L(true)},
        {"'AB' < 'B'", L(true)},
        {"'AB' <= 'A'", L(false)},
        {"'B' >= 'AB'", L(true)},
        {"'ก' > 'Z'", L(true)},  // code page 874 byte order, not signed chars
        {"'ก' < 'ข'", L(true)},
        {"'A' $ 'CAB'", L(true)},
        {"'AC' $ 'CAB'", L(false)},
        {"'' $ 'ABC'", L(false)},
    });
}

TEST(Operators, NumbersDatesAndLogicalsCompareByValue) {
    // Numbers compare by value regardless of decimals. The empty date sorts before every real
    // date, and .F. < .T.
    runTable({
        {"1 = 1.0", L(true)},
        {"1 != 2", L(true)},
        {"2 > 1", L(true)},
        {"-1 >= 0", L(false)},
        {"CTOD('01/02/2024') > CTOD('31/01/2024')", L(true)},
        {"CTOD('') < CTOD('01/01/1970')", L(true)},
        {"CTOD('01/02/2024') = CTOD('01/02/2024')", L(true)},
        {".T. = .T.", L(true)},
        {".F. < .T.", L(true)},
        {".T. == .F.", L(false)},
    });
}

TEST(Operators, DatesMoveByDays) {
    // Date minus date gives a day count, 29 for February 2024, and a number can be added on either
    // side. The empty date stays empty even after adding 10**12. Fractions of a day are dropped:
    // 30/12/9999 + 1.9 gives 31/12/9999.
    runTable({
        {"CTOD('01/03/2024') - 1", D(2024, 2, 29)},
        {"CTOD('31/12/2025') + 1", D(2026, 1, 1)},
        {"1 + CTOD('01/01/2024')", D(2024, 1, 2)},
        {"CTOD('01/03/2024') - CTOD('01/02/2024')", N(29)},
        {"CTOD('') + 5", Value::date(0)},
        {"CTOD('') + 10 ** 12", Value::date(0)},
        {"CTOD('30/12/9999') + 1.9", D(9999, 12, 31)},
        {"CTOD('02/01/0001') - 1", D(1, 1, 1)},
    });
}

TEST(Operators, LogicAndPrecedence) {
    // .Y. and .N. are literals in any case. ! applies after =, so !1=2 is !(1=2). .AND. binds
    // tighter than .OR. In "1=1.AND.2=2" the lexer must not take "1." as a number.
    runTable({
        {".T. .AND. .F.", L(false)},
        {".t. .or. .f.", L(true)},
        {".NOT. .T.", L(false)},
        {"!.F.", L(true)},
        {".Y.", L(true)},
        {".n.", L(false)},
        {"!1=2", L(true)},
        {".NOT. 'A' = 'B' .AND. .T.", L(true)},
        {".T. .OR. .F. .AND. .F.", L(true)},
        {"1 = 1 .AND. 'A' $ 'ABC'", L(true)},
        {".T. = !.T.", L(false)},
        {"IIF(1 < 2, 'yes', 'no')", C("yes")},
        {"IF(.F., 1, 2)", N(2)},
        {"1=1.AND.2=2", L(true)},
    });
}

TEST(Operators, AssignmentAndListsInParentheses) {
    wb::Registry reg;
    wb::expr::Context ctx;
    ctx.values = &reg;
    reg.declare("NV", N(5));
    reg.declare("PSUM", Value::array(wb::Array(40, N(0))));
    // The parenthesized list evaluates left to right and returns its last item: NV becomes 6, then
    // 6×2 = 12.
    EXPECT_TRUE(sameValue(wb::expr::evaluate("(NV := NV + 1, NV * 2)", ctx), N(12)));
    EXPECT_TRUE(sameValue(reg.get("NV"), N(6)));
    // Print totals live in an array; forms add to its elements.
    wb::expr::Compiled add = wb::expr::compile("PSUM[3] := PSUM[3] + 2.50");
    // Running the compiled addition twice gives 2.50+2.50 = 5 with 2 decimals. The array is
    // 1-based with 40 elements.
    wb::expr::eval(add, ctx);
    wb::expr::eval(add, ctx);
    EXPECT_TRUE(sameValue(wb::expr::evaluate("PSUM[3]", ctx), N(5, 2)));
    EXPECT_TRUE(sameValue(wb::expr::evaluate("PSUM[1] + PSUM[40]", ctx), N(0)));
    EXPECT_TRUE(sameValue(wb::expr::evaluate("LEN(PSUM)", ctx), N(40)));
    // A new name assigned inside an expression becomes a program-wide value.
    wb::expr::evaluate("CNEW := 'x'", ctx);
    EXPECT_TRUE(sameValue(reg.get("CNEW"), C("x")));
}

}  // namespace
