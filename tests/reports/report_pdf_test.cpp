// A report made by wbctl on a new installation, read back from its PDF: the tickets of each
// supplier with its total, and the grand total, equal the sums of the tickets saved.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "base/cp874.h"
#include "base/date.h"
#include "storage/dbf.h"
#include "support/run_command.h"

namespace wb::reports::testing {
namespace {

using wb::testing::RunCommand;

// Each test gets its own temporary folder holding a demo installation made by wbctl init. TearDown
// removes the folder.
class ReportPdfTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place. If it fails, the assertion stops SetUp and the
        // test does not run.
        char tmpl[] = "/tmp/wb_rep_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        ASSERT_EQ(
            RunCommand(Wbctl("init '" + dir_ + "/site' --admin ADMIN --password 1234 --demo")).code,
            0);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // WBCTL_PATH must be a string literal so it joins the adjacent literals. The password goes in
    // through the environment, and stderr is discarded.
    static std::string Wbctl(const std::string& args) {
        return "WB_PASSWORD=1234 " WBCTL_PATH " " + args + " 2>/dev/null";
    }
    std::string dir_;
};

// Digits and separators come back from pdftotext as they were written.
std::string Amount(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.2f", v);
    // Inserts a comma before each digit that has a multiple of three digits left before the point.
    // 9600 becomes "9600.00", then "9,600.00". 850.5 stays "850.50".
    std::string s = b, out;
    const size_t point = s.find('.');
    for (size_t i = 0; i < s.size(); ++i) {
        if (i > 0 && i < point && (point - i) % 3 == 0) out += ',';
        out += s[i];
    }
    return out;
}

