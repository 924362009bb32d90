// Texts that do not compile, names that resolve to nothing and values of the wrong types:
// each raises a wb::Error with the right code, never crashes, and a pathological nesting
// fails cleanly.
#include <gtest/gtest.h>

#include "base/registry.h"
#include "expr/check.h"
#include "expr/expr.h"
#include "support/memtable.h"

using wb::Value;
using wb::testing::errorOf;

namespace {

// One row of the table: the text, the expected genCode, and the subsystem. In the table, EXPR goes
// with syntax, argument-count and name errors, and BASE with wrong types, bounds and numeric
// overflow.
struct ErrorCase {
    const char* expr;
    int genCode;
    const char* subsystem;
};

class Errors : public ::testing::Test {
  protected:
    void SetUp() override {
        // Names resolve through reg and fields through tables. WDATA has one row whose TICKET is
        // "000001". PSUM has 40 elements, so PSUM[0] and PSUM[41] are the two out-of-bounds cases.
        ctx.values = &reg;
        ctx.fields = &tables;
        tables.open("WDATA", {{"TICKET", 'C', 6}});
        tables.append({Value::text("000001")});
        reg.declare("PSUM", Value::array(wb::Array(40, Value::number(0))));
    }
    wb::Registry reg;
    wb::testing::MemTable tables;
    wb::expr::Context ctx;
};

TEST_F(Errors, TableOfExpressionsAndTheirErrors) {
    const ErrorCase cases[] = {
        {"", wb::EG_SYNTAX, "EXPR"},
        {"   ", wb::EG_SYNTAX, "EXPR"},
        {"1 +", wb::EG_SYNTAX, "EXPR"},
        {"(1", wb::EG_SYNTAX, "EXPR"},
        {"1)", wb::EG_SYNTAX, "EXPR"},
        {"1 2", wb::EG_SYNTAX, "EXPR"},
        {"'abc", wb::EG_SYNTAX, "EXPR"},
        {"@", wb::EG_SYNTAX, "EXPR"},
        {".X.", wb::EG_SYNTAX, "EXPR"},
        {"1e5", wb::EG_SYNTAX, "EXPR"},
        {"A->", wb::EG_SYNTAX, "EXPR"},
        {"1 := 2", wb::EG_SYNTAX, "EXPR"},
        {"F(1,", wb::EG_SYNTAX, "EXPR"},
        {"PSUM[1", wb::EG_SYNTAX, "EXPR"},
        {"SUBSTR('a')", wb::EG_ARG, "EXPR"},
        {"IIF(.T., 1)", wb::EG_ARG, "EXPR"},
        {"DATE(1)", wb::EG_ARG, "EXPR"},
        {"NOSUCH", wb::EG_NOVAR, "EXPR"},
        {"NOSUCH()", wb::EG_NOFUNC, "EXPR"},
        {"NOALIAS->X", wb::EG_NOALIAS, "EXPR"},
        {"WDATA->NOFIELD", wb::EG_NOFIELD, "EXPR"},
        {"FIELD->NOFIELD", wb::EG_NOFIELD, "EXPR"},
        {"M->NOSUCH", wb::EG_NOVAR, "EXPR"},
        {"1 + 'a'", wb::EG_ARG, "BASE"},
        {"'a' - 1", wb::EG_ARG, "BASE"},
        {"'a' * 2", wb::EG_ARG, "BASE"},
        {"'a' / 2", wb::EG_ARG, "BASE"},
        {"2 % 'a'", wb::EG_ARG, "BASE"},
        {"2 ** .T.", wb::EG_ARG, "BASE"},
        {"-'a'", wb::EG_ARG, "BASE"},
        {"1 < 'a'", wb::EG_ARG, "BASE"},
        {"1 = 'a'", wb::EG_ARG, "BASE"},
        {"1 == 'a'", wb::EG_ARG, "BASE"},
        {"1 $ 'a'", wb::EG_ARG, "BASE"},
        {".T. .AND. 1", wb::EG_ARG, "BASE"},
        {"1 .OR. .T.", wb::EG_ARG, "BASE"},
        {".NOT. 1", wb::EG_ARG, "BASE"},
        {"IIF(1, 2, 3)", wb::EG_ARG, "BASE"},
        {"CTOD('01/01/2024') + 'a'", wb::EG_ARG, "BASE"},
        {"CTOD('01/01/2024') * 2", wb::EG_ARG, "BASE"},
        {"SUBSTR(1, 1)", wb::EG_ARG, "BASE"},
        {"DTOS('20240101')", wb::EG_ARG, "BASE"},
        {"UPPER(1)", wb::EG_ARG, "BASE"},
        {"MAX(1, 'a')", wb::EG_ARG, "BASE"},
        {"TICKET[1]", wb::EG_ARG, "BASE"},
        {"PSUM[41]", wb::EG_BOUND, "BASE"},
        {"PSUM[0]", wb::EG_BOUND, "BASE"},
        {"REPLICATE('x', 2000000)", wb::EG_ARG, "BASE"},
        {"SPACE(2000000)", wb::EG_ARG, "BASE"},
        {"10 ** 400", wb::EG_NUMERR, "BASE"},
        {"VAL(REPLICATE('9', 400))", wb::EG_NUMERR, "BASE"},
        {"DATE() + 10000000000", wb::EG_NUMERR, "BASE"},
        {"CTOD('01/01/2000') + 2147483000", wb::EG_NUMERR, "BASE"},
        {"CTOD('31/12/9999') + 1", wb::EG_NUMERR, "BASE"},
        {"-1 + CTOD('01/01/0001')", wb::EG_NUMERR, "BASE"},
        {"CTOD('01/01/2000') - 10 ** 300", wb::EG_NUMERR, "BASE"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.expr);
        // When nothing is raised, errorOf returns an empty ErrorInfo. Such a case fails on genCode
        // and on the empty description.
        wb::ErrorInfo e = errorOf(c.expr, ctx);
        EXPECT_EQ(e.genCode, c.genCode) << e.description;
        EXPECT_EQ(e.subsystem, c.subsystem);
        EXPECT_FALSE(e.description.empty());
    }
}

TEST_F(Errors, SyntaxErrorsNameThePositionAndTheTokenNearIt) {
    wb::ErrorInfo e = errorOf("1 + * 2", ctx);
    // Position 5 is the 1-based column of the '*' in "1 + * 2". The operation holds the whole
    // text.
    EXPECT_NE(e.description.find("position 5"), std::string::npos) << e.description;
    EXPECT_NE(e.description.find("'*'"), std::string::npos) << e.description;
    EXPECT_EQ(e.operation, "1 + * 2");

    // The missing ')' is reported at the end of the text.
    e = errorOf("LEFT('abc', 2", ctx);
    EXPECT_NE(e.description.find("end of text"), std::string::npos) << e.description;
}

TEST_F(Errors, WrongTypesCarryTheOperatorAndItsOperands) {
    // TICKET resolves to the WDATA field, so the first operand is the text "000001".
    wb::ErrorInfo e = errorOf("TICKET + 1", ctx);
    EXPECT_EQ(e.operation, "+");
    ASSERT_EQ(e.args.size(), 2u);
    EXPECT_EQ(e.args[0].str(), "000001");
    EXPECT_EQ(e.args[1].num(), 1);

    e = errorOf("SUBSTR(TICKET, 'x')", ctx);
    EXPECT_EQ(e.operation, "SUBSTR");
    EXPECT_EQ(e.args.size(), 2u);
}

TEST_F(Errors, PathologicalNestingFailsCleanly) {
    auto nested = [](int n, const char* open, const char* core, const char* close) {
        std::string s;
        for (int i = 0; i < n; ++i) s += open;
        s += core;
        for (int i = 0; i < n; ++i) s += close;
        return s;
    };
    // Moderate nesting works...
    EXPECT_EQ(wb::expr::evaluate(nested(50, "(", "7", ")"), ctx).num(), 7);
    EXPECT_EQ(wb::expr::evaluate(nested(50, "ABS(", "-7", ")"), ctx).num(), 7);
    // The sum is 1 followed by 299 "+1" terms, which gives 300.
    std::string sum = "1";
    for (int i = 0; i < 299; ++i) sum += "+1";
    EXPECT_EQ(wb::expr::evaluate(sum, ctx).num(), 300);

    // ...and the pathological kind is refused with a syntax error, not a crashed stack.
    for (const std::string& text :
         {nested(100000, "(", "1", ")"), nested(100000, "-", "1", ""),
          nested(100000, "!", ".T.", ""), nested(100000, "ABS(", "1", ")"),
          nested(100000, "PSUM[", "1", "]"), nested(100000, "IIF(.T.,", "1", ",2)")}) {
        // Each text is 100000 levels deep, and only its first 20 characters are shown on failure.
        EXPECT_EQ(errorOf(text, ctx).genCode, wb::EG_SYNTAX) << text.substr(0, 20);
    }
    // A flat chain of 100001 terms is refused as well.
    std::string chain = "1";
    for (int i = 0; i < 100000; ++i) chain += "+1";
    EXPECT_EQ(errorOf(chain, ctx).genCode, wb::EG_SYNTAX);
    // A 400-digit literal is a syntax error, while VAL of the same digits in the table above is a
    // numeric error.
    EXPECT_EQ(errorOf(std::string(400, '9'), ctx).genCode, wb::EG_SYNTAX);
}

}  // namespace
