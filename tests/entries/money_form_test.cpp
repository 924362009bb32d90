// The money document forms: saving and editing documents with their effect on the party's
// balances, the payment check, movement, rights, loan formulas, printing and the audit.
#include <algorithm>

#include "base/text.h"
#include "entries/money_fixture.h"

namespace wb::entries::testing {
namespace {

// Adds nothing to MoneyFormTest, so each test starts from its tables: two farmers, one company,
// numbering at 1 and no documents.
class MoneyDocumentTest : public MoneyFormTest {};

// Two farmer payments are saved, then a new form is opened. It should show the last one: ticket
// 000002 belongs to F002, whose FARMER name is SOMSRI, and the position reads record 2 of 2.
TEST_F(MoneyDocumentTest, OpensOnTheLastDocumentAndShowsItsPosition) {
    OpenForm(1);
    NewDocument("F001");
    NewDocument("F002");
    // Destroying the form first means the second OpenForm builds a new MoneyForm instead of
    // keeping the one already showing a document.
    form_.reset();
    OpenForm(1);
    EXPECT_EQ(text(reg_, "CTICKET"), "000002");
    EXPECT_EQ(trimRight(text(reg_, "CFARNAME")), "SOMSRI");
    EXPECT_EQ(text(reg_, "CRECP"), "Rec.:2/2");
    EXPECT_EQ(cp874::toUtf8(text(reg_, "CSTAT")), MoneyForm::kStatNormal);
}

// A payment saved with no lines has amount 0 but still takes number 000001 and the clerk's name.
// Once a 400 line exists and the split still pays 0, both new (button 5) and exit (button 12) are
// refused until the split is saved as 400 cash.
TEST_F(MoneyDocumentTest, ANewPaymentWithoutLinesSavesWithNothingAndLinesThenBlockAddAndExit) {
    Fill("WDATA1", {OpenTicket("000001", "F001", 1000)});
    OpenForm(1);
    NewDocument("F001");
    EXPECT_EQ(Count("WDATA"), 1u);
    EXPECT_EQ(DocAmount(), 0);
    EXPECT_EQ(fieldText(Wdata(), "TICKET"), "000001");
    EXPECT_EQ(trimRight(fieldText(Wdata(), "STAFF")), "CLERK");
    // Only the width of INDENT is checked; the row added by hand in the wrong-split test follows
    // the same 15 characters.
    EXPECT_EQ(trimRight(fieldText(Wdata(), "INDENT")).size(), 15u);
    EXPECT_EQ(trimRight(text(reg_, "CFARNAME")), "SOMCHAI");

    AddLines({Rec("000001", 400)});
    // Clearing the recorded messages lets said() prove that kPayFix comes from this button press
    // and not from the earlier saves.
    prompt_.clear();
    form_->button(5);
    EXPECT_FALSE(form_->editing());
    EXPECT_TRUE(prompt_.said(MoneyForm::kPayFix));
    prompt_.clear();
    form_->button(12);
    EXPECT_EQ(view_.closes, 0);
    EXPECT_FALSE(form_->close());

    // Cash 400 now equals the 400 line total, so the document is consistent and exit is allowed.
    ASSERT_TRUE(SaveSplit(400, 0, 0));
    form_->button(12);
    EXPECT_EQ(view_.closes, 1);
    EXPECT_TRUE(form_->close());
}

// In kind 3, CAMOUNT is set without leave(), so cash is not filled from it. The split is then 600
// cash against 1000, which mnsave refuses with kBadSplit while staying in edit mode and writing
// nothing.
TEST_F(MoneyDocumentTest, SaveRefusesAMissingPartyAndASplitThatDoesNotAddUp) {
    OpenForm(3);
    form_->button(5);
    ASSERT_TRUE(form_->editing());
    EXPECT_FALSE(form_->mnsave());
    EXPECT_TRUE(prompt_.said(MoneyForm::kIncomplete));
    reg_.set("CFARMER", Text("F001"));
    ASSERT_TRUE(form_->leave("CFARMER"));
    reg_.set("CAMOUNT", Num(1000));
    reg_.set("CCASH", Num(600));
    EXPECT_FALSE(form_->mnsave());
    EXPECT_TRUE(prompt_.said(MoneyForm::kBadSplit));
    EXPECT_TRUE(form_->editing());
    EXPECT_EQ(Count("WDATA"), 0u);
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");  // proposed, not yet taken
}

// A free 150 line paid as 100 cash plus 50 DRCR gives balance -150 and borrow -50. Saving the
// split again as 150 cash leaves balance at -150 and returns borrow to 0, so the edit replaces the
// first effect instead of adding to it.
TEST_F(MoneyDocumentTest, PaymentWithLoanDeductionMovesBalanceAndBorrowAndAnEditTakesItBack) {
    OpenForm(1);
    NewDocument("F001");
    AddLines({Rec("X-1", 150, "OTH")});
    ASSERT_TRUE(SaveSplit(100, 50, 0));
    EXPECT_EQ(Account("F001", "BALANCE"), -150);
    EXPECT_EQ(Account("F001", "BORROW"), -50);
    ASSERT_TRUE(SaveSplit(150, 0, 0));
    EXPECT_EQ(Account("F001", "BALANCE"), -150);
    EXPECT_EQ(Account("F001", "BORROW"), 0);
}

// Each case types the amount and then a cheque. Leaving CAMOUNT puts the whole amount in cash, and
// leaving CCHEQUE takes the cheque out of it: 1000 - 0 = 1000 for kind 3, and 1000 - 300 = 700 for
// kind 4. Borrow takes the full 1000, and balance stays 0.
TEST_F(MoneyDocumentTest, LoansMoveOnlyTheBorrowedBalance) {
    struct Case {
        int kind;
        const char* party;
        double cash, cheque;
    };
    for (const Case& c : {Case{3, "F001", 1000, 0}, Case{4, "C001", 700, 300}}) {
        SCOPED_TRACE(c.kind);
        OpenForm(c.kind);
        form_->button(5);
        reg_.set(form_->kind().partyValue, Text(c.party));
        ASSERT_TRUE(form_->leave(form_->kind().partyValue));
        reg_.set("CAMOUNT", Num(c.cash + c.cheque));
        ASSERT_TRUE(form_->leave("CAMOUNT"));
        EXPECT_EQ(number(reg_, "CCASH"), c.cash + c.cheque);  // all moved to cash
        reg_.set("CCHEQUE", Num(c.cheque));
        ASSERT_TRUE(form_->leave("CCHEQUE"));
        EXPECT_EQ(number(reg_, "CCASH"), c.cash);
        EXPECT_EQ(number(reg_, "CDRCR"), 0);
        // Saving kinds 3 and 4 asks whether to print, and this yes causes the "Money<kind>" print.
        // The second yes, before button 7, confirms the delete.
        prompt_.answer(true);  // print the new document
        ASSERT_TRUE(form_->mnsave());
        EXPECT_EQ(Account(c.party, "BORROW"), c.cash + c.cheque);
        EXPECT_EQ(Account(c.party, "BALANCE"), 0);
        EXPECT_EQ(printed_.back(), "Money" + std::to_string(c.kind));
        prompt_.answer(true);
        form_->button(7);  // deleting takes the loan back
        EXPECT_EQ(Account(c.party, "BORROW"), 0);
        // Releasing the form lets the next case open its own form for the other kind.
        form_.reset();
    }
}

// The formulas are evaluated when the party is left. The amount formula fills both CAMOUNT and
// CCASH. var[0] ("2*3") goes to CVAR1, giving 6. remark[1] goes to CREMARK2 and overwrites what
// was typed. Leaving CREMARK2 itself does not run its formula again.
TEST_F(MoneyDocumentTest, TheAmountFormulaOfALoanFillsAmountAndCash) {
    MoneySettings s;
    s.formulas.amount = "1500";
    s.formulas.var[0] = "2*3";
    s.formulas.remark[1] = "\"ADVANCE\"";
    OpenForm(3, 9, s);
    form_->button(5);
    reg_.set("CREMARK2", Text("typed"));
    reg_.set("CFARMER", Text("F001"));
    ASSERT_TRUE(form_->leave("CFARMER"));
    EXPECT_EQ(number(reg_, "CAMOUNT"), 1500);
    EXPECT_EQ(number(reg_, "CCASH"), 1500);
    EXPECT_EQ(number(reg_, "CVAR1"), 6);
    EXPECT_EQ(text(reg_, "CREMARK2"), "ADVANCE");
    reg_.set("CREMARK2", Text("typed"));
    ASSERT_TRUE(form_->leave("CREMARK2"));  // remark 2 itself is not filled again
    EXPECT_EQ(text(reg_, "CREMARK2"), "typed");
}

// Each rights level is checked against the controls it must turn off and on. Level 0 can only
// move, find and exit. Level 2 adds print. Level 3 adds new and add-line. Level 4 adds edit.
// Levels 5 and 6 enable everything, including delete.
TEST_F(MoneyDocumentTest, RightsLevelsDisableButtons) {
    struct Case {
        int level;
        std::vector<std::string> off, on;
    };
    const std::vector<std::string> all = {"OBTN_05", "OBTN_06", "OBTN_07", "OBTN_11",
                                          "ODTADD",  "ODTEDIT", "ODTDELE"};
    const Case cases[] = {
        {0, all, {"OBTN_01", "OBTN_08", "OBTN_12"}},
        {1, all, {"OBTN_02", "OBTN_03", "OBTN_04"}},
        {2,
         {"OBTN_05", "OBTN_06", "OBTN_07", "ODTADD", "ODTEDIT", "ODTDELE"},
         {"OBTN_11", "OBTN_08"}},
        {3, {"OBTN_06", "OBTN_07", "ODTEDIT", "ODTDELE"}, {"OBTN_05", "OBTN_11", "ODTADD"}},
        {4, {"OBTN_07", "ODTDELE"}, {"OBTN_05", "OBTN_06", "ODTADD", "ODTEDIT"}},
        {5, {}, all},
        {6, {}, all},
    };
    // A saved document means each level opens on a real document rather than an empty file.
    OpenForm(1);
    NewDocument("F001");
    form_.reset();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        // Enabled() treats a control that was never reported as off, so clearing the map keeps one
        // level's states from leaking into the next.
        view_.enabled.clear();
        OpenForm(1, c.level);
        for (const std::string& b : c.off) EXPECT_FALSE(Enabled(b)) << b;
        for (const std::string& b : c.on) EXPECT_TRUE(Enabled(b)) << b;
        form_.reset();
    }
}

// After a move to a document whose split no longer matches its lines, the screen shows that
// document (with the warning), not the one it showed before.
TEST_F(MoneyDocumentTest, MovingToADocumentWithAWrongSplitShowsItWithTheWarning) {
    // A second 20 line makes the first document 120 against 100 paid. A row is then added straight
    // into WDATA, so moving back must land on an inconsistent document. The test checks that the
    // screen and WDATA agree on it and that fixing it edits that document.
    OpenForm(1);
    NewDocument("F001");
    AddLines({Rec("X-1", 100, "OTH")});  // first document: total 100, paid 0
    ASSERT_TRUE(SaveSplit(100, 0, 0));
    AddLines({Rec("X-2", 20, "OTH")});  // now 120 against 100
    // With lines of 120 against 100 paid, exit is refused and the view stays open.
    form_->button(12);
    EXPECT_EQ(view_.closes, 0);
    // Another payment added from a station that does not check (the file as found).
    {
        Row doc = {{"TICKET", Text("000002")}, {"DATE", Day(2030, 1, 1)},
                   {"COMPANY", Text("F002")},  {"AMOUNT", Num(10)},
                   {"CASH", Num(10)},          {"INDENT", Text("203001010000001")}};
        Add("WDATA", doc);
    }
    form_->button(1);  // previous from the new one: back to the first
    form_->button(4);  // last: the second document
    EXPECT_EQ(text(reg_, "CTICKET"), "000002");
    form_->button(1);  // previous: the first, whose split is wrong
    // Screen and table must point at the same record; otherwise the edit below would write to
    // another row.
    EXPECT_EQ(text(reg_, "CTICKET"), fieldText(Wdata(), "TICKET"));
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");
    EXPECT_EQ(number(reg_, "CAMOUNT"), 120);
    EXPECT_TRUE(prompt_.said(MoneyForm::kPayFix));
    form_->button(6);  // editing acts on the document shown
    EXPECT_TRUE(form_->editing());
    reg_.set("CCASH", Num(120));
    ASSERT_TRUE(form_->mnsave());
    EXPECT_EQ(fieldText(Wdata(), "TICKET"), "000001");
    EXPECT_EQ(fieldNumber(Wdata(), "CASH"), 120);
}

// Moving is bounded: previous on the first document and next on the last both stay put. Find takes
// the first listed row. Print uses the shown document's kind. A new document proposes 000003 and
// disables previous, and cancel goes back to 000001 without adding a row.
TEST_F(MoneyDocumentTest, MovementFindCancelAndPrintActOnTheShownDocument) {
    OpenForm(2);
    NewDocument("C001");
    NewDocument("C001");
    form_->button(3);
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");
    form_->button(1);
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");
    form_->button(2);
    form_->button(2);
    EXPECT_EQ(text(reg_, "CTICKET"), "000002");
    find_ = [](weighing::FindList& l) {
        l.top();
        l.accept();
    };
    form_->button(8);
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");
    form_->button(11);
    // The two NewDocument saves of kind 2 asked no print question, so this is the only print.
    EXPECT_EQ(printed_, std::vector<std::string>{"Money2"});
    form_->button(5);
    EXPECT_EQ(text(reg_, "CTICKET"), "000003");
    EXPECT_FALSE(Enabled("OBTN_01"));
    form_->button(10);
    EXPECT_FALSE(form_->editing());
    EXPECT_EQ(text(reg_, "CTICKET"), "000001");
    EXPECT_EQ(Count("WDATA"), 2u);
}

// Deleting marks the document rather than removing it. The status shows it, the edit button is
// disabled, and pressing it anyway only gives kMarked.
TEST_F(MoneyDocumentTest, AMarkedDocumentCannotBeEdited) {
    OpenForm(4);
    NewDocument("C001", 500);
    prompt_.answer(true);
    form_->button(7);
    EXPECT_EQ(cp874::toUtf8(text(reg_, "CSTAT")), MoneyForm::kStatDeleted);
    EXPECT_FALSE(Enabled("OBTN_06"));
    form_->button(6);
    EXPECT_FALSE(form_->editing());
    EXPECT_TRUE(prompt_.said(MoneyForm::kMarked));
}

// With CAUDITR "Y", only edits are logged. Remark 1 and cash are logged under the header key
// MON01, and the 300 to 350 line change under MON_1. The line added before the edits leaves no
// entry, so exactly three rows remain.
TEST_F(MoneyDocumentTest, WithTheAuditOnAnEditLogsEachChangedFieldAndLine) {
    reg_.set("CAUDITR", Text("Y"));
    Fill("WDATA1", {OpenTicket("000001", "F001", 1000)});
    OpenForm(1);
    NewDocument("F001");
    AddLines({Rec("000001", 300)});
    form_->button(6);
    reg_.set("CREMARK1", Text("CHANGED"));
    reg_.set("CCASH", Num(300));
    ASSERT_TRUE(form_->mnsave());
    GoLine(0);
    QueueLine(Rec("000001", 350));
    form_->mndtedit(false);

    std::vector<std::string> entries;
    WorkArea& audit = *ws_->area("AUDIT");
    for (audit.top(); !audit.eof(); audit.skip())
        entries.push_back(trimRight(fieldText(audit, "TICKET")) + " " +
                          cp874::toUtf8(trimRight(fieldText(audit, "DESCRIP"))) + " " +
                          std::string(trimBlanks(fieldText(audit, "NEWDATA"))));
    // Sorting makes the comparison independent of the order the AUDIT rows are stored in.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"MON01-000001 หมายเหตุ 1 CHANGED",
                                                 "MON01-000001 เงินสด 300.00",
                                                 "MON_1-000001 จำนวนเงิน 350.00"}));
}

}  // namespace
}  // namespace wb::entries::testing
