// Posting of weighing tickets, money documents and lines to stock, party balances, orders
// and settled tickets, with the audit of changed fields.
#include "weighing/posting.h"

#include "weighing/doc_values.h"
#include "weighing/weighing_fixture.h"

namespace wb::weighing::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;

class PostingTest : public DocTest {};

// Uses the same ticket under the four kinds to show the sign each kind gives stock and party. The
// -1 call with true must undo the +1 call exactly.
TEST_F(PostingTest, FinishedTicketMovesStockAndPartyBySignOfItsKind) {
    struct Case {
        int kind;
        double stock, party;
    };
    // Remaining weight 7,600, amount 64,500: 14,500 cash and 50,000 on account.
    for (const Case& c : {Case{1, 7600, 50000}, Case{2, -7600, -50000}, Case{3, -7600, 50000},
                          Case{4, 7600, -50000}}) {
        SCOPED_TRACE(c.kind);
        ws_->closeAll();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        OpenWeighing(c.kind);
        Add("WDATA", Ticket("2", "000001", 7600, 64500, 14500, 50000));
        // Builds TRK01 to TRK04 from the kind.
        const std::string code = "TRK0" + std::to_string(c.kind);
        EXPECT_TRUE(upstatus(*ctx_, code, +1, false));
        EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), c.stock);
        EXPECT_EQ(Count("STOCK"), 1u);
        EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), c.party);
        // Blank because 50,000 stays on credit, so the ticket is not settled.
        EXPECT_EQ(ws_->area("WDATA")->get("ACCOUNT").str(), " ");
        EXPECT_EQ(ws_->current()->alias(), "WDATA");
        // Taking it back leaves every total where it began.
        EXPECT_TRUE(upstatus(*ctx_, code, -1, true));
        EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 0);
        EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 0);
        EXPECT_TRUE(prompt_.messages().empty());
    }
}

// All 64,500 is paid in cash, so no party record is made and the ticket is marked settled with
// "1". Stock adds to the existing 100: 100 + 7,600 = 7,700.
TEST_F(PostingTest, CashTicketTouchesNoPartyAndIsSettled) {
    OpenWeighing(1);
    Add("STOCK", {{"CODE", Text("RICE")}, {"WHOUSE", Text("W1")}, {"BALANCE", Num(100)}});
    Add("WDATA", Ticket("2", "000001", 7600, 64500, 64500, 0));
    upstatus(*ctx_, "TRK01", +1, false);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7700);
    EXPECT_EQ(Count("ACCOUNT"), 0u);
    EXPECT_EQ(ws_->area("WDATA")->get("ACCOUNT").str(), "1");
}

// Reversing moves the party only by the credit still open: 50,000 - 20,000 = 30,000.
TEST_F(PostingTest, OnlyTheUnsettledCreditMovesTheBalance) {
    OpenWeighing(1);
    Add("WDATA", Ticket("2", "000001", 7600, 64500, 14500, 50000, 20000));
    upstatus(*ctx_, "TRK01", -1, true);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), -30000);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), -7600);
}

// The order number is the first 10 characters of REMARK4, PO12345678. The order's weight becomes
// 1,000 + 7,600 = 8,600 and its amount 500 + 64,500 = 65,000.
TEST_F(PostingTest, SaleDeliversAgainstTheOrderOfTheFirstTenCharacters) {
    OpenWeighing(3);
    reg_.set("CORCTRL", Text("1"));
    Add("ORDER", {{"CODE", Text("PO12345678")},
                  {"COMPANY", Text("F001")},
                  {"PRODUCT", Text("RICE")},
                  {"WEIGHT", Num(1000)},
                  {"AMOUNT", Num(500)}});
    Row t = Ticket("2", "000001", 7600, 64500, 64500, 0);
    t["REMARK4"] = Text("PO12345678-B");
    Add("WDATA", t);
    upstatus(*ctx_, "TRK03", +1, false);
    EXPECT_EQ(Total("ORDER", Key("F001", Key("RICE", "PO12345678")), "WEIGHT"), 8600);
    EXPECT_EQ(Total("ORDER", Key("F001", Key("RICE", "PO12345678")), "AMOUNT"), 65000);

    // With order control off, orders are left alone.
    reg_.set("CORCTRL", Text("0"));
    upstatus(*ctx_, "TRK03", +1, false);
    EXPECT_EQ(Total("ORDER", Key("F001", Key("RICE", "PO12345678")), "WEIGHT"), 8600);
    EXPECT_TRUE(prompt_.messages().empty());
}

