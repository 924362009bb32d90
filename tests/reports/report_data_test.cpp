// Report data: movements with opening balances, the summary, weighing reports and their
// ranges, money documents related to their lines' heads.
#include <gtest/gtest.h>

#include "base/text.h"
#include "reports/report_fixture.h"

namespace wb::reports::testing {
namespace {

// Ten 0xF9 bytes. The test expects this value in COMPANY on the work table's REC rows, and it is
// printed, after conversion from cp874, on the MON1 line.
const std::string kNines(10, '\xF9');

// Builds a weighing ticket with a fixed truck, warehouse W1, unit KG and time. AMOUNT is the sum
// of the three money parts, so a purchase with cash 0 and drcr 400 gets an AMOUNT of 400.
Row Weighing(const std::string& stat, const std::string& ticket, const std::string& party,
             const std::string& product, Value day, double qty, double cash, double drcr,
             double cheque = 0) {
    return {{"STAT", Text(stat)},       {"TICKET", Text(ticket)},
            {"TRUCK", Text("80-1")},    {"COMPANY", Text(party)},
            {"PRODUCT", Text(product)}, {"WHOUSE", Text("W1")},
            {"UNIT", Text("KG")},       {"DAYIN", day},
            {"TMIN", Text("08:00:00")}, {"QTY", Num(qty)},
            {"CASH", Num(cash)},        {"DRCR", Num(drcr)},
            {"CHEQUE", Num(cheque)},    {"AMOUNT", Num(cash + drcr + cheque)}};
}

// Tests that fill the raw tables, run a preparation or a report, and then check printed lines and
// values written back to the tables.
class DataTest : public ReportTest {
  protected:
    // Opens the table shared and returns the named field of the first record whose key matches.
    // The key is the trimmed CODE, with "/" and the trimmed WHOUSE appended when the table has a
    // WHOUSE field, so STOCK is looked up as "RICE/W1" and APACC as "F1".
    double Field(const std::string& table, const std::string& key, const std::string& field) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open(Path(table + ".DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        const int code = t.fieldIndex("CODE"), wh = t.fieldIndex("WHOUSE");
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            std::string k(trimBlanks(t.get(code).str()));
            if (wh >= 0) k += "/" + std::string(trimBlanks(t.get(wh).str()));
            if (k == key) return t.get(t.fieldIndex(field)).num();
        }
        // This failure does not stop the test; it records the miss and returns 0, so the
        // comparison that follows fails as well.
        ADD_FAILURE() << "no " << key << " in " << table;
        return 0;
    }

