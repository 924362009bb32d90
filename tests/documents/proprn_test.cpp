// Printing a document from its form file: sections and pages with detail records, the
// fixed columns and their conversions, print counts and the reprint audit, the strike-through
// of a ticket whose seal fails, and the faults that print and count nothing.
#include <gtest/gtest.h>

#include "base/text.h"
#include "documents/form_file.h"
#include "print_fixture.h"
#include "storage/seal.h"

namespace wb::documents::testing {
namespace {

using Op = wb::testing::RecordingCanvas::Op;
using weighing::testing::Pad;

// ---------------------------------------------------------------- sections and paging

class PagingTest : public PrintTest {
  protected:
    // A payment with `lines` detail lines (AMOUNT 1..n) and one line of another payment.
    void Payment(int lines, std::vector<int> deleted = {}) {
        // The detail lines share the payment's INDENT, padded to 15 characters, which is what
        // links them to the WDATA record.
        OpenMoney(1);
        const std::string key = Pad("K0000000000001", 15);
        Add("WDATA", {{"TICKET", Text("000777")}, {"INDENT", Text(key)}});
        for (int i = 1; i <= lines; ++i) {
            Add("DETAIL", {{"INDENT", Text(key)},
                           {"RECORD", Text(Pad("R" + std::to_string(100 + i), 15))},
                           {"AMOUNT", Num(i)}});
            // A listed line is marked deleted right after its append, under a record lock on the
            // current area that is released straight after.
            if (std::find(deleted.begin(), deleted.end(), i) != deleted.end()) {
                ASSERT_TRUE(access_->rec_lock(0));
                ws_->current()->setDeleted(true);
                ws_->current()->unlock();
            }
        }
        // A detail under another key, which must never print with this payment.
        Add("DETAIL", {{"INDENT", Text(Pad("K0000000000002", 15))},
                       {"RECORD", Text(Pad("R999", 15))},
                       {"AMOUNT", Num(500)}});
        // WDATA is selected and at its first record so the print works on the payment.
        ws_->select("WDATA");
        Wdata().top();
    }
};

// DTMAX's Y of 5 allows five detail lines a page, so 12 records give pages of 5, 5 and 2. The H
// lines print only on page 1, the S lines on each later page, and the footer only on the last. NI
// counts records and CLINENO the line on the page. The SUM01 total is 1 + 2 + ... + 12 = 78.
TEST_F(PagingTest, FiveFiveAndTwoRecordsWithPageStartsAndFooterOnTheLastPage) {
    Payment(12);
    Form("Money1", {L('H', "DTMAX", 5, 20), L('H', "SAYR1", 10, 10, "\"HEAD\""),
                    L('S', "SAYR1", 10, 10, "\"PAGE \"+STR(NPAGE,1)"),
                    L('D', "SAYR1", 100, 10, "STR(NI,2)+\"/\"+STR(CLINENO,1)"),
                    L('D', "SUM01", 0, 0, "DETAIL->AMOUNT"),
                    L('F', "SAYR1", 900, 10, "\"TOTAL \"+LTRIM(STR(PSUM[1]))")});
    ASSERT_TRUE(Print("Money1", true));
    const auto& c = device_.canvas;
    EXPECT_EQ(c.pages, 3);
    EXPECT_EQ(c.endedPages, 3);
    EXPECT_TRUE(c.finished);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"HEAD", " 1/1", " 2/2", " 3/3", " 4/4", " 5/5"}));
    EXPECT_EQ(Texts(2),
              (std::vector<std::string>{"PAGE 2", " 6/1", " 7/2", " 8/3", " 9/4", "10/5"}));
    EXPECT_EQ(Texts(3), (std::vector<std::string>{"PAGE 3", "11/1", "12/2", "TOTAL 78.00"}));
    // Each page's detail lines start again at the section's Y, one line spacing (the
    // converted X of DTMAX: 20 hundredths at 180 dpi = 36 pixels) apart.
    EXPECT_EQ(Drawn(" 6/1")->y, 180);
    // A detail Y of 100 hundredths at 180 dpi is 180 pixels. The fifth line is four spacings
    // lower: 180 + 4 * 36 = 324.
    EXPECT_EQ(Drawn("10/5")->y, 180 + 4 * 36);
    EXPECT_EQ(Drawn("12/2")->y, 180 + 36);
}

