// The status lists and their editors on real tables.
#include "base/date.h"
#include "codes/code_browser.h"
#include "status_fixture.h"

namespace wb::maint::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

// Strips the trailing spaces that fixed-width fields are padded with. For an all-space or empty
// string, find_last_not_of gives npos, and npos + 1 wraps to 0, so the result is empty.
std::string Trim(std::string s) {
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

// The two screens format their amounts differently. The stock balance 1234567 is shown as "
// 1,234,567", while the order amount 1500.5 is shown as "      1,500.50".
TEST_F(StatusTest, ListRowsShowNamesAndFormattedTotals) {
    Status(1, {{"CODE", Value::text("P2")},
               {"WHOUSE", Value::text("W1")},
               {"BALANCE", Value::number(1234567, 12, 2)}});
    Status(4, {{"CODE", Value::text("OR1")},
               {"COMPANY", Value::text("C2")},
               {"PRODUCT", Value::text("P1")},
               {"ORAMOUNT", Value::number(1500.5, 12, 2)}});
    auto stock = List(1, 5);
    EXPECT_EQ(stock->cells(), (std::vector<std::string>{"P2", "ข้าวสาร", "W1", "  1,234,567"}));
    stock->finish();
    auto orders = List(4, 5);
    std::vector<std::string> row = orders->cells();
    // The order list row has seven cells, and its first two show the customer's and the product's
    // names rather than the codes C2 and P1.
    ASSERT_EQ(row.size(), 7u);
    EXPECT_EQ(row[0], "บริษัทสอง");
    EXPECT_EQ(row[1], "ข้าวเปลือก");
    EXPECT_EQ(row[4], "      1,500.50");
}

// Rights by level: 0 and 2 allow nothing, 3 allows add, 4 allows add and edit, and 5 and above
// also allow delete.
TEST_F(StatusTest, RightsByLevel) {
    Status(2, {{"CODE", Value::text("F1")}});
    struct Case {
        int level;
        bool add, edit, del;
    } cases[] = {{0, false, false, false}, {2, false, false, false}, {3, true, false, false},
                 {4, true, true, false},   {5, true, true, true},    {6, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        auto list = List(2, c.level);
        list->applyButtons();
        EXPECT_EQ(view_.enabled["OBTN_ADD"], c.add);
        EXPECT_EQ(view_.enabled["OBTN_EDIT"], c.edit);
        EXPECT_EQ(view_.enabled["OBTN_DEL"], c.del);
        // An answer is queued only where deleting is allowed. At the lower levels cdelete must
        // return without asking, or the question count below would differ.
        if (c.del) prompt_.answer(false);
        list->cdelete();  // asks only when allowed
        list->finish();
    }
    // The two questions come from levels 5 and 6.
    EXPECT_EQ(prompt_.count(Kind::NoYes), 2u);
}

// Each cdelete asks before acting, and a second yes removes the mark the first one set.
TEST_F(StatusTest, DeleteTogglesTheMarkAfterItsQuestion) {
    Status(3, {{"CODE", Value::text("C1")}});
    auto list = List(3, 5);
    prompt_.answer(true);
    list->cdelete();
    EXPECT_TRUE(list->deletedRow());
    prompt_.answer(true);
    list->cdelete();
    EXPECT_FALSE(list->deletedRow());
}

// Uniqueness applies to the product and warehouse pair. P1 exists in W1, so P1 is refused there
// but accepted in W2.
TEST_F(StatusTest, StockPairMustBeNewButTheProductMayBeInAnotherWarehouse) {
    Status(1, {{"CODE", Value::text("P1")}, {"WHOUSE", Value::text("W1")}});
    auto list = List(1, 5);
    auto e = Editor(1, true);
    Set("CCODE", Value::text("P1"));
    ASSERT_TRUE(e->valid("CODE"));
    // Validating the code also fills CNAME1 with the product's name.
    EXPECT_EQ(Trim(buffers_.get("CNAME1").str()), T("ข้าวเปลือก"));
    Set("CWHOUSE", Value::text("W1"));
    EXPECT_FALSE(e->valid("WHOUSE"));
    EXPECT_TRUE(prompt_.said(codes::kDuplicateCode));
    Set("CWHOUSE", Value::text("W2"));
    EXPECT_TRUE(e->valid("WHOUSE"));
    Set("CBALANCE", Value::number(50, 12, 2));
    EXPECT_TRUE(e->save());
    EXPECT_EQ(view_.closes, 1);
    WorkArea& a = *ws_->area("STATUS");
    // The record count is two: the seeded record plus the saved one.
    EXPECT_EQ(a.recCount(), 2u);
    EXPECT_EQ(Trim(a.get("WHOUSE").str()), "W2");
    EXPECT_EQ(a.get("BALANCE").num(), 50);
}

// NOPE is not among the codes, and the fixture's empty pick callback chooses nothing, so the field
// stays invalid.
TEST_F(StatusTest, AnUnknownCodeIsRefusedWhenThePickIsCancelled) {
    auto list = List(2, 5);
    auto e = Editor(2, true);
    Set("CCODE", Value::text("NOPE"));
    EXPECT_FALSE(e->valid("CODE"));
}

// An existing record is not taken as a duplicate of itself. The edit raises no alert, and the new
// BORROW value is written.
TEST_F(StatusTest, EditingASupplierWithoutChangingTheCodePassesAndWrites) {
    Status(2, {{"CODE", Value::text("F1")}, {"BALANCE", Value::number(10, 12, 2)}});
    auto list = List(2, 4);
    auto e = Editor(2, false);
    EXPECT_TRUE(e->valid("CODE"));
    Set("CBORROW", Value::number(99.5, 12, 2));
    EXPECT_TRUE(e->save());
    e->finish();
    EXPECT_EQ(ws_->area("STATUS")->get("BORROW").num(), 99.5);
    EXPECT_EQ(prompt_.count(Kind::Alert), 0u);
}

// The table is empty, so an editor for an existing record has nothing to show. open fails and
// reports kNoData.
TEST_F(StatusTest, EditingPastTheEndSaysSo) {
    auto list = List(3, 6);
    StatusEditorForm e(*access_, prompt_, view_, buffers_, 3, false);
    EXPECT_FALSE(e.open());
    EXPECT_TRUE(prompt_.said(StatusEditorForm::kNoData));
}

// An order is keyed by number, customer and product. A duplicate can only be found once all three
// are given.
TEST_F(StatusTest, OrderNumbersAreUniquePerCustomerAndProduct) {
    Status(4, {{"CODE", Value::text("OR1")},
               {"COMPANY", Value::text("C1")},
               {"PRODUCT", Value::text("P1")}});
    auto list = List(4, 5);
    auto e = Editor(4, true);
    Set("CCODE", Value::text("OR1"));
    EXPECT_TRUE(e->valid("CODE"));  // customer and product not given yet
    Set("CCOMPANY", Value::text("C1"));
    EXPECT_TRUE(e->valid("COMPANY"));
    Set("CPRODUCT", Value::text("P1"));
    EXPECT_FALSE(e->valid("PRODUCT"));
    EXPECT_TRUE(prompt_.said(kOrderNotUnique));
    // Changing only the customer makes the triple new again, so both fields now pass.
    Set("CCOMPANY", Value::text("C2"));  // the same number for another customer
    EXPECT_TRUE(e->valid("COMPANY"));
    EXPECT_TRUE(e->valid("PRODUCT"));
    EXPECT_TRUE(e->save());
    WorkArea& a = *ws_->area("STATUS");
    EXPECT_EQ(a.recCount(), 2u);
    EXPECT_EQ(a.get("DATE").day(), date::today());  // left empty: today
}

// The edited order's own number, customer and product are accepted, and the date it already had is
// kept through the save.
TEST_F(StatusTest, EditedOrderMayKeepItsOwnKey) {
    Status(4, {{"CODE", Value::text("OR1")},
               {"COMPANY", Value::text("C1")},
               {"PRODUCT", Value::text("P1")},
               {"DATE", Value::date(date::fromYmd(2026, 1, 5))}});
    auto list = List(4, 5);
    auto e = Editor(4, false);
    EXPECT_TRUE(e->valid("CODE"));
    EXPECT_TRUE(e->valid("PRODUCT"));
    Set("CWEIGHT", Value::number(700, 12, 2));
    EXPECT_TRUE(e->save());
    EXPECT_EQ(ws_->area("STATUS")->get("DATE").day(), date::fromYmd(2026, 1, 5));
}

// save still reports success with an empty code, but no record is added.
TEST_F(StatusTest, SavingWithoutACodeWritesNothing) {
    auto list = List(3, 5);
    auto e = Editor(3, true);
    EXPECT_TRUE(e->save());
    e->finish();
    EXPECT_EQ(ws_->area("STATUS")->recCount(), 0u);
}

}  // namespace
}  // namespace wb::maint::testing