// The order PO9 does not exist. A message names it, stock and party are still posted, and no order
// record is made.
TEST_F(PostingTest, MissingOrderIsReportedAndTheRestIsPosted) {
    OpenWeighing(4);
    reg_.set("CORCTRL", Text("1"));
    Row t = Ticket("2", "000001", 7600, 64500, 14500, 50000);
    t["REMARK4"] = Text("PO9");
    Add("WDATA", t);
    upstatus(*ctx_, "TRK04", +1, false);
    auto [text, title] = Said();
    EXPECT_EQ(text, "ไม่พบข้อมูลใบสั่งซื้อ เลขที่:PO9 ลูกค้า:F001 สินค้า:RICE");
    EXPECT_EQ(title, "  ส่วนตรวจสอบข้อมูลใบสั่งซื้อ");
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7600);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), -50000);
    EXPECT_EQ(Count("ORDER"), 0u);
}

// Hire kind 5 posts to ARACC, opened under the alias ACCOUNT. The amount is 300, cash 100 and
// credit 200 with 50 cleared, so the customer moves by 150 and no stock weight is involved.
TEST_F(PostingTest, HireMovesTheCustomerByTheOpenCreditOnly) {
    OpenTicketTable(5, "WDATA");
    OpenTable("ARACC", "ACCOUNT");
    Add("WDATA", Ticket("2", "000001", 0, 300, 100, 200, 50));
    upstatus(*ctx_, "TRK05", +1, false);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 150);
    EXPECT_EQ(ws_->area("WDATA")->get("ACCOUNT").str(), " ");
}

TEST_F(PostingTest, MoneyDocumentsMoveBalanceAndBorrowing) {
    struct Case {
        int kind;
        double balance, borrow;
    };
    // Cash 100, cheque 20, on account 3.
    for (const Case& c : {Case{1, -123, -3}, Case{2, -123, -3}, Case{3, 0, 120}, Case{4, 0, 120}}) {
        SCOPED_TRACE(c.kind);
        ws_->closeAll();
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        OpenMoney(c.kind);
        Add("WDATA", {{"TICKET", Text("000007")},
                      {"COMPANY", Text("F001")},
                      {"CASH", Num(100)},
                      {"CHEQUE", Num(20)},
                      {"DRCR", Num(3)}});
        upstatus(*ctx_, "MON0" + std::to_string(c.kind), +1, false);
        EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), c.balance);
        EXPECT_EQ(Total("ACCOUNT", "F001", "BORROW"), c.borrow);
    }
}