// With records 2 and 6 deleted, records 1, 3, 4 and 5 print as NI 1 to 4, giving "11.00", "23.00",
// then "34.00", "45.00". Deleted record 6 opens no third page, so the footer lands on page 2.
TEST_F(PagingTest, DeletedRecordsAreSkippedUncountedAndBeginNoPage) {
    Payment(6, {2, 6});
    Form("Money1", {L('H', "DTMAX", 2, 20), L('S', "SAYR1", 10, 10, "\"S\""),
                    L('D', "SAYR1", 100, 10, "STR(NI,1)+LTRIM(STR(DETAIL->AMOUNT))"),
                    L('F', "SAYR1", 900, 10, "\"F\"")});
    ASSERT_TRUE(Print("Money1", true));
    EXPECT_EQ(device_.canvas.pages, 2);
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"11.00", "23.00"}));
    EXPECT_EQ(Texts(2), (std::vector<std::string>{"S", "34.00", "45.00", "F"}));
}

// After the Add, the selected document is 000778, whose INDENT is blank. Even the detail with a
// blank INDENT does not match it, so only the footer prints.
TEST_F(PagingTest, DocumentWithoutLinkKeyHasNoLines) {
    Payment(2);
    Add("DETAIL", {{"INDENT", Text("")}, {"RECORD", Text("R1")}, {"AMOUNT", Num(9)}});
    Add("WDATA", {{"TICKET", Text("000778")}});
    Form("Money1", {L('D', "SAYR1", 100, 10, "\"d\""), L('F', "SAYR1", 900, 10, "\"F\"")});
    ASSERT_TRUE(Print("Money1", true));
    EXPECT_EQ(Texts(), (std::vector<std::string>{"F"}));
}

TEST_F(PagingTest, ContinuationWithTextTakesOneMoreLineOfThePage) {
    Payment(3);
    Form("Money1", {L('H', "DTMAX", 2, 10), L('D', "SAYR1", 100, 10, "LTRIM(STR(DETAIL->AMOUNT))"),
                    L('I', "SAYR1", 100, 50, "IIF(DETAIL->AMOUNT=1,\"more\",\"\")")});
    ASSERT_TRUE(Print("Money1", true));
    // Record 1 and its continuation fill the page's two lines; record 2 goes on page 2.
    EXPECT_EQ(Texts(1), (std::vector<std::string>{"1.00", "more"}));
    EXPECT_EQ(Drawn("more")->y, 180 + 18);
    EXPECT_EQ(Texts(2), (std::vector<std::string>{"2.00", "3.00"}));
}

// Each case runs TearDown and SetUp so it starts from a fresh folder before the canvas resolution
// is set; seven records at a DTMAX of 5 fill page 1 with five.
TEST_F(PagingTest, DtmaxCountsTheNumberAsWrittenAtAnyResolution) {
    // 5 hundredths at 96 dpi are 4.8 pixels, 4 after the cut: the count stays 5; a DTMAX of
    // 0 still prints one record to a page rather than none for ever.
    for (auto [dtmax, dpi, firstPage] : {std::tuple{5, 96, 5}, {5, 300, 5}, {0, 180, 1}}) {
        SCOPED_TRACE(std::to_string(dtmax) + " at " + std::to_string(dpi));
        TearDown();
        SetUp();
        device_.canvas = wb::testing::RecordingCanvas(dpi, dpi);
        Payment(7);
        Form("Money1", {L('H', "DTMAX", dtmax, 10), L('D', "SAYR1", 100, 10, "\"d\"")});
        ASSERT_TRUE(Print("Money1", true));
        EXPECT_EQ(static_cast<int>(Texts(1).size()), firstPage);
    }
}

// ---------------------------------------------------------------- columns and conversions

