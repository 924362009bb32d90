// The production form: documents, lines and their stock, deletion marks, rights, audit.
#include <algorithm>

#include "entries/production_fixture.h"
#include "users/audit.h"

namespace wb::entries::testing {
namespace {

TEST_F(ProductionTest, ALineMovesStockByItsQuantityTimesTheUnitRate) {
    struct Case {
        const char* name;
        const char* unit;
        double qty;
        double stock;
    } cases[] = {
        {"bags of 50 add", "BAG", 2, 100},
        {"a negative quantity takes off", "BAG", -2, -100},
        {"a rate of 0 counts one to one", "BOX", 7, 7},
        {"three decimals", "KG", 3.125, 3.13},  // the balance keeps two decimals
    };
    Open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewDocument();
        // Earlier cases have already moved RICE at W1 in the same STOCK table, so only the
        // difference from this reading is checked.
        const double before = Stock("RICE", "W1");
        // AddLines queues a cancel after the single line, so the dialog runs exactly twice for
        // each case.
        AddLines({{"RICE", "W1", c.unit, c.qty}});
        EXPECT_NEAR(Stock("RICE", "W1") - before, c.stock, 0.001);
    }
}

TEST_F(ProductionTest, TheAddDialogRepeatsUntilALineIsIncomplete) {
    Open();
    NewDocument();
    // The third line has no unit: it is not saved and the dialog is not shown again.
    typed_ = {TypedLine{"RICE", "W1", "KG", 10}, TypedLine{"BRAN", "W2", "BAG", 1},
              TypedLine{"RICE", "W1", "", 5}};
    // No cancel is queued here: the incomplete third line alone must stop the loop, which is why
    // typed_ has to end empty and the dialog must have been opened three times.
    form_->lineEdit(true);
    EXPECT_TRUE(typed_.empty());
    EXPECT_EQ(lineTitles_, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(Count("DETAIL"), 2u);
    // The balances are 10 KG × rate 1 = 10 and 1 BAG × rate 50 = 50.
    EXPECT_EQ(Stock("RICE", "W1"), 10);
    EXPECT_EQ(Stock("BRAN", "W2"), 50);

    // A quantity of 0 ends the loop the same way.
    typed_ = {TypedLine{"RICE", "W1", "KG", 0}};
    // The zero-quantity line is neither stored nor booked, so DETAIL still holds 2 rows and RICE
    // at W1 stays at 10.
    form_->lineEdit(true);
    EXPECT_EQ(Count("DETAIL"), 2u);
    EXPECT_EQ(Stock("RICE", "W1"), 10);

    std::vector<ProductionLine> rows = form_->lines();
    ASSERT_EQ(rows.size(), 2u);
    // The second row is the BRAN line, and its name comes from the PRODUCT table. NLINES counts
    // the same two saved lines.
    EXPECT_EQ(weighing::trimRight(rows[1].name), "RICE BRAN");
    EXPECT_EQ(weighing::number(reg_, "NLINES"), 2);
}

TEST_F(ProductionTest, EditingALineMovesItsStockAndLogsTheChangedFields) {
    // CAUDITR is set before Open so that the form writes its edits to AUDIT.
    reg_.set("CAUDITR", Text("Y"));
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "BAG", 2}});
    // The line moves from W1 to W2 and from 2 to 3 bags. W1 gets its 100 back to reach 0, and W2
    // gets 3 × 50 = 150.
    EditLine({"RICE", "W2", "BAG", 3});
    EXPECT_EQ(Stock("RICE", "W1"), 0);
    EXPECT_EQ(Stock("RICE", "W2"), 150);

    // Two fields changed: warehouse and quantity, under the document's key.
    WorkArea& audit = *ws_->area("AUDIT");
    std::vector<std::string> logged;
    for (audit.top(); !audit.eof(); audit.skip()) {
        EXPECT_EQ(Field(audit, "TICKET"), "STK_1-000001");
        logged.push_back(Field(audit, "OLDDATA") + ">" + Field(audit, "NEWDATA"));
    }
    // Sorting makes the check independent of the order in which the two AUDIT rows were written.
    // The quantity is logged as right-aligned text with two decimals.
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, (std::vector<std::string>{"      2.00>      3.00", "W1>W2"}));
}

TEST_F(ProductionTest, AMarkedLineIsNotEdited) {
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "KG", 10}});
    // The Yes answer marks the only line, so its 10 KG leave the stock before the edit is tried.
    prompt_.answer(true);
    form_->lineDelete();
    form_->lineEdit(false);  // no dialog: the fixture would fail on one
    EXPECT_TRUE(prompt_.said(production::kMarked));
    EXPECT_EQ(Stock("RICE", "W1"), 0);
}

