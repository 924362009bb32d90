// Names: fields of the selected table, ALIAS->FIELD, program-wide values, what wins when a
// name is both, and that compiled expressions follow a change of table or scope.
#include <gtest/gtest.h>

#include "base/cp874.h"
#include "base/date.h"
#include "base/registry.h"
#include "expr/check.h"
#include "expr/expr.h"
#include "support/memtable.h"

using wb::Value;
using wb::testing::errorOf;
using wb::testing::evalAllWays;
using wb::testing::MemTable;
using wb::testing::sameValue;

namespace {

// Shorthand for the day number wb::date uses for a calendar date.
int32_t day(int y, int m, int d) {
    return wb::date::fromYmd(y, m, d);
}

// A weighing table with two tickets and a code table, as a weighing screen opens them.
class Names : public ::testing::Test {
  protected:
    // WDATA is opened last, and unqualified names then read its fields. The second ticket gives
    // values for only 4 of its 6 fields. NAME exists in both tables and in the registry, which the
    // precedence tests rely on.
    void SetUp() override {
        ctx.values = &reg;
        ctx.fields = &tables;
        tables.open("Farmer", {{"CODE", 'C', 6}, {"NAME", 'C', 30}});
        tables.append({Value::text("F001"), Value::text(wb::T("นายสมชาย"))});
        tables.open("WDATA", {{"TICKET", 'C', 6},
                              {"DAYIN", 'D', 8},
                              {"TMIN", 'C', 8},
                              {"WEIGHT", 'N', 10, 0},
                              {"PRICE", 'N', 10, 3},
                              {"NAME", 'C', 10}});
        tables.append({Value::text("000001"), Value::date(day(2024, 2, 29)),
                       Value::text("08:15:00"), Value::number(12340), Value::number(7.25, 2),
                       Value::text("field")});
        tables.append(
            {Value::text("000002"), Value::date(0), Value::text("09:00:00"), Value::number(500)});
        tables.go(1);
        reg.declare("NAME", Value::text("program-wide"));
        reg.declare("NWEI", Value::number(100));
    }
    wb::Registry reg;
    MemTable tables;
    wb::expr::Context ctx;
};

TEST_F(Names, IndexKeyOfAnEmptyDateSortsFirst) {
    // The key is 8+8+6 = 22 characters. The empty date becomes 8 spaces, which sort below any
    // digit, so undated tickets come first.
    wb::expr::Compiled key = wb::expr::compile("DTOS(DAYIN)+TMIN+TICKET");
    tables.go(1);
    std::string dated = wb::expr::eval(key, ctx).str();
    tables.go(2);
    std::string undated = wb::expr::eval(key, ctx).str();
    EXPECT_EQ(dated, "2024022908:15:00000001");
    EXPECT_EQ(undated, "        09:00:00000002");
    EXPECT_LT(undated, dated);
}

TEST_F(Names, FieldsCarryTheirWidthAndDecimals) {
    // 12340 with 0 decimals times 7.25 from a 3-decimal field gives 89465.000, the decimals of the
    // two factors added.
    EXPECT_TRUE(sameValue(evalAllWays("WEIGHT * PRICE", ctx), Value::number(89465, 3)));
    // A text field reads at its declared width, padded: 10, not the 5 of "field".
    EXPECT_EQ(evalAllWays("LEN(WDATA->NAME)", ctx).num(), 10);
    // STR of a field uses the field's width, 10, and its decimals, so 7.25 prints as "     7.250".
    EXPECT_EQ(evalAllWays("STR(WEIGHT)", ctx).str(), "     12340");
    EXPECT_EQ(evalAllWays("STR(PRICE)", ctx).str(), "     7.250");
}

TEST_F(Names, ABareNameThatIsBothFieldAndProgramWideValueGivesTheField) {
    // Fields beat program-wide values, only the selected table's fields count, and M-> forces the
    // program-wide value.
    wb::expr::Compiled name = wb::expr::compile("TRIM(NAME)");
    EXPECT_EQ(wb::expr::eval(name, ctx).str(), "field");
    // With the code table selected, NAME is that table's field; with no table it is the
    // program-wide value. The same compiled text follows each change.
    tables.select("FARMER");
    EXPECT_EQ(wb::expr::eval(name, ctx).str(), wb::T("นายสมชาย"));
    wb::expr::Context noTables;
    noTables.values = &reg;
    EXPECT_EQ(wb::expr::eval(name, noTables).str(), "program-wide");
    EXPECT_EQ(wb::expr::evaluate("M->NAME", ctx).str(), "program-wide");
}

TEST_F(Names, AliasesIgnoreCaseAndFieldMeansTheSelectedTable) {
    // Aliases match in any case, and CODE comes back padded to its 6 characters. FIELD-> means the
    // selected table, and FARMER has no TICKET, hence EG_NOFIELD.
    tables.select("FARMER");
    EXPECT_EQ(evalAllWays("wdata->ticket + farmer->CODE", ctx).str(), "000001F001  ");
    EXPECT_EQ(evalAllWays("FIELD->CODE", ctx).str(), "F001  ");
    EXPECT_EQ(errorOf("FIELD->TICKET", ctx).genCode, wb::EG_NOFIELD);
}

TEST_F(Names, TheBlankRecordPastTheEndReadsEmpty) {
    // Record 3 is past the two records, so EOF is true and each field reads as its type's blank
    // value.
    tables.go(3);
    EXPECT_TRUE(evalAllWays("EOF()", ctx).truth());
    EXPECT_EQ(evalAllWays("TICKET", ctx).str(), "      ");
    EXPECT_TRUE(evalAllWays("EMPTY(DAYIN) .AND. WEIGHT = 0", ctx).truth());
}

TEST_F(Names, CompiledNamesAreLookedUpOnceUntilTheLayoutChanges) {
    wb::expr::Compiled key = wb::expr::compile("DTOS(DAYIN)+TMIN+TICKET");
    // The first evaluation looks up DAYIN, TMIN and TICKET. Later evaluations reuse them, so the
    // lookups counter stays put.
    wb::expr::eval(key, ctx);
    uint64_t lookups = tables.lookups;
    for (int i = 0; i < 10; ++i) wb::expr::eval(key, ctx);
    EXPECT_EQ(tables.lookups, lookups);
    // Selecting counts as a layout change even when WDATA is already the selected table.
    // Afterwards the three names are looked up once each.
    tables.select("WDATA");  // a layout change: names are looked up again
    wb::expr::eval(key, ctx);
    EXPECT_EQ(tables.lookups, lookups + 3);
}

TEST_F(Names, ProgramWideValuesFollowScopes) {
    wb::expr::Compiled twice = wb::expr::compile("NWEI * 2");
    EXPECT_EQ(wb::expr::eval(twice, ctx).num(), 200);
    // set changes the value in place, so the compiled text sees 7.
    reg.set("NWEI", Value::number(7));  // same slot, new value
    EXPECT_EQ(wb::expr::eval(twice, ctx).num(), 14);
    {
        // A declaration inside the scope hides the outer NWEI until the scope ends. After that, 7
        // is visible again.
        wb::Registry::Scope screen(reg);
        reg.declare("NWEI", Value::number(50));
        EXPECT_EQ(wb::expr::eval(twice, ctx).num(), 100);
    }
    EXPECT_EQ(wb::expr::eval(twice, ctx).num(), 14);
    {
        wb::Registry::Scope screen(reg);
        // A name first declared in a scope disappears with it, giving EG_NOVAR afterwards.
        reg.declare("CONLY", Value::text("x"));
        EXPECT_EQ(wb::expr::evaluate("CONLY", ctx).str(), "x");
    }
    EXPECT_EQ(errorOf("CONLY", ctx).genCode, wb::EG_NOVAR);
}

TEST_F(Names, AssignWritesFieldsAndProgramWideValues) {
    // Text assigned to a C 6 field is padded to its width.
    wb::expr::assign("WDATA->TICKET", Value::text("12"), ctx);
    EXPECT_EQ(wb::expr::evaluate("TICKET", ctx).str(), "12    ");
    wb::expr::assign("weight", Value::number(42), ctx);
    EXPECT_EQ(wb::expr::evaluate("WEIGHT", ctx).num(), 42);
    wb::expr::assign("NWEI", Value::number(9), ctx);
    EXPECT_EQ(reg.get("NWEI").num(), 9);
    // An unknown bare name that is not a field becomes a new program-wide value.
    wb::expr::assign("CBRANDNEW", Value::text("y"), ctx);
    EXPECT_EQ(reg.get("CBRANDNEW").str(), "y");
    // M-> writes only the program-wide NAME and leaves the field unchanged.
    wb::expr::assign("M->NAME", Value::text("z"), ctx);
    EXPECT_EQ(reg.get("NAME").str(), "z");
    EXPECT_EQ(wb::expr::evaluate("TRIM(NAME)", ctx).str(), "field");

    // A field refuses a value of another type; a text that is no name cannot be assigned.
    EXPECT_THROW(wb::expr::assign("WEIGHT", Value::text("heavy"), ctx), wb::Error);
    // The failed assignment left the previous 42 in place.
    EXPECT_EQ(wb::expr::evaluate("WEIGHT", ctx).num(), 42);
    EXPECT_THROW(wb::expr::assign("1+2", Value::number(1), ctx), wb::Error);
    EXPECT_THROW(wb::expr::assign("NOALIAS->X", Value::number(1), ctx), wb::Error);
}

TEST_F(Names, WorkAreaFunctionsAskTheSelectedTable) {
    tables.go(2);
    tables.setDeleted(true);
    EXPECT_TRUE(evalAllWays("DELETED()", ctx).truth());
    EXPECT_EQ(evalAllWays("RECNO()", ctx).num(), 2);
    // STR(RECNO()) pads to 7 characters, unlike the 10 of a plain number.
    EXPECT_EQ(evalAllWays("STR(RECNO())", ctx).str(), "      2");
    EXPECT_EQ(evalAllWays("RECCOUNT()", ctx).num(), 2);
    EXPECT_FALSE(evalAllWays("EOF()", ctx).truth());
    EXPECT_FALSE(evalAllWays("FOUND()", ctx).truth());
    tables.go(1);
    EXPECT_FALSE(evalAllWays("DELETED()", ctx).truth());

    // With no tables in the context, the work-area functions answer as at end of file: EOF, not
    // deleted, record 0.
    wb::expr::Context none;
    none.values = &reg;
    EXPECT_TRUE(wb::expr::evaluate("EOF() .AND. !DELETED() .AND. RECNO() = 0", none).truth());
}

TEST_F(Names, LogicAndIifEvaluateOnlyTheSideNeeded) {
    // The right-hand sides would raise if they were evaluated.
    EXPECT_FALSE(evalAllWays(".F. .AND. NOSUCH", ctx).truth());
    EXPECT_TRUE(evalAllWays("WEIGHT > 0 .OR. 1/'a'", ctx).truth());
    // IIF evaluates only the branch it picks. The errorOf rows show that NOSUCH and NOSUCH() raise
    // once they are reached.
    EXPECT_EQ(evalAllWays("IIF(.T., 1, NOSUCH())", ctx).num(), 1);
    EXPECT_EQ(evalAllWays("IIF(.F., NOALIAS->X, 2)", ctx).num(), 2);
    EXPECT_EQ(errorOf(".T. .AND. NOSUCH", ctx).genCode, wb::EG_NOVAR);
    EXPECT_EQ(errorOf("IIF(.F., 1, NOSUCH())", ctx).genCode, wb::EG_NOFUNC);
}

}  // namespace