TEST_F(ReportPdfTest, GroupTotalsOfTheWeighingReportBySupplierEqualTheTicketSums) {
    // Totals are S001 2050.5 / 16829.25, S002 3000 / 24000 and S003 1500 / 12350.5. The grand
    // total is 6550.5 / 53179.75, printed as "6,550.50" and "53,179.75".
    const std::map<std::string, std::vector<std::pair<double, double>>> tickets = {
        {"S001", {{1200, 9600}, {850.5, 7229.25}}},
        {"S002", {{3000, 24000}}},
        {"S003", {{410, 3485}, {90, 765.5}, {1000, 8100}}}};
    {
        // Rows are written straight into the DBF, opened exclusive. The reindex call later brings
        // the indexes up to date.
        dbf::DbfTable t;
        ASSERT_EQ(t.open(dir_ + "/site/DATA/WDATA1.DBF", dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        // The map iterates S001, S002, S003 in order. n numbers the tickets 000001 to 000006 and
        // dates them 11 to 16 January.
        int n = 0;
        for (const auto& [party, list] : tickets)
            for (const auto& [qty, amount] : list) {
                char no[16];
                std::snprintf(no, sizeof no, "%06d", ++n);
                t.append();
                auto put = [&](const char* f, Value v) { t.put(t.fieldIndex(f), v); };
                put("STAT", Value::text("2"));
                put("TICKET", Value::text(no));
                put("TRUCK", Value::text("80-1234"));
                put("COMPANY", Value::text(party));
                put("PRODUCT", Value::text("P01"));
                put("WHOUSE", Value::text("W01"));
                put("DAYIN", Value::date(date::fromYmd(2027, 1, 10 + n)));
                // WIN − WOUT equals qty, so the weights agree with QTY.
                put("WIN", Value::number(qty + 5000));
                put("WOUT", Value::number(5000));
                put("QTY", Value::number(qty, 2));
                put("AMOUNT", Value::number(amount, 2));
                put("PRICE", Value::number(8, 3));
                t.write();
            }
        // A pending ticket is left out.
        t.append();
        t.put(t.fieldIndex("STAT"), Value::text("1"));
        t.put(t.fieldIndex("COMPANY"), Value::text("S001"));
        t.put(t.fieldIndex("DAYIN"), Value::date(date::fromYmd(2027, 1, 20)));
        t.put(t.fieldIndex("QTY"), Value::number(777777, 2));
        t.write();
        t.commit();
    }
    // The appended rows only reach the indexes through this reindex, and that has to happen before
    // the report runs.
    ASSERT_EQ(RunCommand(Wbctl("reindex '" + dir_ + "/site'")).code, 0);
    const std::string pdf = dir_ + "/trk.pdf";
    const auto made = RunCommand(Wbctl("report TRK01A --settings '" + dir_ +
                                       "/site/RIGEL.INI' --user admin --from 01/01/2027 --to "
                                       "31/01/2027 --pdf '" +
                                       pdf + "'"));
    ASSERT_EQ(made.code, 0);
    // -layout keeps each printed line together, so a total's quantity and amount can be looked for
    // within one text line.
    const std::string text = RunCommand("pdftotext -layout '" + pdf + "' -").out;
    ASSERT_FALSE(text.empty());
    double allQty = 0, allAmount = 0;
    size_t from = 0;
    for (const auto& [party, list] : tickets) {
        double qty = 0, amount = 0;
        for (const auto& [q, a] : list) qty += q, amount += a;
        allQty += qty;
        allAmount += amount;
        SCOPED_TRACE(party);
        // The supplier's total line: its code and count, then its quantity and amount.
        const size_t at = text.find("รวม " + party + " " + std::to_string(list.size()), from);
        ASSERT_NE(at, std::string::npos) << text;
        // If no newline follows, find gives npos and substr takes the rest of the text.
        const std::string line = text.substr(at, text.find('\n', at) - at);
        EXPECT_NE(line.find(Amount(qty)), std::string::npos) << line;
        EXPECT_NE(line.find(Amount(amount)), std::string::npos) << line;
        from = at + 1;
    }
    // 6 is the number of finished tickets. The pending one is not counted.
    const size_t grand = text.find("6 ใบ", from);
    ASSERT_NE(grand, std::string::npos);
    const std::string line = text.substr(grand, text.find('\n', grand) - grand);
    EXPECT_NE(line.find(Amount(allQty)), std::string::npos) << line;
    EXPECT_NE(line.find(Amount(allAmount)), std::string::npos) << line;
    EXPECT_EQ(text.find("777,777"), std::string::npos);
}

TEST_F(ReportPdfTest, RefusalsLeaveNoFile) {
    const std::string ini = "--settings '" + dir_ + "/site/RIGEL.INI' ";
    const std::string pdf = dir_ + "/x.pdf";
    struct Case {
        const char* name;
        std::string command;
        int code;
    };
    // A refused run exits 1. A bad date or a missing --pdf exits 2. The wrong-password case sets
    // WB_PASSWORD itself instead of using Wbctl.
    const Case cases[] = {
        {"wrong password",
         "WB_PASSWORD=9999 " WBCTL_PATH " report COD03 " + ini + "--user ADMIN --pdf '" + pdf +
             "' 2>/dev/null",
         1},
        {"no such definition", Wbctl("report COD99 " + ini + "--user ADMIN --pdf '" + pdf + "'"),
         1},
        {"not a code table", Wbctl("report XYZ01 " + ini + "--user ADMIN --pdf '" + pdf + "'"), 1},
        {"bad date",
         Wbctl("report COD03 " + ini + "--user ADMIN --from 31/02/2027 --pdf '" + pdf + "'"), 2},
        {"no pdf", Wbctl("report COD03 " + ini + "--user ADMIN"), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RunCommand(c.command).code, c.code);
        EXPECT_FALSE(std::filesystem::exists(pdf));
    }
    // The code list of a new installation is made.
    ASSERT_EQ(RunCommand(Wbctl("report cod03 " + ini + "--user admin --pdf '" + pdf + "'")).code,
              0);
    EXPECT_NE(RunCommand("pdftotext '" + pdf + "' -").out.find("P01"), std::string::npos);
}

}  // namespace
}  // namespace wb::reports::testing
