// The forms of a new installation printed by wbctl print as a clerk would get them: hire
// tickets and the alternate tickets of every kind, vouchers whose lines run over several
// pages with their total and its Thai words, loans without lines, production records.
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <utility>

#include "base/cp874.h"
#include "base/date.h"
#include "base/registry.h"
#include "storage/catalogue.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "tools/wbctl_weigh_fixture.h"

namespace wb::testing {
namespace {

using Field = std::pair<const char*, Value>;

class WbctlPrintTest : public WbctlWeighTest {
  protected:
    // Appends one record to a table of the installation through the table layer, so that its
    // indexes follow.
    void Add(const std::string& table, std::initializer_list<Field> fields) {
        // The catalogue entry gives the table's file, folder and first index, and a table missing
        // from the catalogue fails the test here.
        const catalogue::TableDef* def = catalogue::findTable(table);
        ASSERT_NE(def, nullptr);
        Registry reg;
        Workspace ws(reg);
        ScriptedPrompt prompt;
        TableAccess access(ws, prompt);
        // Tables the catalogue puts under codes live in CODES and all others in DATA, both under
        // the installation folder.
        const std::string dir = site_ + (def->dir == catalogue::Dir::Codes ? "/CODES/" : "/DATA/");
        // The table is opened with its first index key and file under alias T, so the append below
        // keeps that index up to date.
        ASSERT_TRUE(access.open(dir, std::string(def->file), std::string(def->indexes[0].key),
                                false, table, std::string(def->indexes[0].file), "T"));
        WorkArea& a = *ws.area("T");
        ASSERT_TRUE(a.append());
        for (const auto& [name, value] : fields) a.replace(name, value);
        // The fields are replaced after the append, then committed and unlocked. close_all closes
        // what this fresh workspace opened before wbctl runs.
        a.commit();
        a.unlock();
        access.close_all();
    }
    // Texts are written in UTF-8 in the tests and stored in the tables converted to the cp874 code
    // page.
    static Value Text(const std::string& utf8) { return Value::text(cp874::fromUtf8(utf8)); }
    // Money fields carry two decimals.
    static Value Num(double v) { return Value::number(v, 2); }