    // Movements of January 2027 seen from February: a purchase before the start, two in
    // the period and one after, a pending one, a sale, production lines in units of rate 0
    // and 1000, a payment with a loan part.
    void Movements() {
        // Judging by the expectations, BAG at rate 0 counts quantities as given (10 stays 10) and
        // TON multiplies by 1000 (10 becomes 10000).
        Fill("UNIT", {{{"CODE", Text("BAG")}, {"RATE", Num(0)}},
                      {{"CODE", Text("TON")}, {"RATE", Num(1000)}}});
        // BEGIN starts at 7, but the test expects 540. So BEGIN is recomputed from BALANCE, not
        // added to: 1000 − 200 − 300 − 10 + 50 = 540.
        Fill("STOCK", {{{"CODE", Text("RICE")},
                        {"WHOUSE", Text("W1")},
                        {"BALANCE", Num(1000)},
                        {"BEGIN", Num(7)}}});
        // Expected BEGIN is 950: 2000 less the January and February purchase DRCR (500, 700), plus
        // the payment's cash and cheque (150). Expected BBEGIN is 130, which is 100 plus the
        // payment's DRCR of 30.
        Fill("APACC", {{{"CODE", Text("F1")}, {"BALANCE", Num(2000)}, {"BORROW", Num(100)}}});
        // Expected BEGIN is 220: 300 less the January sale's DRCR of 80.
        Fill("ARACC", {{{"CODE", Text("C1")}, {"BALANCE", Num(300)}}});
        // Four purchases by F1. December's stays in the opening balance. Ticket 000003 has STAT
        // "1" (pending), so its 999s never count. The January and February tickets are undone.
        Fill("WDATA1", {Weighing("2", "000001", "F1", "RICE", Day(2026, 12, 20), 100, 0, 400),
                        Weighing("2", "000002", "F1", "RICE", Day(2027, 1, 10), 200, 0, 500),
                        Weighing("1", "000003", "F1", "RICE", Day(2027, 1, 12), 999, 0, 999),
                        Weighing("2", "000004", "F1", "RICE", Day(2027, 2, 5), 300, 0, 700)});
        Fill("WDATA3", {Weighing("2", "000001", "C1", "RICE", Day(2027, 1, 15), 50, 20, 80)});
        // Both production lines belong to document 000001. BRAN has no STOCK row, so the
        // preparation must add one, with BEGIN −10000.
        Fill("DETAIL3", {{{"DOC_NO", Text("000001")},
                          {"DOC_DATE", Day(2027, 1, 20)},
                          {"CODE", Text("RICE")},
                          {"WHOUSE", Text("W1")},
                          {"UNIT", Text("BAG")},
                          {"QTY", Num(10)}},
                         {{"DOC_NO", Text("000001")},
                          {"DOC_DATE", Day(2027, 1, 20)},
                          {"CODE", Text("BRAN")},
                          {"WHOUSE", Text("W1")},
                          {"UNIT", Text("TON")},
                          {"QTY", Num(10)}}});
        Fill("MONEY1", {{{"TICKET", Text("000001")},
                         {"DATE", Day(2027, 1, 25)},
                         {"COMPANY", Text("F1")},
                         {"CASH", Num(100)},
                         {"CHEQUE", Num(50)},
                         {"DRCR", Num(30)}}});
        // FILES D_ names the work table. The preparation writes it as D_CLERK, after the fixture's
        // CUSER. Each printed line is type, product and quantity.
        Definition("ACC01", {"I,FILES D_", "I,FORMS 4", "I,INDEX DTOS(DATE)+TYPE+PRODUCT",
                             "I,GROUP TYPE", "I,BLOCK TYPE",
                             L('D', "LF", "SAYR1", 0,
                               "TRIM(DETAIL->TYPE)+\" \"+TRIM(DETAIL->PRODUCT)+\" "
                               "\"+LTRIM(STR(DETAIL->QTY,12,2))")});
    }
};

TEST_F(DataTest, MovementsGiveTheBalancesAtTheStartAndPrintOnlyThePeriod) {
    Movements();
    ASSERT_TRUE(Run("ACC01", [](Registry& r) {
        // CCOD2BEG and CCOD2END are set to the same code, one that no buyer has.
        Dates(r, Day(2027, 1, 1), Day(2027, 1, 31));
        r.set("CCOD2BEG", Text("ZZZ"));  // no buyer: purchases (marker) still print
        r.set("CCOD2END", Text("ZZZ"));
    })) << Last();
    // 1000 now; January and February purchases (200 + 300) and the BAG line (10 at rate 0)
    // undone, the sale (50) given back; December stays in.
    EXPECT_DOUBLE_EQ(Field("STOCK", "RICE/W1", "BEGIN"), 540);
    EXPECT_DOUBLE_EQ(Field("STOCK", "BRAN/W1", "BEGIN"), -10000);  // 10 at rate 1000, appended
    EXPECT_DOUBLE_EQ(Field("APACC", "F1", "BEGIN"), 2000 - 500 - 700 + 150);
    EXPECT_DOUBLE_EQ(Field("APACC", "F1", "BBEGIN"), 130);
    EXPECT_DOUBLE_EQ(Field("ARACC", "C1", "BEGIN"), 220);
    EXPECT_DOUBLE_EQ(Field("STOCK", "RICE/W1", "BALANCE"), 1000);  // balances untouched
    // The work table has February's purchase, not the pending one nor December's.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"REC RICE 200.00", "STK1 BRAN 10000.00", "STK1 RICE 10.00",
                                        "MON1 " + cp874::toUtf8(kNines) + " 0.00"}));
    // The work table is read back directly. It holds six rows, although only four lines print
    // above.
    dbf::DbfTable w;
    ASSERT_EQ(w.open(Path("D_CLERK.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    EXPECT_EQ(w.recordCount(), 6u);
    for (uint32_t r = 1; r <= w.recordCount(); ++r) {
        w.read(r);
        // Only REC rows are checked. They carry the party in FARMER and the kNines marker in
        // COMPANY.
        if (trimBlanks(w.get(w.fieldIndex("TYPE")).str()) != "REC") continue;
        EXPECT_EQ(trimBlanks(w.get(w.fieldIndex("FARMER")).str()), "F1");
        EXPECT_EQ(w.get(w.fieldIndex("COMPANY")).str(), kNines);
    }
}

TEST_F(DataTest, TheSummaryTotalsFinishedWeighingsAndMoneyOfThePeriod) {
    Movements();
    Definition("GLR01", {"I,FILES D_", "I,FORMS 5", "I,INDEX CODE", "I,GROUP CODE", "I,BLOCK CODE",
                         L('D', "LF", "SAYR1", 0,
                           "TRIM(DETAIL->CODE)+\" \"+LTRIM(STR(DETAIL->CASH+DETAIL->DRCR+"
                           "DETAIL->CHEQUE+DETAIL->BALANCE+DETAIL->BORROW,12,2))")});
    ASSERT_TRUE(Run("GLR01", [](Registry& r) { Dates(r, Day(2027, 1, 1), Day(2027, 1, 31)); }))
        << Last();
    // Traced against the data: 02 is APACC's 2000 plus 100 borrowed. 10 is the January finished
    // purchase's 500; the pending 999 and the December and February tickets are left out. 30 is
    // the sale's 20 + 80. 60 is the payment's 100 + 50 + 30.
    EXPECT_EQ(Texts(),
              (std::vector<std::string>{"01 1000.00", "02 2100.00", "03 300.00", "10 500.00",
                                        "20 0.00", "30 100.00", "40 0.00", "50 0.00", "60 180.00",
                                        "70 0.00", "80 0.00", "90 0.00"}));
}

TEST_F(DataTest, WeighingReportsKeepToTheirRangesAndRelations) {
    Fill("FARMER", {{{"CODE", Text("F1")}, {"NAME", Text(T("นายหนึ่ง"))}},
                    {{"CODE", Text("F2")}, {"NAME", Text(T("นายสอง"))}}});
    Fill("PRODUCT", {{{"CODE", Text("RICE")}, {"NAME", Text(T("ข้าวเปลือก"))}}});
    Fill("WHOUSE", {{{"CODE", Text("W1")}}});
    Fill("WDATA1", {Weighing("2", "000001", "F2", "RICE", Day(2027, 1, 10), 200, 0, 500),
                    Weighing("2", "000002", "F1", "RICE", Day(2027, 1, 11), 100, 0, 500),
                    Weighing("2", "000003", "F1", "RICE", Day(2027, 2, 11), 100, 0, 500),
                    Weighing("2", "000004", "F1", "RICE", Day(2027, 1, 12), 50, 0, 500)});
    // WDATA1 is opened with its live indexes and then everything is closed. This way the index
    // files exist before the report builds its own order, company+ticket.
    ASSERT_TRUE(access_->opentrk(dir_ + "/", "WDATA1"));
    ws_->closeAll();
    Definition("TRK01", {"I,FILES WDATA1", "I,FORMS 6", "I,INDEX company+ticket", "I,GROUP COMPANY",
                         "I,BLOCK COMPANY",
                         L('D', "LF", "SAYR1", 0, "DETAIL->TICKET+\" \"+TRIM(FARMER->NAME)")});
    // The code range defaults to the first and last FARMER codes. Ticket 000003 is outside
    // January, and ticket 000004 is past CDOCEND. That leaves F1's 000002 printed before F2's
    // 000001.
    ASSERT_TRUE(Run("TRK01", [](Registry& r) {
        EXPECT_EQ(trimBlanks(r.get("CCODBEG").str()), "F1");
        EXPECT_EQ(trimBlanks(r.get("CCODEND").str()), "F2");
        Dates(r, Day(2027, 1, 1), Day(2027, 1, 31));
        r.set("CDOCEND", Text("000003"));
    })) << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"000002 นายหนึ่ง", "000001 นายสอง"}));
    // The live indexes were left as they were.
    ws_->closeAll();
    // WDATA12.NTX still holds its original key, so the report's INDEX directive did not rewrite
    // the live index.
    NtxIndex ix;
    ix.open(Path("WDATA12.NTX"), NtxIndex::Share::Shared, true);
    EXPECT_EQ(ix.keyExpr(), "DTOS(DAYIN)+TMIN+TICKET");
}

