// The picker as a code field's validation, and the row placement after an add.
#include "codes/code_pick.h"

#include <gtest/gtest.h>

#include <string>

#include "codes/codes_fixture.h"

namespace wb::codes {
namespace {

using testing::CodesTest;

// The farmer table's number, used for Create, Add, SetLevel and every pickCode call on that table
// below.
constexpr int kFarmer = 1;

class PickTest : public CodesTest {
  protected:
    void SetUp() override {
        CodesTest::SetUp();
        Create(kFarmer);
        // Six codes in index order: A01 to A03 are records 1 to 3, B01 and B02 are 4 and 5, and
        // C01 is 6. The row placement cases depend on this order.
        for (const char* code : {"A01", "A02", "A03", "B01", "B02", "C01"}) Add(kFarmer, code, "x");
        SetLevel(kFarmer, 6);
        // The caller's own table, current while its field is validated.
        ASSERT_TRUE(
            access_->open(dir_ + "/", "farmer", "code", false, "farmer", "farmer", "WDATA"));
    }

    // The target is the field's text. "OFARMER" is the control that is refreshed afterwards, and
    // "WDATA" is the area made current again once the pick ends.
    bool Pick(std::string& target, const BrowserDialog& dialog) {
        return pickCode({*access_, prompt_, view_, kFarmer, target, "OFARMER", "WDATA"}, dialog);
    }
};

TEST_F(PickTest, AnExistingCodePassesWithoutTheDialog) {
    // "b0" is partial and lower case. It still finds B01, and the field receives the table's
    // padded code.
    std::string target = "b0";
    bool shown = false;
    EXPECT_TRUE(Pick(target, [&](CodeBrowser&) { shown = true; }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(target.substr(0, 4), "B01 ");
    EXPECT_EQ(view_.refreshed.back(), "OFARMER");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

// "ZZ" matches nothing, so the dialog opens on the first record. Moving the browser and closing it
// without a choice leaves the field as typed and returns false.
TEST_F(PickTest, ACancelledPickKeepsTheFieldsValueAndFails) {
    std::string target = "ZZ ";
    std::string startedOn;
    EXPECT_FALSE(Pick(target, [&](CodeBrowser& b) {
        startedOn = b.currentCode();
        b.cgotop(1);  // moved, then closed without OK or Enter
    }));
    EXPECT_EQ(startedOn.substr(0, 3), "A01");
    EXPECT_EQ(target, "ZZ ");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
    EXPECT_EQ(view_.refreshed.back(), "OFARMER");
}

TEST_F(PickTest, TheAcceptedRecordsCodeGoesToTheField) {
    // The leading blanks are gone in the browser's code box, which shows C01. Filtering on "a02"
    // and selecting then writes A02 back and closes the view once.
    std::string target = "  C01";
    EXPECT_TRUE(Pick(target, [&](CodeBrowser& b) {
        EXPECT_EQ(b.codeText().substr(0, 4), "C01 ");
        b.setCodeText("a02");
        b.cfilter();
        b.cselect();
    }));
    EXPECT_EQ(target.substr(0, 4), "A02 ");
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

// Table 7 is never created here, so it cannot be opened. The failure shows one message and no
// dialog, and the caller's area is current again.
TEST_F(PickTest, ATableThatCannotBeOpenedIsAFailedPickInTheCallersTable) {
    std::string target = "T1";
    bool shown = false;
    EXPECT_FALSE(pickCode({*access_, prompt_, view_, 7, target, "OTRUCK", "WDATA"},
                          [&](CodeBrowser&) { shown = true; }));
    EXPECT_FALSE(shown);
    EXPECT_EQ(target, "T1");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
    EXPECT_EQ(prompt_.messages().size(), 1u);
}

// browadj counts back from the current record over codes with the prefix, capped at the visible
// rows. For example, B02 gives 5 with no prefix, 2 with prefix "B", and C01 with 3 rows gives 3.
// The record pointer is left where it was.
TEST_F(PickTest, RowPlacementCountsBackWithinThePrefixAndTheVisibleRows) {
    CodeBrowser b(*access_, prompt_, view_, Mode::Maintain, kFarmer);
    ASSERT_TRUE(b.open());
    struct Case {
        const char* on;
        const char* prefix;
        int rows, row;
    } cases[] = {
        {"A01", "", 10, 1},                      // the first record
        {"B02", "", 10, 5},  {"C01", "", 3, 3},  // at most the visible rows
        {"B02", "B", 10, 2}, {"A02", "", 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.on + std::string(" ") + c.prefix);
        ASSERT_EQ(b.start(c.on), Start::Browse);
        const uint32_t at = ws_->current()->recno();
        EXPECT_EQ(browadj(*ws_, "CODE", c.prefix, c.rows), c.row);
        EXPECT_EQ(ws_->current()->recno(), at);
    }
}

TEST_F(PickTest, AProductAddedWithANestedUnitPickThenClosedIsACancelledPick) {
    Create(kProductTable);
    Create(kUnitTable);
    Add(kUnitTable, "KG", "x");
    Add(kUnitTable, "TON", "x");
    Add(kProductTable, "P1", "x");
    SetLevel(kProductTable, 6);
    ASSERT_TRUE(access_->open(dir_ + "/", "farmer", "code", false, "farmer", "farmer", "WDATA"));
    std::string product = "NEW";
    std::string unit = "t";
    bool nested = false;
    const bool picked = pickCode(
        {*access_, prompt_, view_, kProductTable, product, "OPRODUCT", "WDATA"},
        [&](CodeBrowser& outer) {
            outer.setCodeText("p");
            outer.cfilter();
            const std::string outerText = outer.codeText();
            EXPECT_TRUE(outer.cedit(true, [&](bool) {
                // The product editor: its unit field's picker may not change units.
                nested = pickCode(
                    {*access_, prompt_, view_, kUnitTable, unit, "OUNIT1", "PRODUCT", false},
                    [](CodeBrowser&) { ADD_FAILURE() << "no dialog expected"; });
                CodeBrowser inner(*access_, prompt_, view_, Mode::Pick, kUnitTable, false);
                EXPECT_TRUE(inner.open());
                EXPECT_FALSE(inner.canAdd() || inner.canEdit() || inner.canDelete());
                // The inner browser left the unit area current, so PRODUCT is selected before the
                // new record is added.
                access_->workspace().select("PRODUCT");
                ASSERT_TRUE(access_->add_rec(0));
                ws_->current()->replace("CODE", Value::text("P2"));
                ws_->current()->replace("UNIT1", Value::text(unit));
                access_->commit_all();
                access_->unlock_all();
            }));
            EXPECT_EQ(outer.codeText(), outerText);  // the inner browser left it alone
            // P1 plus the P2 added inside the edit gives two records.
            EXPECT_EQ(outer.recordCountText(), "Record = 2");
            // closed without OK or Enter
        });
    EXPECT_TRUE(nested);
    EXPECT_EQ(unit.substr(0, 4), "TON ");
    // The outer browser was closed without a choice, so the pick fails even though the nested unit
    // pick succeeded.
    EXPECT_FALSE(picked);
    EXPECT_EQ(product, "NEW");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

}  // namespace
}  // namespace wb::codes