// The ticket has 50,000 credit with 10,000 cleared, and the REC line adds 40,000, reaching 50,000
// and settling it. Two reversals give 10,000 and then 0, not -30,000. Posting leaves DATA1 on
// order 3 and the DETAIL area selected.
TEST_F(PostingTest, SettlementLineClearsItsTicketNeverBelowZero) {
    OpenMoney(1);
    Add("DATA1", Ticket("2", "000042", 7600, 64500, 14500, 50000, 10000));
    Add("DATA2", Ticket("2", "000043", 100, 900, 0, 900));
    Add("DETAIL", {{"TYPE", Text("REC")},
                   {"TICKET", Text("000042")},
                   {"DATE", Day(2026, 12, 5)},
                   {"TIME", Text("08:15:00")},
                   {"AMOUNT", Num(40000)}});
    EXPECT_TRUE(upstatus(*ctx_, "MON_1", +1, false));
    WorkArea& t = *ws_->area("DATA1");
    EXPECT_EQ(t.get("CLEAR").num(), 50000);
    EXPECT_EQ(t.get("ACCOUNT").str(), "1");
    EXPECT_EQ(t.order(), 3);
    EXPECT_EQ(ws_->current()->alias(), "DETAIL");

    upstatus(*ctx_, "MON_1", -1, true);
    upstatus(*ctx_, "MON_1", -1, true);
    EXPECT_EQ(ws_->area("DATA1")->get("CLEAR").num(), 0);
    EXPECT_EQ(ws_->area("DATA1")->get("ACCOUNT").str(), " ");

    // A line of type CAN looks in DATA2; "OTH" touches nothing.
    Add("DETAIL", {{"TYPE", Text("CAN")},
                   {"TICKET", Text("000043")},
                   {"DATE", Day(2026, 12, 5)},
                   {"TIME", Text("08:15:00")},
                   {"AMOUNT", Num(900)}});
    // CAN lines settle tickets in DATA2: 900 clears the whole 900 credit.
    upstatus(*ctx_, "MON_1", +1, false);
    EXPECT_EQ(ws_->area("DATA2")->get("CLEAR").num(), 900);
    EXPECT_EQ(ws_->area("DATA2")->get("ACCOUNT").str(), "1");
    Add("DETAIL", {{"TYPE", Text("OTH")}, {"TICKET", Text("000099")}, {"AMOUNT", Num(5)}});
    // An OTH line names a ticket that exists nowhere, yet no message is shown.
    upstatus(*ctx_, "MON_1", +1, false);
    EXPECT_TRUE(prompt_.messages().empty());
}

// An INV line whose ticket is missing gives a message titled with the line code. DATA1 is still
// left on order 3.
TEST_F(PostingTest, SettlementLineOfAMissingTicketIsReported) {
    OpenMoney(2);
    Add("DETAIL", {{"TYPE", Text("INV")},
                   {"TICKET", Text("000099")},
                   {"DATE", Day(2026, 12, 5)},
                   {"TIME", Text("08:15:00")},
                   {"AMOUNT", Num(1)}});
    upstatus(*ctx_, "MON_2", +1, false);
    auto [text, title] = Said();
    EXPECT_EQ(text, "ไม่พบข้อมูลการชั่งเดิม");
    EXPECT_EQ(title, "  Update status MON_2");
    EXPECT_EQ(ws_->area("DATA1")->order(), 3);
}

// TON has rate 1,000, so 2.5 posts 2,500. BAG has rate 0 and its 40 counts as is, so reversing it
// gives 2,500 - 40 = 2,460.
TEST_F(PostingTest, ProductionLineCountsInWeightUnitsOfItsUnit) {
    OpenProduction();
    Add("UNIT", {{"CODE", Text("TON")}, {"RATE", Num(1000)}});
    Add("UNIT", {{"CODE", Text("BAG")}, {"RATE", Num(0)}});
    Add("DETAIL",
        {{"CODE", Text("RICE")}, {"WHOUSE", Text("W1")}, {"UNIT", Text("TON")}, {"QTY", Num(2.5)}});
    upstatus(*ctx_, "STK_1", +1, false);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 2500);
    Add("DETAIL",
        {{"CODE", Text("RICE")}, {"WHOUSE", Text("W1")}, {"UNIT", Text("BAG")}, {"QTY", Num(40)}});
    upstatus(*ctx_, "STK_1", -1, true);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 2460);
    EXPECT_EQ(ws_->current()->alias(), "DETAIL");
}

// A code with no posting rule makes upstatus return false with a message naming the code.
TEST_F(PostingTest, UnknownCodeIsReported) {
    OpenWeighing(1);
    EXPECT_FALSE(upstatus(*ctx_, "TRK09", +1, false));
    auto [text, title] = Said();
    EXPECT_EQ(text, "ไม่พบเงื่อนไข : TRK09");
    EXPECT_EQ(title, "  การคำนวณยอดคงเหลือ");
}