// The date range is tested on the head's DATE in MONEY1. Document 000002 is dated March, so its
// line for ticket 000011 is dropped even though the line itself has a DOC_DATE.
TEST_F(DataTest, PaymentLinesReadTheirDocumentsRangesThroughTheHead) {
    Fill("FARMER", {{{"CODE", Text("F1")}, {"NAME", Text(T("นายหนึ่ง"))}}});
    Fill("MONEY1",
         {{{"TICKET", Text("000001")}, {"DATE", Day(2027, 1, 5)}, {"COMPANY", Text("F1")}},
          {{"TICKET", Text("000002")}, {"DATE", Day(2027, 3, 5)}, {"COMPANY", Text("F1")}}});
    Fill("DETAIL1", {{{"DOC_NO", Text("000001")},
                      {"DOC_DATE", Day(2027, 1, 5)},
                      {"TICKET", Text("000010")},
                      {"AMOUNT", Num(70)}},
                     {{"DOC_NO", Text("000002")},
                      {"DOC_DATE", Day(2027, 3, 5)},
                      {"TICKET", Text("000011")},
                      {"AMOUNT", Num(80)}}});
    Definition("MON01", {"I,FILES MONEY1", "I,FORMS 2", "I,INDEX DOC_NO+TICKET", "I,GROUP DOC_NO",
                         "I,BLOCK DOC_NO",
                         L('D', "LF", "SAYR1", 0,
                           "DETAIL->TICKET+\" \"+TRIM(FARMER->NAME)+\" \"+DTOC(HEAD->DATE)")});
    ASSERT_TRUE(Run("MON01", [](Registry& r) { Dates(r, Day(2027, 1, 1), Day(2027, 1, 31)); }))
        << Last();
    EXPECT_EQ(Texts(), (std::vector<std::string>{"000010 นายหนึ่ง 05/01/2027"}));
}

// Family X is not known, so the report is refused with a message before anything prints.
TEST_F(DataTest, UnknownFamiliesAreRefused) {
    Definition("XYZ01", Directives("X", "5", "CODE", "CODE", "CODE"));
    EXPECT_FALSE(Run("XYZ01"));
    EXPECT_EQ(Last(), "ไม่พบเงื่อนไขรายงานที่ระบุ");
}

}  // namespace
}  // namespace wb::reports::testing
