// Marking documents deleted and taking the mark back: the question, the posting that
// follows the mark, the lines of money and production documents, the audit entries.
#include "weighing/pdelete.h"

#include "support/child.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

// Adds two readers to DocTest: one flattens the audit table to one string per record, the other
// reports the deleted mark of an area.
class PdeleteTest : public DocTest {
  protected:
    // The audit entries as "TICKET|DESCRIP|OLDDATA|NEWDATA|STAFF", UTF-8.
    std::vector<std::string> AuditRows() {
        // Walks the audit records by number from 1 to recCount. This gives their insertion order,
        // so a test can compare the mark entry before the unmark entry.
        std::vector<std::string> out;
        WorkArea& a = *ws_->area("AUDIT");
        for (uint32_t r = 1; r <= a.recCount(); ++r) {
            a.goTo(r);
            // DESCRIP is stored in cp874 and is converted so it compares against the UTF-8
            // literals in the tests. OLDDATA and NEWDATA are cut to 10 characters, which keeps
            // their padding visible in the compared row.
            out.push_back(trimRight(a.get("TICKET").str()) + "|" +
                          cp874::toUtf8(trimRight(a.get("DESCRIP").str())) + "|" +
                          a.get("OLDDATA").str().substr(0, 10) + "|" +
                          a.get("NEWDATA").str().substr(0, 10) + "|" +
                          trimRight(a.get("STAFF").str()));
        }
        // Leaves WDATA selected after reading, so a test that goes on to act on the current area
        // finds the ticket table.
        ws_->select("WDATA");
        return out;
    }
    // Reads the mark of whatever record the area stands on at that moment, not the mark of a
    // particular ticket.
    bool Marked(const std::string& alias) { return ws_->area(alias)->deleted(); }
};

// Answering no makes pdelete return false. It posts nothing, writes no audit entry and asks
// exactly one NoYes question.
TEST_F(PdeleteTest, AnsweringNoChangesNothing) {
    OpenWeighing(1);
    Add("WDATA", Ticket("2", "000001", 7600, 64500, 14500, 50000));
    prompt_.answer(false);
    EXPECT_FALSE(pdelete(*ctx_, "TRK01"));
    EXPECT_FALSE(Marked("WDATA"));
    EXPECT_EQ(Count("STOCK"), 0u);
    EXPECT_EQ(Count("AUDIT"), 0u);
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].kind, Kind::NoYes);
    EXPECT_EQ(prompt_.messages()[0].text, "สั่งทำเครื่องหมายลบข้อมูลนี้");
    EXPECT_EQ(prompt_.messages()[0].title, "  กรุณายืนยันการทำงาน");
}

// Uses a kind 1 ticket with 7,600 left to weigh, 50,000 on account and 20,000 of it cleared.
// Marking reverses the posting: stock goes to -7,600 and the party to -(50,000 - 20,000) =
// -30,000. Taking the mark back posts the ticket again and returns both totals to 0.
TEST_F(PdeleteTest, FinishedTicketIsReversedWhenMarkedAndPostedAgainWhenTakenBack) {
    OpenWeighing(1);
    Add("WDATA", Ticket("2", "000001", 7600, 64500, 14500, 50000, 20000));
    // Queues one yes for each of the two pdelete calls that follow.
    prompt_.answer(true).answer(true);
    ASSERT_TRUE(pdelete(*ctx_, "TRK01"));
    EXPECT_TRUE(Marked("WDATA"));
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), -7600);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), -30000);

    // The same call on a marked ticket takes the mark back and asks a different question, the
    // second message.
    ASSERT_TRUE(pdelete(*ctx_, "TRK01"));
    EXPECT_FALSE(Marked("WDATA"));
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 0);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 0);
    EXPECT_EQ(prompt_.messages()[1].text, "ยกเลิกการสั่งลบข้อมูลนี้");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

