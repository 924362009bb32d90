// The open-ticket selection of a payment or receipt line: what it lists, how rows are
// marked, what OK stores, and a ticket settled elsewhere between the list and OK.
#include "entries/money_fixture.h"

namespace wb::entries::testing {
namespace {

class TicketSelectionTest : public MoneyFormTest {
  protected:
    void SetUp() override {
        MoneyFormTest::SetUp();
        // Ticket 000005 is filled like the others and then marked deleted as the fourth WDATA1
        // record. The braces end the exclusive table before the form opens.
        Row deleted = OpenTicket("000005", "F001", 900, 0, "10:00:00");
        Fill("WDATA1", {OpenTicket("000001", "F001", 1000, 400),             // open, 600 owed
                        OpenTicket("000002", "F001", 800, 800, "09:00:00"),  // settled
                        OpenTicket("000003", "F002", 500, 0, "09:30:00"),    // another party
                        deleted});
        Fill("WDATA2", {OpenTicket("000004", "F001", 300, 0, "11:00:00")});  // a return
        {
            dbf::DbfTable t = Station("WDATA1", dbf::OpenMode::Exclusive);
            t.read(4);
            t.setDeleted(true);
            t.write();
        }
        OpenForm(1);
        NewDocument("F001");
    }
    // Runs the selection with `pick` doing what the person does in the list.
    void Select(std::function<void(TicketSelection&)> pick) {
        QueueSelection(std::move(pick));
        form_->mndtedit(true);
    }
};

TEST_F(TicketSelectionTest, ListsOnlyThePartysOpenTicketsOfBothTables) {
    Select([](TicketSelection&) {});
    // Only 000001, which owes 1000 − 400 = 600, and the return 000004 are listed. 000002 is
    // settled, 000003 belongs to F002 and 000005 is deleted. Closing without OK also restores
    // DATA1's order 3 and drops DATASEL.
    ASSERT_EQ(listed_.size(), 2u);
    EXPECT_EQ(listed_[0].type, "REC");
    EXPECT_EQ(listed_[0].ticket, "000001");
    EXPECT_EQ(listed_[0].total, 1500);
    EXPECT_EQ(listed_[0].drcr, 1000);
    EXPECT_EQ(listed_[0].amount, 600);
    EXPECT_EQ(listed_[1].type, "CAN");
    EXPECT_EQ(listed_[1].ticket, "000004");
    EXPECT_EQ(listed_[1].time, "11:00:00");
    EXPECT_FALSE(listed_[0].checked);
    EXPECT_EQ(Count("DETAIL"), 0u) << "closing without OK stores nothing";
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 400);
    EXPECT_EQ(ws_->area("DATA1")->order(), 3);
    EXPECT_EQ(ws_->area("DATASEL"), nullptr);
}

TEST_F(TicketSelectionTest, MarkingActionsChangeTheChecksAndKeepTheRow) {
    struct Step {
        int action;
        size_t row;
        std::vector<bool> checks;
    };
    // Each step gives an action, the row it acts on and the checks it expects. For example, action
    // 4 checks every row, 5 clears every row and 6 turns {false, true} into {true, false}. After
    // each step the current row must still be the one it started on.
    const Step steps[] = {{1, 1, {false, true}},  {1, 1, {false, false}}, {2, 0, {true, false}},
                          {3, 0, {false, false}}, {4, 1, {true, true}},   {5, 0, {false, false}},
                          {2, 1, {false, true}},  {6, 0, {true, false}}};
    Select([&](TicketSelection& s) {
        for (const Step& st : steps) {
            SCOPED_TRACE(st.action);
            s.goRow(st.row);
            const std::string here = s.current().ticket;
            s.mnfillchk(st.action);
            EXPECT_EQ(s.current().ticket, here);
            std::vector<bool> checks;
            for (const SelectionRow& r : s.rows()) checks.push_back(r.checked);
            EXPECT_EQ(checks, st.checks);
        }
    });
}

TEST_F(TicketSelectionTest, OkStoresALinePerSelectedTicketWithItsOutstandingAmount) {
    Select([](TicketSelection& s) {
        // Checking both rows and pressing OK stores 600 for 000001 and 300 for 000004, which
        // totals 900. CLEAR of 000001 goes from 400 up to its full 1000, and its flag becomes "1".
        s.mnfillchk(4);
        s.accept();
    });
    ASSERT_EQ(Count("DETAIL"), 2u);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 1000);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), "1");
    EXPECT_EQ(TicketNum("DATA2", "000004", "CLEAR", "11:00:00"), 300);
    EXPECT_EQ(TicketFlag("DATA2", "000004", "11:00:00"), "1");
    EXPECT_EQ(DocAmount(), 900);
    EXPECT_EQ(form_->lineCount(), 2);
    GoLine(0);
    const WorkArea& d = *ws_->area("DETAIL");
    EXPECT_EQ(fieldText(d, "TYPE"), "REC");
    EXPECT_EQ(fieldNumber(d, "AMOUNT"), 600);
    EXPECT_EQ(fieldText(d, "DOC_NO"), fieldText(Wdata(), "TICKET"));
    EXPECT_EQ(fieldText(d, "INDENT"), fieldText(Wdata(), "INDENT"));
    EXPECT_EQ(trimRight(fieldText(d, "COMPANY")), "F001");
    const std::string firstKey = fieldText(d, "RECORD");
    GoLine(1);
    EXPECT_EQ(fieldText(d, "TYPE"), "CAN");
    // The two lines must get distinct RECORD keys.
    EXPECT_NE(fieldText(d, "RECORD"), firstKey);

    // Taking the lines off gives the tickets back what they owed.
    GoLine(0);
    prompt_.answer(true);
    // Deleting the 600 line gives 000001 back its 400 and a blank flag, and the document drops to
    // 900 − 600 = 300.
    form_->mndtdele();
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 400);
    EXPECT_EQ(TicketFlag("DATA1", "000001"), " ");
    EXPECT_EQ(DocAmount(), 300);
}