TEST_F(ProductionTest, LineMarkTakesItOffStockAndRecallPutsItBack) {
    Open();
    NewDocument();
    // The balance is 2 × 50 + 5 × 1 = 105. The line that lineDelete acts on is the 2-bag one,
    // since the stock later drops by exactly 100.
    AddLines({{"RICE", "W1", "BAG", 2}, {"RICE", "W1", "KG", 5}});
    ASSERT_EQ(Stock("RICE", "W1"), 105);

    prompt_.answer(false);  // No changes nothing
    form_->lineDelete();
    EXPECT_EQ(Stock("RICE", "W1"), 105);

    // Marking takes the 100 off, leaving 5. NLINES drops to 1, so it counts only unmarked lines.
    prompt_.answer(true);
    form_->lineDelete();
    EXPECT_EQ(Stock("RICE", "W1"), 5);
    EXPECT_EQ(weighing::number(reg_, "NLINES"), 1);
    EXPECT_TRUE(prompt_.said(production::kAskMark));

    // On a line that is already marked, lineDelete asks the recall question instead and books the
    // 100 again.
    prompt_.answer(true);
    form_->lineDelete();
    EXPECT_EQ(Stock("RICE", "W1"), 105);
    EXPECT_TRUE(prompt_.said(production::kAskRecall));
}

TEST_F(ProductionTest, MarkingTheDocumentTakesEveryLiveLineOffAndRecallPutsThemBack) {
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "BAG", 2}, {"BRAN", "W2", "KG", 40}});
    prompt_.answer(true);
    // With Yes, remove() marks the whole document and takes both lines off: 100 from RICE at W1
    // and 40 from BRAN at W2.
    form_->remove();
    EXPECT_EQ(Stock("RICE", "W1"), 0);
    EXPECT_EQ(Stock("BRAN", "W2"), 0);
    EXPECT_EQ(Shown("CSTAT"), cp874::fromUtf8(production::kStatDeleted));
    // The lines of a marked document cannot be changed.
    EXPECT_FALSE(form_->enabled("OLINEADD"));
    EXPECT_FALSE(form_->enabled("OLINEDEL"));
    form_->lineDelete();  // no question is asked

    prompt_.answer(true);
    // The second remove() on the marked document recalls it and books both live lines again.
    form_->remove();
    EXPECT_EQ(Stock("RICE", "W1"), 100);
    EXPECT_EQ(Stock("BRAN", "W2"), 40);
    EXPECT_EQ(Shown("CSTAT"), cp874::fromUtf8(production::kStatNormal));
}

TEST_F(ProductionTest, SavingNeedsTheFirstRemark) {
    Open();
    form_->skedit(true);
    // The number comes from the STK01 counter, which the fixture sets to 1.
    EXPECT_EQ(Shown("CTICKET"), "000001");
    // The empty remark fails on leaving its field, and saving is refused the same way. The form
    // stays in edit, close is refused, and nothing reaches WDATA.
    EXPECT_FALSE(form_->leave("CREMARK1"));
    EXPECT_FALSE(form_->sksave());
    EXPECT_TRUE(prompt_.said(production::kIncomplete));
    EXPECT_TRUE(form_->editing());
    EXPECT_FALSE(form_->close());  // refused while editing
    EXPECT_EQ(Count("WDATA"), 0u);

    reg_.set("CREMARK1", Text("DAY SHIFT"));
    // Once the remark is filled, the save writes one WDATA row. Its INDENT link key is 15
    // characters long, and CRECP shows record 1 of 1.
    EXPECT_TRUE(form_->leave("CREMARK1"));
    ASSERT_TRUE(form_->sksave());
    EXPECT_EQ(Count("WDATA"), 1u);
    EXPECT_EQ(Field(Wdata(), "TICKET"), "000001");
    EXPECT_EQ(Field(Wdata(), "STAFF"), "CLERK");
    EXPECT_EQ(Field(Wdata(), "INDENT").size(), 15u);
    EXPECT_EQ(Shown("CRECP"), "Rec.:1/1");
}

TEST_F(ProductionTest, CancellingAnAddReturnsToTheShownDocument) {
    Open();
    NewDocument("FIRST");
    form_->skedit(true);
    // Cancelling the new document brings back the saved one, FIRST, and WDATA still has one row.
    form_->cancel();
    EXPECT_FALSE(form_->editing());
    EXPECT_EQ(Shown("CREMARK1"), "FIRST");
    EXPECT_EQ(Count("WDATA"), 1u);
}