// Another station changed the mark while this one showed the ticket: this one's stale view
// must not post the reversal (or the re-posting) a second time.
TEST_F(PdeleteTest, AMarkChangedByAnotherStationMeanwhileIsNotPostedTwice) {
    // Runs once starting unmarked (the other station marks) and once starting marked (the other
    // station takes the mark back).
    for (const bool startMarked : {false, true}) {
        SCOPED_TRACE(startMarked ? "taking the mark back" : "marking");
        // A fresh directory for each pass, so the second pass does not see the first pass's
        // tables.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        OpenWeighing(1);
        Add("WDATA", Ticket("2", "000001", 7600, 64500, 14500, 50000));
        if (startMarked) {
            prompt_.answer(true);
            ASSERT_TRUE(pdelete(*ctx_, "TRK01"));
        }
        // For the marked start, this is -7,600 after the mark above; for the unmarked start, it is
        // 0.
        const double before = *Total("STOCK", Key("RICE", "W1"), "BALANCE");
        ws_->select("WDATA");
        // Re-reads the record so this station holds the ticket as it stood before the child
        // changes it.
        ws_->current()->goTo(1);  // this station shows the ticket as it is now
        // The child process gets its own copy of the context, answers yes and flips the mark in
        // the shared files. An exit code of 2 makes reap report the failure.
        const pid_t other = wb::testing::spawn([&] {
            prompt_.answer(true);
            if (!pdelete(*ctx_, "TRK01")) ::_exit(2);
        });
        ASSERT_EQ(wb::testing::reap(other), 0);
        // Only the child's single posting should show. For example, with an unmarked start the
        // balance goes from 0 to -7,600.
        const double after = startMarked ? before + 7600 : before - 7600;

        prompt_.answer(true);
        // This station's stale request returns false and posts nothing. The mark stays as the
        // child left it, and the last message is an Alert.
        EXPECT_FALSE(pdelete(*ctx_, "TRK01"));
        EXPECT_EQ(Marked("WDATA"), !startMarked);
        EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), after);
        EXPECT_EQ(prompt_.messages().back().kind, Kind::Alert);
        // Closes everything so the next pass can remove the directory.
        ws_->closeAll();
    }
}

// Kind 3 ticket with status "1" and every amount 0. Both steps leave STOCK and ACCOUNT empty.
// CAUDITR is left unset, yet each step writes an audit entry, with OLDDATA holding the ticket
// number padded to 10.
TEST_F(PdeleteTest, PendingTicketMovesNoTotalButIsAuditedWhateverTheSetting) {
    OpenWeighing(3);
    Add("WDATA", Ticket("1", "000123", 0, 0, 0, 0));
    prompt_.answer(true).answer(true);
    // The return values are not checked here; the second call takes the mark back.
    pdelete(*ctx_, "TRK03");
    pdelete(*ctx_, "TRK03");
    EXPECT_EQ(Count("STOCK"), 0u);
    EXPECT_EQ(Count("ACCOUNT"), 0u);
    EXPECT_EQ(AuditRows(), (std::vector<std::string>{
                               "TRK03-000123|สั่งลบข้อมูล|000123    |          |CLERK",
                               "TRK03-000123|สั่งยกเลิการลบ|000123    |          |CLERK",
                           }));
}

