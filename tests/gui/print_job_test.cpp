// Printing from a screen on a station without a printer: the preview offered instead, paged
// through from the keyboard and saved as a real PDF (which counts as the print), closed or
// declined without output (which does not), a picture that does not load; and the choice of
// the document printer among the installed ones.
#include "ui/print_job.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPrinterInfo>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "documents/print_fixture.h"
#include "gui/gui_support.h"
#include "support/run_command.h"
#include "support/scripted_prompt.h"
#include "ui/print_preview.h"
#include "ui/printer_device.h"

namespace wb {
namespace {

using weighing::testing::Num;
using weighing::testing::Pad;
using weighing::testing::Text;

// Sets up a payment voucher and its form for printing through the no-printer path.
class PrintJobTest : public documents::testing::PrintTest {
  protected:
    void SetUp() override {
        PrintTest::SetUp();
        // Every test here relies on there being no printer, so a machine with one skips them.
        if (!QPrinterInfo::availablePrinterNames().isEmpty())
            GTEST_SKIP() << "a printer is installed on this machine";
        // A payment of 25 lines, ten to an A5 landscape page.
        OpenMoney(1);
        // The same padded key goes into WDATA and each DETAIL INDENT, which ties the 25 detail
        // lines to ticket 000042.
        const std::string key = Pad("K0000000000001", 15);
        Add("WDATA", {{"TICKET", Text("000042")}, {"INDENT", Text(key)}});
        // Amounts run from 1 to 25, so the footer total is 325, checked as "TOTAL 325.00".
        for (int i = 1; i <= 25; ++i)
            Add("DETAIL", {{"INDENT", Text(key)},
                           {"RECORD", Text(Pad("R" + std::to_string(100 + i), 15))},
                           {"AMOUNT", Num(i)}});
        // WDATA is selected and at its top record so the form's WDATA->TICKET reads 000042.
        ws_->select("WDATA");
        Wdata().top();
        // With 25 detail lines and ten to a page, the voucher takes three pages: 10, 10 and 5. The
        // S line numbers each page and the F line prints the PSUM total.
        Form("Money1", {L('H', "PSIZE", 1167, 823), L('H', "DTMAX", 10, 20),
                        L('H', "SAYR2", 20, 30, "\"VOUCHER \"+WDATA->TICKET"),
                        L('S', "SAYR1", 20, 30, "\"PAGE \"+LTRIM(STR(NPAGE))"),
                        L('D', "SAYR1", 100, 30, "\"LINE \"+LTRIM(STR(NI))"),
                        L('D', "SUM01", 0, 0, "DETAIL->AMOUNT"),
                        L('F', "SAYR1", 400, 30, "\"TOTAL \"+LTRIM(STR(PSUM[1],10,2))")});
        pdf_ = Path("voucher.pdf");
    }
    bool PrintVoucher() {
        return ui::printDocument(*access_, prompt_, "Money1", true, false, nullptr);
    }
    // Extracts the text of one page to stdout with pdftotext, for the content checks.
    std::string PdfText(int page) {
        const std::string p = std::to_string(page);
        return wb::testing::RunCommand("pdftotext -f " + p + " -l " + p + " '" + pdf_ + "' -").out;
    }