TEST(FormLineTest, ColumnsAndConversions) {
    struct Case {
        const char* line;
        char section;
        const char* command;
        FormOp op;
        double y, x, y2, x2;
        const char* expression;
    };
    const Case cases[] = {
        // a number field holding text reads 0; a number followed by text reads its number
        {"H SAYR1   abc    12 \"x\"", 'H', "SAYR1", FormOp::Text, 0, 12, 0, 0, "\"x\""},
        {"H LINE2    10   20x   30    40", 'H', "LINE2", FormOp::Line, 10, 20, 30, 40,
         "  30    40"},
        // lower case section and command
        {"d sayl2 00150 -0005 \"t\"   ", 'D', "SAYL2", FormOp::Text, 150, -5, 0, 0, "\"t\""},
        // a short line: what it lacks is empty
        {"F LINE1  100", 'F', "LINE1", FormOp::Line, 100, 0, 0, 0, ""},
        {"X", 'X', "", FormOp::None, 0, 0, 0, 0, ""},
        {"H SUM07     0     0 1.5", 'H', "SUM07", FormOp::Sum, 0, 0, 1.5, 0, "1.5"},
        {"H BOGUS     1     2", 'H', "BOGUS", FormOp::None, 1, 2, 0, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // The line number given is kept in lineNo; the fault messages quote it.
        FormLine l = parseFormLine(c.line, 3);
        EXPECT_EQ(l.lineNo, 3);
        EXPECT_EQ(l.section, c.section);
        EXPECT_EQ(l.command, c.command);
        EXPECT_EQ(l.op, c.op);
        EXPECT_EQ(l.y, c.y);
        EXPECT_EQ(l.x, c.x);
        EXPECT_EQ(l.y2, c.y2);
        EXPECT_EQ(l.x2, c.x2);
        EXPECT_EQ(l.expression, c.expression);
    }
    // The IMAGE file is read from column 33, after Y2 and X2, without its trailing blank.
    EXPECT_EQ(parseFormLine("H IMAGE    10    10    50   100 logo.bmp ", 1).bitmap, "logo.bmp");
    // As expected here, WMFIM's file is taken from column 7 on, keeping the last letter of the
    // command, with the trailing blank dropped.
    EXPECT_EQ(parseFormLine("H WMFIM c:\\forms\\a.wmf ", 1).metafile, "M c:\\forms\\a.wmf");
    // Only 200 bytes count: columns 21-200.
    const std::string cut = parseFormLine(std::string(199, ' ') + "XYZ", 1).expression;
    EXPECT_EQ(cut.size(), 180u);
    EXPECT_EQ(cut.back(), 'X');
    // Pixels are cut, not rounded: 33 hundredths at 180 dpi is 59.4, so 59; 5 at 96 dpi is 4.8, so
    // 4.
    EXPECT_EQ(toPixels(33, 180), 59);  // 59.4
    EXPECT_EQ(toPixels(5, 96), 4);     // 4.8
}

// The widths 8, 16 and 24 declared here are the font widths the commands ending in 1, 2 and 3 are
// expected to draw with below.
TEST_F(PrintTest, TextPlacedByCommandFontAndAlignmentNeverLeftOfTheEdge) {
    OpenWeighing(1);
    Add("WDATA", Ticket("2", "000123", 1000, 500, 500, 0));
    reg_.declare("CWIDTH4", Text("8"));
    reg_.declare("CWIDTH5", Text("16"));
    reg_.declare("CWIDTH6", Text("24"));
    reg_.declare("CHEIGHT6", Text("80"));
    Form(
        "Ticket12",
        {"* a comment line is never printed", L('H', "FONT1", 10, 100, "\"ab\""),  // left edge at X
         L('h', "sayl2", 20, 100, "\"abcd\""),                                     // ends at X
         L('H', "SAYC3", 30, 100, "\"abcd\""),                                     // centred on X
         L('H', "SAYL1", 40, 5, "\"abcdef\""),  // would start left of 0
         L('H', "SAYC1", 50, 1, "\"xyz\""),     // likewise
         L('H', "SAYR1", 60, 0, "WDATA->TICKET+\"   \""), L('H', "LINE3", 70, 10, Box(80, 200)),
         // Thai from the form file: marks above and below take no width
         L('H', "SAYL1", 90, 300, "\"น้ำหนัก\"")});
    ASSERT_TRUE(Print("Ticket12"));
    struct Want {
        const char* text;
        int y, x, fontWidth;
    };
    // X 100 is 180 pixels. SAYL2 ends there: 4 characters of 16 make 116. SAYC3 centres there: 96
    // / 2 = 48 gives 132. SAYL1 at X 5 (9 pixels) would start at 9 - 48, and SAYC1 at 1 pixel
    // would start at 1 - 12, so both are held at 0. The ticket's trailing blanks are not drawn.
    // The Thai text ends at 540 with 5 characters of width, 40 pixels.
    for (Want w : {Want{"ab", 18, 180, 8},
                   {"abcd", 36, 180 - 64, 16},
                   {"abcd", 54, 180 - 48, 24},
                   {"abcdef", 72, 0, 8},
                   {"xyz", 90, 0, 8},
                   {"000123", 108, 0, 8},
                   {"น้ำหนัก", 162, 540 - 5 * 8, 8}}) {
        SCOPED_TRACE(w.text);
        const Op* o = nullptr;
        for (const Op& op : device_.canvas.ops)
            if (op.text == T(w.text) && op.y == w.y) o = &op;
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->x, w.x);
        EXPECT_EQ(o->font.width, w.fontWidth);
    }
    EXPECT_EQ(Drawn("abcd")->font.height, 50);
    auto lines = device_.canvas.lines();
    ASSERT_EQ(lines.size(), 1u);
    // LINE3's Y 70, X 10, Y2 80 and X2 200 convert at 180 dpi to 126, 18, 144 and 360.
    EXPECT_EQ(std::tuple(lines[0].y, lines[0].x, lines[0].y2, lines[0].x2, lines[0].pen),
              std::tuple(126, 18, 144, 360, 6));
}