TEST_F(ProductionTest, DisplayCopiesTheDocumentsNumberAndDateIntoItsLines) {
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "KG", 1}, {"RICE", "W2", "KG", 1}});
    // The saved document is edited under a new number and date. Saving it must rewrite DOC_NO and
    // DOC_DATE on both of its DETAIL rows, and seen confirms that both rows were visited.
    form_->skedit(false);
    reg_.set("CTICKET", Text("000777"));
    reg_.set("CDATE", Day(2026, 12, 1));
    ASSERT_TRUE(form_->sksave());
    WorkArea& d = *ws_->area("DETAIL");
    int seen = 0;
    for (d.top(); !d.eof(); d.skip(), ++seen) {
        EXPECT_EQ(Field(d, "DOC_NO"), "000777");
        EXPECT_EQ(d.get("DOC_DATE").day(), Day(2026, 12, 1).day());
    }
    EXPECT_EQ(seen, 2);
}

TEST_F(ProductionTest, RightsLevelsDisableButtonsAndEnter) {
    struct Case {
        int level;
        bool add, edit, del, print, lineAdd, lineEdit, lineDel;
    } cases[] = {
        {1, false, false, false, false, false, false, false},
        {2, false, false, false, true, false, false, false},
        {3, true, false, false, true, true, false, false},
        {4, true, true, false, true, true, true, false},
        {5, true, true, true, true, true, true, true},
    };
    // A document with one line is made first at the default level, so that Enter has a line to act
    // on at every level.
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "KG", 1}});
    // The editing form is closed before each level reopens it.
    form_->close();
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level));
        form_.reset();
        Open(c.level);
        EXPECT_EQ(form_->enabled("OBTN_05"), c.add);
        EXPECT_EQ(form_->enabled("OBTN_06"), c.edit);
        EXPECT_EQ(form_->enabled("OBTN_07"), c.del);
        EXPECT_EQ(form_->enabled("OBTN_11"), c.print);
        EXPECT_EQ(form_->enabled("OLINEADD"), c.lineAdd);
        EXPECT_EQ(form_->enabled("OLINEEDIT"), c.lineEdit);
        EXPECT_EQ(form_->enabled("OLINEDEL"), c.lineDel);
        EXPECT_TRUE(form_->enabled("OBTN_01"));
        // Enter on a line opens it for editing only where line edit is enabled.
        if (c.lineEdit) typed_.push_back(std::nullopt);
        lineTitles_.clear();
        form_->lineEnter();
        EXPECT_EQ(lineTitles_.size(), c.lineEdit ? 1u : 0u);
        EXPECT_TRUE(typed_.empty());
    }
}

TEST_F(ProductionTest, PrintingGoesThroughTheScreensPrintFunction) {
    Open();
    // With no document in the table, nothing is recorded. After one document, printed_ holds
    // exactly the one form name.
    form_->print();  // nothing on an empty table
    NewDocument();
    form_->print();
    EXPECT_EQ(printed_, std::vector<std::string>{"Stock1"});
}

TEST_F(ProductionTest, MovingShowsEachDocumentWithItsOwnLines) {
    Open();
    NewDocument("ONE");
    AddLines({{"RICE", "W1", "KG", 1}});
    NewDocument("TWO");
    AddLines({{"RICE", "W1", "KG", 2}, {"BRAN", "W1", "KG", 3}});
    // After TWO is saved, move(4) lands on ONE and move(1) steps forward to TWO. Each shows only
    // its own lines.
    form_->move(4);
    EXPECT_EQ(Shown("CREMARK1"), "ONE");
    EXPECT_EQ(form_->lines().size(), 1u);
    form_->move(1);
    EXPECT_EQ(Shown("CREMARK1"), "TWO");
    EXPECT_EQ(form_->lines().size(), 2u);
    form_->move(1);  // next on the last stays
    EXPECT_EQ(Shown("CREMARK1"), "TWO");
}