// A money document of kind 1 whose lines share its INDENT K1. Marking it marks those lines and
// zeroes its AMOUNT. It reverses the party by the 30,500 cash and lowers the settled ticket's
// CLEAR by the REC line's 30,000. Taking the mark back rebuilds AMOUNT as 30,000 + 500 = 30,500.
TEST_F(PdeleteTest, PaymentTakesItsLinesAlongAndRestoresItsAmountFromThem) {
    OpenMoney(1);
    Add("DATA1", Ticket("2", "000042", 7600, 64500, 14500, 50000, 30000));
    Add("DETAIL", {{"INDENT", Text("K1")},
                   {"RECORD", Text("L1")},
                   {"TYPE", Text("REC")},
                   {"TICKET", Text("000042")},
                   {"DATE", Day(2026, 12, 5)},
                   {"TIME", Text("08:15:00")},
                   {"AMOUNT", Num(30000)}});
    Add("DETAIL", {{"INDENT", Text("K1")},
                   {"RECORD", Text("L2")},
                   {"TYPE", Text("OTH")},
                   {"AMOUNT", Num(500)}});
    // A line of another document, K2, which must keep its mark unchanged.
    Add("DETAIL", {{"INDENT", Text("K2")}, {"RECORD", Text("L1")}, {"AMOUNT", Num(9)}});
    // The payment itself; its AMOUNT equals the sum of its K1 lines.
    Add("WDATA", {{"TICKET", Text("000007")},
                  {"INDENT", Text("K1")},
                  {"COMPANY", Text("F001")},
                  {"AMOUNT", Num(30500)},
                  {"CASH", Num(30500)}});
    prompt_.answer(true);
    ASSERT_TRUE(pdelete(*ctx_, "MON01"));
    EXPECT_TRUE(Marked("WDATA"));
    EXPECT_EQ(ws_->area("WDATA")->get("AMOUNT").num(), 0);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 30500);
    // The ticket had 30,000 cleared; the REC line's 30,000 is taken off, leaving 0.
    EXPECT_EQ(ws_->area("DATA1")->get("CLEAR").num(), 0);
    WorkArea& d = *ws_->area("DETAIL");
    std::vector<bool> marks;
    for (uint32_t r = 1; r <= 3; ++r) {
        d.goTo(r);
        marks.push_back(d.deleted());
    }
    // Records 1 and 2 are K1's lines; record 3 is K2's.
    EXPECT_EQ(marks, (std::vector<bool>{true, true, false}));

    prompt_.answer(true);
    ws_->select("WDATA");
    ASSERT_TRUE(pdelete(*ctx_, "MON01"));
    EXPECT_FALSE(Marked("WDATA"));
    EXPECT_EQ(ws_->area("WDATA")->get("AMOUNT").num(), 30500);
    EXPECT_EQ(ws_->area("WDATA")->get("CASH").num(), 30500);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 0);
    ws_->area("DATA1")->goTo(1);
    EXPECT_EQ(ws_->area("DATA1")->get("CLEAR").num(), 30000);
    // 30,000 cleared of the 50,000 credit leaves the ticket unsettled, so ACCOUNT is blank.
    EXPECT_EQ(ws_->area("DATA1")->get("ACCOUNT").str(), " ");
    d.goTo(2);
    EXPECT_FALSE(d.deleted());
    // One audit entry for the mark and one for taking it back.
    EXPECT_EQ(AuditRows().size(), 2u);
}

// A production document carries no quantity of its own; each K1 line is reversed on marking.
// RICE's -100 becomes +100 and BRAN's 30 becomes -30, and both return to 0 when the mark is taken
// back.
TEST_F(PdeleteTest, ProductionDocumentCarriesItsEffectInItsLines) {
    OpenProduction();
    Add("DETAIL", {{"INDENT", Text("K1")},
                   {"RECORD", Text("L1")},
                   {"CODE", Text("RICE")},
                   {"WHOUSE", Text("W1")},
                   {"QTY", Num(-100)}});
    Add("DETAIL", {{"INDENT", Text("K1")},
                   {"RECORD", Text("L2")},
                   {"CODE", Text("BRAN")},
                   {"WHOUSE", Text("W1")},
                   {"QTY", Num(30)}});
    Add("WDATA", {{"TICKET", Text("000003")}, {"INDENT", Text("K1")}});
    prompt_.answer(true);
    ASSERT_TRUE(pdelete(*ctx_, "STK01"));
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 100);
    EXPECT_EQ(Total("STOCK", Key("BRAN", "W1"), "BALANCE"), -30);
    prompt_.answer(true);
    ASSERT_TRUE(pdelete(*ctx_, "STK01"));
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 0);
    EXPECT_EQ(Total("STOCK", Key("BRAN", "W1"), "BALANCE"), 0);
    // The audit ticket joins the document code and the ticket number with a hyphen.
    EXPECT_EQ(AuditRows()[0].substr(0, 13), "STK01-000003|");
}

// lineCode maps a document code to the code used for posting its lines, the same codes upstatus
// takes in the posting tests.
TEST_F(PdeleteTest, LineCodeOfEachDocument) {
    EXPECT_EQ(lineCode("MON01"), "MON_1");
    EXPECT_EQ(lineCode("MON02"), "MON_2");
    EXPECT_EQ(lineCode("STK01"), "STK_1");
}

}  // namespace
}  // namespace wb::weighing::testing
