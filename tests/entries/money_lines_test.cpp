// Lines of payments and receipts: settlement of tickets, deletion marks, the limits of a
// line's amount and the document total that follows the lines.
#include "entries/money_fixture.h"

namespace wb::entries::testing {
namespace {

// Each test starts from ticket 000001 of F001, with 1000 on account and nothing cleared, and a new
// empty payment of F001 shown.
class MoneyLinesTest : public MoneyFormTest {
  protected:
    void SetUp() override {
        MoneyFormTest::SetUp();
        Fill("WDATA1", {OpenTicket("000001", "F001", 1000)});
        OpenForm(1);
        NewDocument("F001");
    }
};

// Lines of 300 and then 700 clear the ticket to 1000. Its flag becomes "1" only when CLEAR reaches
// DRCR. Calling mndtdele twice on the 700 line first marks it (kAskMark: back to 300, blank flag,
// total 300) and then recalls it (kAskRecall: 1000 again).
TEST_F(MoneyLinesTest, TwoLinesSettleATicketAndTheMarkOfOneTakesItBack) {
    AddLines({Rec("000001", 300)});
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 300);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), " ");
    EXPECT_EQ(DocAmount(), 300);

    AddLines({Rec("000001", 700)});
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 1000);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), "1");
    EXPECT_EQ(DocAmount(), 1000);
    EXPECT_EQ(form_->lineCount(), 2);

    struct Step {
        const char* name;
        bool marked;
        double clear;
        const char* flag;
        double total;
    };
    for (const Step& s : {Step{"mark the 700 line", true, 300, " ", 300},
                          Step{"recall it", false, 1000, "1", 1000}}) {
        SCOPED_TRACE(s.name);
        GoLine(1);
        prompt_.answer(true);
        form_->mndtdele();
        GoLine(1);
        EXPECT_EQ(ws_->area("DETAIL")->deleted(), s.marked);
        EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), s.clear);
        EXPECT_EQ(TicketFlag("DATA1", "000001"), s.flag);
        EXPECT_EQ(DocAmount(), s.total);
        EXPECT_EQ(number(reg_, "CAMOUNT"), s.total);
    }
    EXPECT_TRUE(prompt_.said(MoneyForm::kAskMark));
    EXPECT_TRUE(prompt_.said(MoneyForm::kAskRecall));
}

// A no to the mark question leaves the line unmarked and its 300 still cleared.
TEST_F(MoneyLinesTest, AnsweringNoKeepsTheLine) {
    AddLines({Rec("000001", 300)});
    GoLine(0);
    prompt_.answer(false);
    form_->mndtdele();
    GoLine(0);
    EXPECT_FALSE(ws_->area("DETAIL")->deleted());
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 300);
}

// Another station sets CLEAR to 300, so removing this 500 line would give 300 - 500 = -200. The
// form stops at 0 instead.
TEST_F(MoneyLinesTest, TakingOffALineNeverLeavesTheClearedAmountBelowZero) {
    AddLines({Rec("000001", 500)});
    SettleElsewhere(1, "000001", 300, " ");
    GoLine(0);
    prompt_.answer(true);
    form_->mndtdele();
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 0);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), " ");
}

// The lower-case type is stored as "OTH". The line adds 250 to the total but leaves the open
// ticket uncleared, and no message is shown.
TEST_F(MoneyLinesTest, AFreeLineCountsInTheTotalAndSettlesNothing) {
    AddLines({Rec("X-1", 250, "oth")});
    EXPECT_EQ(DocAmount(), 250);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 0);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), " ");
    EXPECT_EQ(prompt_.messages().size(), 0u);
    GoLine(0);
    EXPECT_EQ(fieldText(*ws_->area("DETAIL"), "TYPE"), "OTH");
}