// ---------------------------------------------------------------- counts, audit, seal

class TicketPrintTest : public PrintTest {
  protected:
    // Every test here starts from one weighing ticket 000123, with WDATA selected and a form
    // printing only its TICKET.
    void SetUp() override {
        PrintTest::SetUp();
        OpenWeighing(1);
        Add("WDATA", Ticket("2", "000123", 1000, 500, 500, 0));
        ws_->select("WDATA");
        Form("Ticket12", {L('H', "SAYR1", 10, 10, "WDATA->TICKET")});
    }
    struct AuditRow {
        std::string ticket, oldData, newData, descrip;
    };
    // Reads every AUDIT row in order, then selects WDATA again so a following Print starts from
    // the ticket.
    std::vector<AuditRow> Audit() {
        std::vector<AuditRow> r;
        WorkArea& a = *ws_->area("AUDIT");
        for (a.top(); !a.eof(); a.skip())
            r.push_back({std::string(trimBlanks(a.get("TICKET").str())), a.get("OLDDATA").str(),
                         a.get("NEWDATA").str(),
                         cp874::toUtf8(trimBlanks(a.get("DESCRIP").str()))});
        ws_->select("WDATA");
        return r;
    }
};

// The first print raises PRINT from 0 to 1 with no audit. The second raises it to 2 and logs one
// AUDIT row: TICKET holds the form name, OLDDATA the ticket number, NEWDATA blank.
TEST_F(TicketPrintTest, FirstPrintCountsSecondIsAuditedAsAReprint) {
    ASSERT_TRUE(Print("Ticket12"));
    EXPECT_EQ(Prints(), 1);
    EXPECT_TRUE(Audit().empty());
    EXPECT_EQ(prompt_.tones().size(), 3u);
    EXPECT_TRUE(device_.lastPreview);
    EXPECT_EQ(device_.lastTitle, kPrintTitle);

    ASSERT_TRUE(Print("Ticket12"));
    EXPECT_EQ(Prints(), 2);
    auto audit = Audit();
    ASSERT_EQ(audit.size(), 1u);
    EXPECT_EQ(audit[0].ticket, "Ticket12");
    EXPECT_EQ(std::string(trimBlanks(audit[0].oldData)), "000123");
    EXPECT_EQ(std::string(trimBlanks(audit[0].newData)), "");
    EXPECT_EQ(audit[0].descrip, "พิมพ์ครั้งที่  2");
    EXPECT_TRUE(prompt_.messages().empty());
}

// Starting from 98, the first print reaches 99 and the next two leave it there. Each of the three
// is a reprint, so each writes an audit row quoting 99.
TEST_F(TicketPrintTest, CountStopsAt99AndEveryFurtherPrintIsLogged) {
    ASSERT_TRUE(access_->rec_lock(0));
    Wdata().replace("PRINT", Num(98));
    Wdata().unlock();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Print("Ticket12"));
    EXPECT_EQ(Prints(), 99);
    auto audit = Audit();
    ASSERT_EQ(audit.size(), 3u);
    for (const AuditRow& a : audit) EXPECT_EQ(a.descrip, "พิมพ์ครั้งที่ 99");
}

// The last Print argument turns counting off, so PRINT stays 0 and no audit row is written even on
// the second copy.
TEST_F(TicketPrintTest, ACopyThatDoesNotCountLeavesRecordAndAuditAlone) {
    ASSERT_TRUE(Print("Ticket12", false, true, false));
    ASSERT_TRUE(Print("Ticket12", false, true, false));
    EXPECT_EQ(Prints(), 0);
    EXPECT_TRUE(Audit().empty());
}