    std::string pdf_;
};

TEST_F(PrintJobTest, NoPrinterOffersThePreviewWherePagesTurnAndAPdfIsSaved) {
    // Yes to the question asked when no printer is found, so the preview opens.
    prompt_.answer(true);  // see the preview
    bool checked = false;
    // Registered before PrintVoucher because the preview is modal and the call returns only after
    // the callback closes it.
    guitest::whenModal<ui::PrintPreview>([&](ui::PrintPreview* p) {
        EXPECT_EQ(p->pageCount(), 3);
        EXPECT_EQ(p->page(), 0);
        // Nowhere to print: only saving is offered.
        int printButtons = 0;
        // The print button is found by its label; exactly one must exist, and it must be disabled.
        for (QPushButton* b : p->findChildren<QPushButton*>()) {
            if (b->text() != QStringLiteral("&พิมพ์")) continue;
            ++printButtons;
            EXPECT_FALSE(b->isEnabled());
        }
        EXPECT_EQ(printButtons, 1);
        guitest::press(p, Qt::Key_PageDown);
        EXPECT_EQ(p->page(), 1);
        guitest::press(p, Qt::Key_End);
        EXPECT_EQ(p->page(), 2);
        guitest::press(p, Qt::Key_PageDown);  // no page after the last
        EXPECT_EQ(p->page(), 2);
        // The status line starts with the page position, here the last of three.
        EXPECT_EQ(p->status().left(10), QStringLiteral("หน้า 3 / 3"));
        guitest::press(p, Qt::Key_Home);
        EXPECT_EQ(p->page(), 0);
        const double zoom = p->zoom();
        guitest::press(p, Qt::Key_Plus);
        EXPECT_GT(p->zoom(), zoom);
        // The page on screen is the A5 landscape paper of the form, with its print on it.
        const QLabel* page = p->findChild<QLabel*>(QStringLiteral("page"));
        ASSERT_NE(page, nullptr);
        QImage shown = page->pixmap().toImage();
        // A landscape A5 sheet is 210 by 148 mm, a ratio of about 1.419, checked to within 0.02.
        EXPECT_NEAR(static_cast<double>(shown.width()) / shown.height(), 210.0 / 148.0, 0.02);
        // Scans until one pixel darker than mid-grey is found, which shows that something was
        // drawn.
        bool ink = false;
        for (int y = 0; y < shown.height() && !ink; ++y)
            for (int x = 0; x < shown.width() && !ink; ++x) ink = qGray(shown.pixel(x, y)) < 128;
        EXPECT_TRUE(ink);
        EXPECT_TRUE(p->savePdf(QString::fromStdString(pdf_)));
        checked = true;
        // The preview is closed with reject after saving, yet PrintVoucher below still reports
        // success.
        p->reject();
    });
    EXPECT_TRUE(PrintVoucher());
    EXPECT_TRUE(checked);
    EXPECT_TRUE(prompt_.said("ไม่มีเครื่องพิมพ์"));
    EXPECT_EQ(Prints(), 1);  // saved from the preview: the voucher came out

    // pdfinfo shows three pages of 595 x 420 points, the A5 landscape size.
    const std::string info = wb::testing::RunCommand("pdfinfo '" + pdf_ + "'").out;
    EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
    EXPECT_NE(info.find("595 x 420"), std::string::npos) << info;
    EXPECT_NE(PdfText(1).find("VOUCHER 000042"), std::string::npos) << PdfText(1);
    EXPECT_NE(PdfText(2).find("LINE 20"), std::string::npos) << PdfText(2);
    EXPECT_NE(PdfText(3).find("PAGE 3"), std::string::npos) << PdfText(3);
    EXPECT_NE(PdfText(3).find("TOTAL 325.00"), std::string::npos) << PdfText(3);
}

TEST_F(PrintJobTest, APreviewClosedWithoutOutputOrDeclinedCountsNothing) {
    prompt_.answer(true);
    guitest::whenModal<ui::PrintPreview>(
        [](ui::PrintPreview* p) { guitest::press(p, Qt::Key_Escape); });
    EXPECT_FALSE(PrintVoucher());
    EXPECT_EQ(Prints(), 0);

    // The preview question is answered No, so nothing opens at all.
    prompt_.answer(false);  // no preview either
    EXPECT_FALSE(PrintVoucher());
    EXPECT_EQ(Prints(), 0);
    // Each PrintVoucher call asked one yes/no question, two in total.
    EXPECT_EQ(prompt_.count(wb::testing::ScriptedPrompt::Kind::YesNo), 2u);
}

TEST_F(PrintJobTest, APictureThatDoesNotLoadIsToldAndNoPreviewOpens) {
    // LOGO.BMP holds plain text, so the picture named by the form fails to load.
    std::ofstream(Path("LOGO.BMP")) << "this is not a picture";
    Form("Money1", {L('H', "SAYR1", 20, 30, "WDATA->TICKET"),
                    L('H', "IMAGE", 10, 20, Box(50, 100, "logo.bmp"))});
    prompt_.answer(true);
    EXPECT_FALSE(PrintVoucher());  // a preview would wait here for a person
    EXPECT_TRUE(prompt_.said("เปิดแฟ้มรูปภาพไม่ได้ logo.bmp")) << prompt_.messages().back().text;
    // The IMAGE entry is the form's second line, which is what the message points to.
    EXPECT_TRUE(prompt_.said("Money1.txt บรรทัด 2"));
    EXPECT_EQ(Prints(), 0);
}

// Builds the preview directly from a recorded two-page document, with one line on page 2, and a
// printer name that is not installed.
TEST(PrintPreviewTest, APrinterGoneOrAFolderNotWritableIsToldAndThePreviewStaysOpen) {
    ui::RecordedDocument doc;
    doc.pages.resize(2);
    doc.pages[1].ops.push_back({ui::RecordedOp::Kind::Line, 10, 10, 10, 300, {}, {}, {3}});
    wb::testing::ScriptedPrompt prompt;
    ui::PrintPreview preview(std::move(doc), "t", QStringLiteral("Ticket"), prompt);
    preview.show();
    EXPECT_FALSE(preview.printDocument());  // no printer "Ticket" here (any more)
    EXPECT_TRUE(prompt.said("พิมพ์ไม่สำเร็จ: เครื่องพิมพ์ Ticket"));
    // A path in a missing folder makes saving fail; a message naming PDF is expected.
    EXPECT_FALSE(preview.savePdf(QStringLiteral("/nonexistent-folder/x.pdf")));
    EXPECT_TRUE(prompt.said("PDF"));
    // After both failures the preview is still open and records no outcome.
    EXPECT_TRUE(preview.isVisible());
    EXPECT_EQ(preview.outcome(), ui::PrintPreview::Outcome::Nothing);
}

// Order checked: an installed name containing Ticket, in any case; then the chosen printer if it
// is still installed; then the default; otherwise empty, leaving the choice to the person.
TEST(DocumentPrinterTest, TicketByNameThenTheChosenThenTheDefault) {
    struct Case {
        const char* name;
        QStringList installed;
        QString defaultName, chosen, want;
    };
    const Case cases[] = {
        {"named Ticket, any case", {"Laser", "TICKET", "EpsonTicket"}, "Laser", "Laser", "TICKET"},
        {"a name holding Ticket",
         {"Laser", "Epson-Ticket-LQ"},
         "Laser",
         "Laser",
         "Epson-Ticket-LQ"},
        {"the one chosen in printer setup", {"Laser", "Dot"}, "Laser", "Dot", "Dot"},
        {"a chosen printer that is gone", {"Laser", "Dot"}, "Laser", "Old", "Laser"},
        {"the default", {"Laser", "Dot"}, "Dot", "", "Dot"},
        {"no default: the person chooses", {"Laser", "Dot"}, "", "", ""},
        {"none installed", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::documentPrinter(c.installed, c.defaultName, c.chosen), c.want);
    }
}

// In the first case "report" wins over "HP-Report", although that one comes first in the list. The
// default and chosen "Ticket" are passed over.
TEST(ReportPrinterTest, ReportByNameThenTheChosenThenTheDefaultNeverTheTicketPrinter) {
    struct Case {
        const char* name;
        QStringList installed;
        QString defaultName, chosen, want;
    };
    const Case cases[] = {
        {"named Report, any case", {"Ticket", "HP-Report", "report"}, "Ticket", "Ticket", "report"},
        {"a name holding Report", {"Ticket", "Laser", "HP-Report-A4"}, "", "Laser", "HP-Report-A4"},
        {"the chosen one, not Ticket", {"Ticket", "Laser", "Dot"}, "Laser", "Dot", "Dot"},
        {"the default", {"Ticket", "Laser"}, "Laser", "", "Laser"},
        {"no default: the person chooses", {"Ticket", "Laser"}, "", "", ""},
        {"none installed", {}, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui::reportPrinter(c.installed, c.defaultName, c.chosen), c.want);
    }
}

}  // namespace
}  // namespace wb