// The dialog stays open after a stored line, so a cancel is queued to end it; a refused line ends
// the dialog by itself. Only an amount above kLineLimit gives kTooMuch, while 0 and -10 are
// refused silently. Ticket "X-<count>" keeps each line distinct, and the total grows only by
// stored amounts.
TEST_F(MoneyLinesTest, ALineAmountIsAtMostFiveMillion) {
    struct Case {
        const char* name;
        double amount;
        bool stored;
    };
    const Case cases[] = {{"5,000,000 exactly", 5000000.00, true},
                          {"one satang more", 5000000.01, false},
                          {"nothing", 0, false},
                          {"below zero", -10, false}};
    double total = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt_.clear();
        const uint32_t before = Count("DETAIL");
        QueueLine(Rec("X-" + std::to_string(before), c.amount, "OTH"));
        if (c.stored) QueueCancel();  // a refused line ends the dialog itself
        form_->mndtedit(true);
        EXPECT_TRUE(lines_.empty());
        if (c.stored) total += c.amount;
        EXPECT_EQ(Count("DETAIL"), before + (c.stored ? 1 : 0));
        EXPECT_EQ(DocAmount(), total);
        EXPECT_EQ(prompt_.said(MoneyForm::kTooMuch), c.amount > MoneyForm::kLineLimit);
    }
}

// An unknown type ends the dialog with kBadType and stores nothing, so no cancel needs to be
// queued.
TEST_F(MoneyLinesTest, ATypeOutsideTheFiveIsRefusedWithAMessage) {
    QueueLine(Rec("000001", 100, "ABC"));
    form_->mndtedit(true);
    EXPECT_TRUE(prompt_.said(MoneyForm::kBadType));
    EXPECT_EQ(Count("DETAIL"), 0u);
}

// A ticket missing from WDATA1 does not block the line. It is stored, the message is shown, and
// its 100 still counts in the total.
TEST_F(MoneyLinesTest, ALineOfAMissingTicketIsStoredAndSaidSo) {
    AddLines({Rec("999999", 100)});
    EXPECT_EQ(Count("DETAIL"), 1u);
    EXPECT_TRUE(prompt_.said("ไม่พบข้อมูลการชั่งเดิม"));
    EXPECT_EQ(DocAmount(), 100);
}

// The edit opens the dialog as kEditLine and replaces the settlement: CLEAR becomes 450, not 300 +
// 450 = 750, and the line count stays at one.
TEST_F(MoneyLinesTest, EditingALineMovesItsSettlementToTheNewAmount) {
    AddLines({Rec("000001", 300)});
    GoLine(0);
    QueueLine(Rec("000001", 450));
    form_->mndtedit(false);
    EXPECT_EQ(dialogTitles_.back(), MoneyForm::kEditLine);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 450);
    EXPECT_EQ(DocAmount(), 450);
    EXPECT_EQ(Count("DETAIL"), 1u);
}

// A marked line carries no settlement; editing it would have settled its ticket again.
TEST_F(MoneyLinesTest, AMarkedLineCannotBeEdited) {
    AddLines({Rec("000001", 300)});
    GoLine(0);
    prompt_.answer(true);
    form_->mndtdele();
    GoLine(0);
    form_->mndtedit(false);
    EXPECT_TRUE(prompt_.said(MoneyForm::kLineMarked));
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 0);
}

// Deleting the document takes back every line: CLEAR falls to 0 and the amount to 0. mndtedit then
// opens no dialog, since an unexpected dialog would fail. Recalling the document restores CLEAR
// 300 and the total 300 + 50 = 350.
TEST_F(MoneyLinesTest, LinesOfADeletedDocumentAreTakenBackAndComeBackWithIt) {
    AddLines({Rec("000001", 300), Rec("X-1", 50, "OTH")});
    prompt_.answer(true);
    form_->button(7);
    EXPECT_TRUE(Wdata().deleted());
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 0);
    EXPECT_EQ(DocAmount(), 0);
    form_->mndtedit(true);  // no line dialog on a deleted document
    prompt_.answer(true);
    form_->button(7);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 300);
    EXPECT_EQ(DocAmount(), 350);
}

// Renumbering the document to 000777 rewrites DOC_NO on its line when it is shown again, and the
// line keeps the party F001.
TEST_F(MoneyLinesTest, TheDisplayRewritesLinesThatNoLongerMatchTheirDocument) {
    AddLines({Rec("000001", 300)});
    form_->button(6);
    reg_.set("CTICKET", Text("000777"));
    reg_.set("CCASH", Num(300));
    ASSERT_TRUE(form_->mnsave());
    GoLine(0);
    EXPECT_EQ(fieldText(*ws_->area("DETAIL"), "DOC_NO"), "000777");
    EXPECT_EQ(trimRight(fieldText(*ws_->area("DETAIL"), "COMPANY")), "F001");
}

}  // namespace
}  // namespace wb::entries::testing
