// The totals check against the posting itself: documents of every code posted, settled and
// marked deleted through the posting and deletion services, then recomputed from the tables;
// the two must agree to the cent, and a document changed behind posting's back must show.
#include "entries/balances.h"

#include "base/error.h"
#include "weighing/pdelete.h"
#include "weighing/posting.h"
#include "weighing/weighing_fixture.h"

namespace wb::entries::testing {
namespace {

using weighing::pdelete;
using weighing::upstatus;
using wstest::Day;
using wstest::Num;
using wstest::Text;

class BalancesTest : public weighing::testing::DocTest {
  protected:
    void SetUp() override {
        DocTest::SetUp();
        for (const char* t : {"WDATA1", "WDATA2", "WDATA3", "WDATA4", "WDATA5", "MONEY1", "MONEY2",
                              "MONEY3", "MONEY4", "DETAIL1", "DETAIL2", "DETAIL3", "STOCK", "APACC",
                              "ARACC", "UNIT", "AUDIT", "ORACC", "PRODUCT"})
            Create(t);
        Fill("UNIT", {{{"CODE", Text("KG")}, {"RATE", Num(1)}},
                      {{"CODE", Text("BAG")}, {"RATE", Num(50)}},
                      {{"CODE", Text("BOX")}, {"RATE", Num(0)}}});
    }
    void Post(const char* code, int sign = +1) {
        ASSERT_TRUE(upstatus(*ctx_, code, sign, false)) << code;
    }
    void MarkDeleted(const char* code) {
        prompt_.answer(true);
        ASSERT_TRUE(pdelete(*ctx_, code)) << code;
    }
    void Money(int kind, const std::string& ticket, double cash, double drcr,
               const std::string& indent = "") {
        Add("WDATA", {{"TICKET", Text(ticket)},
                      {"DATE", Day(2026, 12, 6)},
                      {"INDENT", Text(indent)},
                      {"COMPANY", Text("F001")},
                      {"AMOUNT", Num(cash + drcr)},
                      {"CASH", Num(cash)},
                      {"DRCR", Num(drcr)}});
        Post(("MON0" + std::to_string(kind)).c_str());
    }
    std::vector<std::string> Differences() {
        ws_->closeAll();
        return differences(readBalances(Dir(), Dir()));
    }
};

TEST_F(BalancesTest, TotalsPostedForEveryDocumentCodeAgreeWithTheirRecomputation) {
    for (int kind = 1; kind <= 4; ++kind) {
        ws_->closeAll();
        OpenWeighing(kind);
        Add("WDATA", Ticket("2", "000001", 1000.0 * kind, 10000, 4000, 6000));
        Post(("TRK0" + std::to_string(kind)).c_str());
        Add("WDATA", Ticket("1", "000002", 500, 0, 0, 0));  // pending: no effect yet
    }
    ws_->closeAll();
    OpenTicketTable(5, "WDATA");
    OpenTable("ARACC", "ACCOUNT");
    Add("WDATA", Ticket("2", "000001", 0, 500, 200, 300));
    Post("TRK05");

    // A payment settles 2,000 of the purchase, which is then marked deleted: the settled
    // part stays on the supplier's balance, as does the payment.
    ws_->closeAll();
    OpenMoney(1);
    Money(1, "000001", 2000, 0, "202612060900000");
    Add("DETAIL", {{"INDENT", Text("202612060900000")},
                   {"RECORD", Text("202612060900001")},
                   {"TYPE", Text("REC")},
                   {"TICKET", Text("000001")},
                   {"DATE", Day(2026, 12, 5)},
                   {"TIME", Text("08:15:00")},
                   {"AMOUNT", Num(2000)}});
    Post("MON_1");
    ws_->closeAll();
    OpenWeighing(1);
    ShowTicket("000001");
    MarkDeleted("TRK01");

    // Receipts, one of them marked deleted, and loans both ways.
    ws_->closeAll();
    OpenMoney(2);
    Money(2, "000001", 100, 50);
    Money(2, "000002", 999, 1);
    MarkDeleted("MON02");
    for (int kind : {3, 4}) {
        ws_->closeAll();
        OpenMoney(kind);
        Money(kind, "000001", 700 * kind, 0);
    }

    // Production lines in units of rate 1, 50 and 0.
    ws_->closeAll();
    OpenProduction();
    int n = 0;
    for (auto [unit, qty] : {std::pair{"KG", 12.5}, {"BAG", 2.0}, {"BOX", -3.0}}) {
        Add("DETAIL", {{"INDENT", Text("202612061000000")},
                       {"RECORD", Text("20261206100000" + std::to_string(n++))},
                       {"CODE", Text("RICE")},
                       {"WHOUSE", Text("W1")},
                       {"UNIT", Text(unit)},
                       {"QTY", Num(qty)}});
        Post("STK_1");
    }
    EXPECT_EQ(prompt_.messages().size(), 2u);  // the two questions of the marks

    const BalanceReport r = readBalances(Dir(), Dir());
    const std::vector<std::string> diffs = differences(r);
    EXPECT_TRUE(diffs.empty()) << diffs.front();
    // Stock (cents): -2,000 - 3,000 + 4,000 (the purchase taken back) + 12.5 + 100 - 3; on
    // the supplier the settled 2,000 stays, the payment takes 2,000 off, the return 6,000.
    EXPECT_EQ(r.computed.stock.at({"RICE", "W1"}), -89050);
    EXPECT_EQ(r.computed.suppliers.at("F001").balance, -600000);
    EXPECT_EQ(r.computed.suppliers.at("F001").borrow, 210000);
    EXPECT_EQ(r.computed.customers.at("F001").balance, 30000 - 15000);
    EXPECT_EQ(r.computed.customers.at("F001").borrow, -5000 + 280000);
}

TEST_F(BalancesTest, ADocumentChangedBehindPostingsBackIsNamed) {
    OpenWeighing(2);
    Add("WDATA", Ticket("2", "000001", 1000, 10000, 10000, 0));
    Post("TRK02");
    ASSERT_TRUE(Differences().empty());

    dbf::DbfTable t = Station("WDATA2");
    t.read(1);
    ASSERT_TRUE(t.lockRecord(1));
    t.put(t.fieldIndex("QTY"), Num(900));
    t.write();
    t.commit();
    t.unlockAll();
    const std::vector<std::string> diffs = Differences();
    ASSERT_EQ(diffs.size(), 1u);
    EXPECT_EQ(diffs[0],
              "stock RICE in warehouse W1 BALANCE: stored -1000.00, from the documents "
              "-900.00");
}

TEST_F(BalancesTest, AStationHoldingARecordMakesTheCheckGiveUpNamingTheTable) {
    dbf::DbfTable t = Station("APACC");
    ASSERT_NE(t.append(), 0u);  // its new record stays locked
    try {
        readBalances(Dir(), Dir(), 0);
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("APACC"), std::string::npos) << e.what();
    }
    t.unlockAll();
    EXPECT_NO_THROW(readBalances(Dir(), Dir(), 0));
}

}  // namespace
}  // namespace wb::entries::testing