// The cases run in order on one ticket, and only the last seals it. An unsealed ticket with the
// check on gets two diagonals; the others get none. The pen comes from CPEN2, set to 4 here.
TEST_F(TicketPrintTest, StrikeThroughOnlyForAFailedSealWithTheCheckOn) {
    reg_.declare("CPEN2", Text("4"));
    struct Case {
        bool sealed, check;
        size_t lines;
    };
    for (Case c : {Case{false, true, 2}, {false, false, 0}, {true, true, 0}}) {
        SCOPED_TRACE(std::to_string(c.sealed) + std::to_string(c.check));
        if (c.sealed) {
            ASSERT_TRUE(Seal(*ws_).make(*access_));
        }
        ws_->select("WDATA");
        ASSERT_TRUE(Print("Ticket12", false, c.check));
        auto lines = device_.canvas.lines();
        ASSERT_EQ(lines.size(), c.lines);
        if (c.lines == 0) continue;
        // Half an inch to five inches down, one to seven inches across, at 180 dpi.
        EXPECT_EQ(std::tuple(lines[0].y, lines[0].x, lines[0].y2, lines[0].x2),
                  std::tuple(90, 180, 900, 1260));
        // The second line runs from bottom left to top right, crossing the first to make an X.
        EXPECT_EQ(std::tuple(lines[1].y, lines[1].x, lines[1].y2, lines[1].x2),
                  std::tuple(900, 180, 90, 1260));
        EXPECT_EQ(lines[0].pen, 4);
        EXPECT_EQ(lines[0].page, 1);
    }
}

// Money kind 3 has no seal fields, and the check is off as well. A money document still counts its
// first print.
TEST_F(TicketPrintTest, MoneyDocumentIsNeverStruckThrough) {
    OpenMoney(3);  // a loan: no seal fields at all
    Add("WDATA", {{"TICKET", Text("000001")}});
    Form("Money3", {L('H', "SAYR1", 10, 10, "WDATA->TICKET")});
    ASSERT_TRUE(Print("Money3", false, false));
    EXPECT_TRUE(device_.canvas.lines().empty());
    EXPECT_EQ(Prints(), 1);
}

// ---------------------------------------------------------------- faults