    // wbctl print of a form to a PDF; the text of the PDF, page by page when `page` > 0.
    // WB_KEEP_PDF=FOLDER keeps a copy of each PDF there, to look at the forms.
    std::string Print(const std::string& form, const std::string& which, const std::string& ticket,
                      int page = 0) {
        // The PDF is named after the form in the test folder. A later Print of the same form
        // overwrites it, and Pages and PaperOf read the latest one.
        const std::string pdf = dir_ + "/" + form + ".pdf";
        Outcome r = Wbctl("print " + form + " --settings '" + site_ + "/RIGEL.INI' " + which +
                          " --ticket " + ticket + " --pdf '" + pdf + "'");
        EXPECT_EQ(r.code, 0) << form << ": " << r.err;
        // A kept copy of the same name is overwritten.
        if (const char* keep = std::getenv("WB_KEEP_PDF"))
            std::filesystem::copy_file(pdf, std::string(keep) + "/" + form + ".pdf",
                                       std::filesystem::copy_options::overwrite_existing);
        // For page 3 this gives " -f 3 -l 3", so pdftotext extracts that page alone. With page 0
        // the range is empty and the whole document is extracted.
        std::string range = page > 0 ? " -f " + std::to_string(page) + " -l " + std::to_string(page)
                                     : std::string();
        // -layout keeps columns in place on each line, and the trailing "-" sends the text to
        // standard output, which RunCommand returns.
        return RunCommand("pdftotext -layout" + range + " '" + pdf + "' -").out;
    }
    int Pages(const std::string& form) {
        std::string info = RunCommand("pdfinfo '" + dir_ + "/" + form + ".pdf'").out;
        // atoi starts right after the 6 characters of "Pages:" and skips the blanks before the
        // number. Without that line the result is -1.
        size_t at = info.find("Pages:");
        return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
    }
    std::string PaperOf(const std::string& form) {
        std::string info = RunCommand("pdfinfo '" + dir_ + "/" + form + ".pdf'").out;
        size_t at = info.find("Page size:");
        // Returns the whole "Page size:" line up to its newline, or an empty text when pdfinfo
        // printed none.
        return at == std::string::npos ? "" : info.substr(at, info.find('\n', at) - at);
    }
    bool HasWords(const std::string& text, const std::string& utf8) {
        // Both sides pass through Letters before the search, so the match is between their Letters
        // forms rather than the raw text.
        return Letters(text).find(Letters(utf8)) != std::u32string::npos;
    }
    // The expected amount in words comes from wbctl's own BAHT function, read from its standard
    // output.
    std::string Baht(const std::string& amount) { return Wbctl("eval 'BAHT(" + amount + ")'").out; }
};

TEST_F(WbctlPrintTest, HireTicketsAndTheAlternateTicketsOfEveryKindPrint) {
    // The first weighing of 15,200 kg under kind 5 becomes ticket 000001, printed on Ticket51 as
    // still waiting for its second weighing.
    Outcome in = Weigh("--truck 'H-1' --party C001 --weight 15200", "s3cret", 5);
    ASSERT_EQ(in.code, 0) << in.err;
    std::string text = Print("Ticket51", "--kind 5", "1");
    EXPECT_TRUE(Has(text, "000001")) << text;
    EXPECT_TRUE(Has(text, "15,200")) << text;
    EXPECT_TRUE(HasWords(text, "รอชั่งออก")) << text;
    EXPECT_TRUE(HasWords(text, "บริษัท ริเจล จำกัด")) << text;

    // The second weighing of 5,100 kg leaves 15,200 - 5,100 = 10,100 kg net, and the fee of 120.50
    // is paid in cash.
    Outcome out = Weigh("--truck 'H-1' --weight 5100 --amount 120.50 --cash 120.50", "s3cret", 5);
    ASSERT_EQ(out.code, 0) << out.err;
    // Both forms must show the same net weight, fee and fee in words, and SCOPED_TRACE names the
    // form in any failure.
    for (const char* form : {"Ticket52", "Print52"}) {
        SCOPED_TRACE(form);
        text = Print(form, "--kind 5", "1");
        EXPECT_TRUE(Has(text, "10,100")) << text;  // net weight
        EXPECT_TRUE(Has(text, "120.50")) << text;
        EXPECT_TRUE(HasWords(text, Baht("120.50"))) << text;
        EXPECT_TRUE(HasWords(text, "ค่าชั่ง")) << text;
    }
    // pdfinfo reports sizes in points, and 595 x 420 is A5 turned on its side.
    EXPECT_NE(PaperOf("Ticket52").find("595 x 420"), std::string::npos) << PaperOf("Ticket52");
    // 9.5 x 5.5 inch continuous paper.
    EXPECT_NE(PaperOf("Print52").find("684 x 396"), std::string::npos) << PaperOf("Print52");

    // Kinds 1 and 2 use supplier S001 and kinds 3 and 4 use customer C001. Each kind has its own
    // truck, P-1 to P-4, so each second weigh call follows the first of the same kind, and each
    // kind's ticket is 1.
    for (int kind = 1; kind <= 4; ++kind) {
        SCOPED_TRACE(kind);
        const std::string k = std::to_string(kind);
        const std::string party = kind <= 2 ? "S001" : "C001";
        auto weigh = [&](const std::string& args) {
            return Wbctl("weigh --settings '" + site_ + "/RIGEL.INI' --user boss --kind " + k +
                             " --truck 'P-" + k + "' " + args,
                         "WB_PASSWORD=s3cret");
        };
        ASSERT_EQ(
            weigh("--party " + party + " --product P01 --whouse W01 --unit KG --weight 9000").code,
            0);
        text = Print("Print" + k + "1", "--kind " + k, "1");
        EXPECT_TRUE(Has(text, "9,000")) << text;
        EXPECT_TRUE(HasWords(text, "รอชั่งออก")) << text;
        // 9,000 in and 1,000 out give 8,000 kg net, and 8,000 at 12.5 is 100,000.00.
        ASSERT_EQ(weigh("--weight 1000 --price 12.5").code, 0);
        text = Print("Print" + k + "2", "--kind " + k, "1");
        EXPECT_TRUE(Has(text, "8,000")) << text;
        EXPECT_TRUE(Has(text, "100,000.00")) << text;
        EXPECT_TRUE(HasWords(text, Baht("100000"))) << text;
        EXPECT_TRUE(HasWords(text, "น้ำหนักคงเหลือ")) << text;
    }
}

TEST_F(WbctlPrintTest, VoucherLinesRunOverPagesWithTheTotalAndItsWordsOnTheLast) {
    const int32_t day = date::fromYmd(2026, 12, 5);
    const std::string key = "202612050000001";
    Add("MONEY1", {{"TICKET", Text("000007")},
                   {"DATE", Value::date(day)},
                   {"INDENT", Text(key)},
                   {"COMPANY", Text("S001")},
                   {"REMARK1", Text("ค่าข้าวเปลือก")},
                   {"AMOUNT", Num(2771.5)},
                   {"CASH", Num(2771.5)},
                   {"STAFF", Text("BOSS")}});
    double total = 0;
    // Line i gets record key 20261205 followed by 100 + i in seven digits, ticket 500 + i in six
    // digits, and amount i * 10 + 0.5. So the tickets run 000501 to 000523.
    for (int i = 1; i <= 23; ++i) {
        char record[16], ticket[8];
        // For i = 1 the record is 202612050000101, 15 characters, which with its terminator fills
        // the 16-byte buffer.
        std::snprintf(record, sizeof record, "20261205%07d", 100 + i);
        std::snprintf(ticket, sizeof ticket, "%06d", 500 + i);
        total += i * 10 + 0.5;
        Add("DETAIL1", {{"INDENT", Text(key)},
                        {"RECORD", Text(record)},
                        {"DOC_NO", Text("000007")},
                        {"TYPE", Text("REC")},
                        {"TICKET", Text(ticket)},
                        {"DATE", Value::date(day)},
                        {"TIME", Text("08:30:00")},
                        {"AMOUNT", Num(i * 10 + 0.5)}});
    }
    // The lines add up to 10 x 276 + 23 x 0.5 = 2,771.5, the voucher's AMOUNT.
    ASSERT_DOUBLE_EQ(total, 2771.5);
    std::string all = Print("Money1", "--table MONEY1", "7");
    // 23 lines at eight to a page fall as 8 + 8 + 7 over three pages.
    EXPECT_EQ(Pages("Money1"), 3);  // eight lines to a page
    EXPECT_NE(PaperOf("Money1").find("595 x 420"), std::string::npos) << PaperOf("Money1");
    const std::string first = Print("Money1", "--table MONEY1", "7", 1);
    EXPECT_TRUE(HasWords(first, "นายสมชาย")) << first;  // the supplier's name, by COMPANY
    EXPECT_TRUE(Has(first, "000501")) << first;
    EXPECT_TRUE(Has(first, "000508")) << first;
    EXPECT_FALSE(Has(first, "000509")) << first;
    // The total is printed only on the last page.
    EXPECT_FALSE(Has(first, "2,771.50")) << first;
    const std::string second = Print("Money1", "--table MONEY1", "7", 2);
    EXPECT_TRUE(Has(second, "000509")) << second;
    EXPECT_TRUE(HasWords(second, "ยอดยกมา")) << second;
    EXPECT_TRUE(Has(second, "364.00")) << second;  // the first page's lines brought forward
    const std::string last = Print("Money1", "--table MONEY1", "7", 3);
    EXPECT_TRUE(Has(last, "000523")) << last;
    EXPECT_TRUE(Has(last, "2,771.50")) << last;
    EXPECT_TRUE(HasWords(last, Baht("2771.50"))) << last;
    EXPECT_TRUE(HasWords(all, "ใบสำคัญจ่าย")) << all;
}

TEST_F(WbctlPrintTest, LoanAndProductionDocumentsPrint) {
    const int32_t day = date::fromYmd(2026, 12, 6);
    // The loan has no lines: its 15,000 is split as 5,000 in cash and 10,000 by cheque.
    Add("MONEY3", {{"TICKET", Text("000002")},
                   {"DATE", Value::date(day)},
                   {"COMPANY", Text("S001")},
                   {"REMARK1", Text("เบิกล่วงหน้าค่าปุ๋ย")},
                   {"AMOUNT", Num(15000)},
                   {"CASH", Num(5000)},
                   {"CHEQUE", Num(10000)},
                   {"CHQ_NO", Text("0012345")},
                   {"CHQ_BANK", Text("ธนาคารกรุงไทย")}});
    std::string text = Print("Money3", "--table MONEY3", "2");
    EXPECT_TRUE(Has(text, "000002")) << text;
    EXPECT_TRUE(Has(text, "15,000.00")) << text;
    EXPECT_TRUE(Has(text, "0012345")) << text;
    EXPECT_TRUE(HasWords(text, Baht("15000"))) << text;
    EXPECT_TRUE(HasWords(text, "เบิกล่วงหน้าค่าปุ๋ย")) << text;

    const std::string key = "202612060000001";
    Add("STOCK1", {{"TICKET", Text("000003")},
                   {"DATE", Value::date(day)},
                   {"INDENT", Text(key)},
                   {"REMARK1", Text("สีข้าวรอบเช้า")}});
    const char* lines[][2] = {{"P01", "-2000"}, {"P02", "1300"}};
    // The two lines get record keys ending in 100 and 101. Their quantities are given as text and
    // turned into numbers with three decimals.
    for (int i = 0; i < 2; ++i)
        Add("DETAIL3", {{"INDENT", Text(key)},
                        {"RECORD", Text("20261206000010" + std::to_string(i))},
                        {"CODE", Text(lines[i][0])},
                        {"WHOUSE", Text("W01")},
                        {"UNIT", Text("KG")},
                        {"QTY", Value::number(std::atof(lines[i][1]), 3)}});
    text = Print("Stock1", "--table STOCK1", "3");
    EXPECT_TRUE(Has(text, "-2,000.000")) << text;
    EXPECT_TRUE(Has(text, "1,300.000")) << text;
    // -2,000 + 1,300 = -700.
    EXPECT_TRUE(Has(text, "-700.000")) << text;  // the column total
    EXPECT_TRUE(HasWords(text, "สีข้าวรอบเช้า")) << text;
}

}  // namespace
}  // namespace wb::testing