// Another station settled one listed ticket in full and part of the other between the list
// and OK: the first is skipped with a message, the second stores only what is still owed.
TEST_F(TicketSelectionTest, OkReReadsEachTicketSettledElsewhereMeanwhile) {
    Select([&](TicketSelection& s) {
        s.mnfillchk(4);
        // 000001 is now settled in full and is skipped with the message. 000004 already has 100
        // cleared, so only 300 − 100 = 200 is stored, and its CLEAR reaches 300.
        SettleElsewhere(1, "000001", 1000, "1");
        SettleElsewhere(2, "000004", 100, " ", "11:00:00");
        s.accept();
    });
    ASSERT_EQ(Count("DETAIL"), 1u);
    GoLine(0);
    EXPECT_EQ(fieldText(*ws_->area("DETAIL"), "TICKET"), "000004");
    EXPECT_EQ(fieldNumber(*ws_->area("DETAIL"), "AMOUNT"), 200);
    EXPECT_EQ(TicketNum("DATA1", "000001", "CLEAR"), 1000);
    EXPECT_EQ(TicketNum("DATA2", "000004", "CLEAR", "11:00:00"), 300);
    EXPECT_TRUE(prompt_.said("ใบชั่งเลขที่ 000001 ถูกชำระจากเครื่องอื่นแล้ว"));
    EXPECT_EQ(DocAmount(), 200);
}

TEST_F(TicketSelectionTest, AnUntypedLineDialogStaysOpenAfterTheSelection) {
    // The type field fails after the list, so the person can still type a line.
    lines_.push_back([this](MoneyForm& f) {
        reg_.set("CDTYPE", Text(""));
        EXPECT_FALSE(f.leaveLine("CDTYPE"));
        reg_.set("CDTYPE", Text("oth"));
        EXPECT_TRUE(f.leaveLine("CDTYPE"));
        EXPECT_EQ(text(reg_, "CDTYPE"), "OTH");
        reg_.set("CDTICKET", Text("X-1"));
        reg_.set("CDAMOUNT", Num(10));
        return true;
    });
    QueueCancel();
    form_->mndtedit(true);
    EXPECT_EQ(listed_.size(), 2u);
    EXPECT_EQ(Count("DETAIL"), 1u);
    EXPECT_EQ(DocAmount(), 10);
}

}  // namespace
}  // namespace wb::entries::testing

namespace wb::entries::testing {
namespace {

class ReceiptSelectionTest : public MoneyFormTest {};

TEST_F(ReceiptSelectionTest, AReceiptListsAndSettlesTheCustomersSalesAndReturns) {
    // For the receipt form, WDATA3 and WDATA4 are listed as INV and RET, and the WDATA1 purchase
    // is left out. OK settles (2000 − 500) + 400 = 1900, and the tickets are read back under the
    // DATA1 and DATA2 aliases.
    Fill("WDATA3", {OpenTicket("000011", "C001", 2000, 500)});
    Fill("WDATA4", {OpenTicket("000012", "C001", 400, 0, "12:00:00")});
    Fill("WDATA1", {OpenTicket("000013", "C001", 999)});  // a purchase: not the receipt's
    OpenForm(2);
    NewDocument("C001");
    QueueSelection([](TicketSelection& s) {
        s.mnfillchk(4);
        s.accept();
    });
    form_->mndtedit(true);
    ASSERT_EQ(listed_.size(), 2u);
    EXPECT_EQ(listed_[0].type, "INV");
    EXPECT_EQ(listed_[1].type, "RET");
    EXPECT_EQ(TicketNum("DATA1", "000011", "CLEAR"), 2000);
    EXPECT_EQ(TicketNum("DATA2", "000012", "CLEAR", "12:00:00"), 400);
    EXPECT_EQ(DocAmount(), 1900);
}

}  // namespace
}  // namespace wb::entries::testing