// The screen values of a weighing form showing the stored ticket unchanged.
void DeclareScreen(Registry& r, WorkArea& t) {
    const char* names[] = {
        "Ticket",  "Truck",   "Product", "WHouse",  "Unit",   "Moisture", "Mixture", "Quality",
        "Remark1", "Remark2", "Remark3", "Remark4", "Adj_W1", "Adj_W2",   "Adj_W3",  "Adj_M1",
        "Adj_M2",  "Adj_M3",  "DayIn",   "TmIn",    "Win",    "DayOut",   "TmOut",   "WOut",
        "Price",   "Cash",    "DrCr",    "Cheque",  "Chq_No", "Chq_Bank", "Rate",    "Amount"};
    // Each screen value starts as the stored field, so nothing differs until a test sets one.
    // cFarmer and cCompany both come from COMPANY.
    for (const char* n : names) r.declare(std::string("c") + n, t.get(n));
    r.declare("cFarmer", t.get("COMPANY"));
    r.declare("cCompany", t.get("COMPANY"));
}

// On kind 3 only the weight-out change is written. Moisture is not audited on this kind, and the
// unpadded plate compares equal to the stored one.
TEST_F(PostingTest, EditAuditWritesEachChangedFieldOfTheKind) {
    OpenWeighing(3);
    Row t = Ticket("2", "000123", 7600, 64500, 14500, 50000);
    t["WOUT"] = Num(4560);
    Add("WDATA", t);
    DeclareScreen(reg_, *ws_->area("WDATA"));
    reg_.set("cWOut", Num(4570));
    reg_.set("cMoisture", Text("M9"));    // not audited on a sale
    reg_.set("cTruck", Text("80-1234"));  // unpadded, still the same plate

    // CAUDITR is not yet declared, so no field audit is written.
    upstatus(*ctx_, "TRK03", -1, false);  // audit off
    EXPECT_EQ(Count("AUDIT"), 0u);

    // A lower-case "y" turns the field audit on.
    reg_.set("CAUDITR", Text("y"));
    upstatus(*ctx_, "TRK03", -1, true);  // part of a delete: no field audit
    EXPECT_EQ(Count("AUDIT"), 0u);
    upstatus(*ctx_, "TRK03", -1, false);
    ASSERT_EQ(Count("AUDIT"), 1u);
    WorkArea& a = *ws_->area("AUDIT");
    a.top();
    EXPECT_EQ(trimRight(a.get("TICKET").str()), "TRK03-000123");
    EXPECT_EQ(cp874::toUtf8(trimRight(a.get("DESCRIP").str())), "นน.ชั่งออก");
    // The audit stores numbers 10 wide with two decimals.
    EXPECT_EQ(trimRight(a.get("OLDDATA").str()), "   4560.00");
    EXPECT_EQ(trimRight(a.get("NEWDATA").str()), "   4570.00");
    EXPECT_EQ(trimRight(a.get("STAFF").str()), "CLERK");
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

// Kind 1 audits moisture, turned on here by an upper-case "Y". The stored moisture is blank, so
// OLDDATA is empty.
TEST_F(PostingTest, EditAuditOfAPurchaseIncludesMoistureAndEveryRowEvaluates) {
    OpenWeighing(1);
    reg_.set("CAUDITR", Text("Y"));
    Add("WDATA", Ticket("2", "000124", 7600, 64500, 14500, 50000));
    DeclareScreen(reg_, *ws_->area("WDATA"));
    reg_.set("cMoisture", Text("M9"));
    upstatus(*ctx_, "TRK01", -1, false);
    ASSERT_EQ(Count("AUDIT"), 1u);
    WorkArea& a = *ws_->area("AUDIT");
    a.top();
    EXPECT_EQ(cp874::toUtf8(trimRight(a.get("DESCRIP").str())), "ค่าความชื้น");
    EXPECT_EQ(trimRight(a.get("OLDDATA").str()), "");
    EXPECT_EQ(trimRight(a.get("NEWDATA").str()), "M9");
    // The reversal still happened after the audit.
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), -7600);
}

}  // namespace
}  // namespace wb::weighing::testing