// Another station marks the line this one shows as live; answering Yes here afterwards
// must not take it off stock a second time.
TEST_F(ProductionTest, ALineMarkedElsewhereMeanwhileIsNotTakenOffTwice) {
    Open();
    NewDocument();
    AddLines({{"RICE", "W1", "KG", 10}});

    // The other station: its own workspace, values and table access on the same folder.
    Registry values;
    values.declare("CUSER", Text("OTHER"));
    values.declare("CAUDITR", Text("N"));
    values.declare("CDRV1", Text(Dir()));
    values.declare("CDRV2", Text(Dir()));
    Workspace ws(values);
    wb::testing::ScriptedPrompt prompt;
    TableAccess access(ws, prompt, clock_);
    wb::testing::FakeView view;
    weighing::DocContext ctx{access, prompt, view, clock_};
    // The other form gets empty settings and dialogs, because marking a line needs only the
    // prompt.
    ProductionForm other(ctx, {}, {});
    ASSERT_TRUE(other.open(6));
    prompt.answer(true);
    // The other station marks the line, and the stock falls from 10 to 0. This form still shows
    // the line as live.
    other.lineDelete();
    ASSERT_EQ(Stock("RICE", "W1"), 0);

    prompt_.answer(true);
    // Answering Yes here must re-read the line, find it already marked, and say so instead of
    // taking another 10 off.
    form_->lineDelete();
    EXPECT_EQ(Stock("RICE", "W1"), 0);
    EXPECT_TRUE(prompt_.said(production::kLineChanged));
    other.close();
}

}  // namespace
}  // namespace wb::entries::testing

namespace wb::entries::testing {
namespace {

TEST_F(ProductionTest, LeavingTheProductCodeShowsItsName) {
    Open();
    NewDocument();
    reg_.set("cdCode", Text("BRAN"));
    // Leaving the product code looks it up in PRODUCT and shows its name. Leaving the warehouse
    // does not overwrite that name.
    EXPECT_TRUE(form_->leave("cdCode"));
    EXPECT_EQ(Shown("cdName"), "RICE BRAN");
    reg_.set("cdWHouse", Text("W2"));
    EXPECT_TRUE(form_->leave("cdWHouse"));
    EXPECT_EQ(Shown("cdName"), "RICE BRAN");
}

}  // namespace
}  // namespace wb::entries::testing

namespace wb::entries::testing {
namespace {

TEST_F(ProductionTest, TheFindListShowsTheChosenDocumentOrStaysWhenClosed) {
    Open();
    NewDocument("MORNING");
    NewDocument("EVENING");
    // The list is searched for "EVEN" and accepted on the match. move(4) first shows MORNING, so
    // the jump to EVENING comes from the list.
    find_ = [](weighing::FindList& list) {
        EXPECT_EQ(list.columns().size(), 3u);
        list.top();
        list.setSearchText("EVEN");
        EXPECT_TRUE(list.search());
        list.accept();
    };
    form_->move(4);
    form_->move(8);
    EXPECT_EQ(Shown("CREMARK1"), "EVENING");
    // The list is closed without accept(), and the shown document is not replaced.
    find_ = [](weighing::FindList& list) { list.top(); };  // closed without a choice
    form_->move(8);
    EXPECT_EQ(Shown("CREMARK1"), "EVENING");
}

}  // namespace
}  // namespace wb::entries::testing

namespace wb::entries::testing {
namespace {

// Another station adds a document at the very hundredth this one made its document's key:
// the new document must get another key, or it would show this document's lines as its own.
TEST_F(ProductionTest, ANewDocumentNeverTakesTheKeyOfAnotherDocumentsLines) {
    Open();
    NewDocument("FIRST");
    AddLines({{"RICE", "W1", "KG", 1}});
    const std::string firstKey = Field(Wdata(), "INDENT");

    Registry values;
    values.declare("CUSER", Text("OTHER"));
    values.declare("CAUDITR", Text("N"));
    values.declare("CDRV1", Text(Dir()));
    values.declare("CDRV2", Text(Dir()));
    Workspace ws(values);
    wb::testing::ScriptedPrompt prompt;
    ManualClock clock;
    // The other station's own clock is set to the moment clock_ was given in SetUp. Any key taken
    // from the wall clock would collide unless the form makes it unique.
    clock.setWallTime({Day(2026, 12, 5).day(), 8 * 360000});  // the moment of FIRST's key
    TableAccess access(ws, prompt, clock);
    wb::testing::FakeView view;
    weighing::DocContext ctx{access, prompt, view, clock};
    ProductionForm other(ctx, {}, {});
    ASSERT_TRUE(other.open(6));
    other.skedit(true);
    values.set("CREMARK1", Text("SECOND"));
    ASSERT_TRUE(other.sksave());
    // A different key and an empty line list show that SECOND did not take over FIRST's line.
    EXPECT_NE(Field(*ws.area("WDATA"), "INDENT"), firstKey);
    EXPECT_TRUE(other.lines().empty());
    other.close();
}

}  // namespace
}  // namespace wb::entries::testing