TEST_F(TicketPrintTest, FaultsAreToldWithFileAndLineAndNothingIsPrintedOrCounted) {
    // Faults found while reading the form (missing file, picture, bad expression, sum number out
    // of range) stop before a job opens. Faults met while drawing open the job and then abort it.
    // Either way nothing is finished or counted, no DocPrn area stays open, and WDATA stays
    // selected.
    struct Case {
        const char* name;
        std::vector<std::string> form;
        const char* said;
        bool jobOpened;
    };
    const std::string form = Path("Ticket12.txt");
    const Case cases[] = {
        {"missing form", {}, "ไม่พบฟอร์ม Ticket12", false},
        {"missing bitmap",
         {L('H', "SAYR1", 10, 10, "\"x\""), L('H', "IMAGE", 10, 10, Box(50, 50, "nologo.bmp"))},
         "บรรทัด 2: ไม่พบแฟ้มรูปภาพ nologo.bmp",
         false},
        {"broken expression",
         {L('H', "SAYR1", 10, 10, "WDATA->TICKET +")},
         "บรรทัด 1: นิพจน์ผิด",
         false},
        {"sum out of range", {L('F', "SUM41", 0, 0, "1")}, "บรรทัด 1: ผลรวม SUM41", false},
        {"unknown name at print time",
         {L('H', "SAYR1", 10, 10, "\"x\""), L('F', "SAYR1", 10, 10, "NOSUCHNAME")},
         "บรรทัด 2: พิมพ์ไม่ได้",
         true},
        {"number where text is printed",
         {L('H', "SAYR1", 10, 10, "WDATA->QTY")},
         "บรรทัด 1: พิมพ์ไม่ได้",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without a form file, so the "missing form" case, which writes none,
        // finds nothing.
        std::filesystem::remove(form);
        if (!c.form.empty()) {
            Form("Ticket12", c.form);
        }
        prompt_.clear();
        device_.opened = 0;
        EXPECT_FALSE(Print("Ticket12"));
        EXPECT_TRUE(prompt_.said(c.said))
            << (prompt_.messages().empty() ? "" : prompt_.messages()[0].text);
        // When the form exists, the message also names its file.
        if (!c.form.empty()) {
            EXPECT_TRUE(prompt_.said("Ticket12.txt"));
        }
        EXPECT_EQ(device_.opened, c.jobOpened ? 1 : 0);
        EXPECT_FALSE(device_.canvas.finished);
        EXPECT_EQ(device_.canvas.aborted, c.jobOpened);
        EXPECT_EQ(Prints(), 0);
        EXPECT_FALSE(ws_->area("DocPrn"));
        EXPECT_EQ(ws_->areaNumber("WDATA"), ws_->selected());
    }
}

// A ticket marked deleted is refused before any print job opens.
TEST_F(TicketPrintTest, DeletedRecordIsNotPrinted) {
    ASSERT_TRUE(access_->rec_lock(0));
    Wdata().setDeleted(true);
    Wdata().unlock();
    EXPECT_FALSE(Print("Ticket12"));
    EXPECT_TRUE(prompt_.said("ข้อมูลถูกสั่งลบ"));
    EXPECT_EQ(device_.opened, 0);
    EXPECT_EQ(Prints(), 0);
}

// The picture is found in the library folder under the upper-case name LOGO.BMP although the form
// writes logo.bmp. The WMFIM and RAWIM lines with no file draw nothing, so the image is the only
// op. CPRINTER set to N turns the preview off.
TEST_F(TicketPrintTest, PictureFromTheLibraryFolderAndDirectPrintBySetting) {
    std::filesystem::create_directory(Path("library"));
    std::ofstream(Path("library/LOGO.BMP")) << "BM";
    reg_.set("CPRINTER", Text("N"));
    Form("Ticket12", {L('H', "IMAGE", 10, 20, Box(50, 100, "logo.bmp")), L('H', "WMFIM", 0, 0),
                      L('H', "RAWIM", 0, 0)});
    ASSERT_TRUE(Print("Ticket12"));
    EXPECT_FALSE(device_.lastPreview);
    ASSERT_EQ(device_.canvas.ops.size(), 1u);
    const Op& o = device_.canvas.ops[0];
    EXPECT_EQ(o.kind, wb::testing::RecordingCanvas::Kind::Image);
    EXPECT_EQ(o.text, Path("library/LOGO.BMP"));
    // Y 10, X 20, Y2 50 and X2 100 at 180 dpi give 18, 36, 90 and 180.
    EXPECT_EQ(std::tuple(o.y, o.x, o.y2, o.x2), std::tuple(18, 36, 90, 180));
}

TEST_F(TicketPrintTest, APrinterThatTakesNothingOrAPictureThatDoesNotLoadCountsNothing) {
    printerFails_ = true;
    EXPECT_FALSE(Print("Ticket12"));
    EXPECT_TRUE(device_.canvas.finished);
    EXPECT_EQ(Prints(), 0);
    EXPECT_TRUE(Audit().empty());

    printerFails_ = false;
    std::ofstream(Path("EMPTY.BMP")).flush();  // there, but no picture in it
    Form("Ticket12", {L('H', "SAYR1", 10, 10, "WDATA->TICKET"),
                      L('H', "IMAGE", 10, 20, Box(50, 100, "empty.bmp"))});
    EXPECT_FALSE(Print("Ticket12"));
    EXPECT_TRUE(prompt_.said("Ticket12.txt บรรทัด 2")) << prompt_.messages().back().text;
    EXPECT_TRUE(prompt_.said("เปิดแฟ้มรูปภาพไม่ได้ empty.bmp"));
    EXPECT_TRUE(device_.canvas.aborted);
    EXPECT_FALSE(device_.canvas.finished);
    EXPECT_EQ(Prints(), 0);
}

// While another handle holds the work table P_CLERK.DBF exclusively, the print waits at least 10
// clock steps, then gives up. Once it is closed, the same print succeeds.
TEST_F(TicketPrintTest, WorkTableHeldByAnotherStationOfTheSameUserIsNotReady) {
    const std::string path = Path("P_CLERK.DBF");
    dbf::DbfTable::create(path, {{"CODE", 'C', 200, 0}});
    dbf::DbfTable other;
    ASSERT_EQ(other.open(path, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
    EXPECT_FALSE(Print("Ticket12"));
    EXPECT_TRUE(prompt_.said("แฟ้มการพิมพ์ไม่พร้อม"));
    EXPECT_GE(clock_.elapsed(), 10);
    EXPECT_EQ(Prints(), 0);
    other.close();
    EXPECT_TRUE(Print("Ticket12"));
}

}  // namespace
}  // namespace wb::documents::testing
