// The report screen offscreen: the chooser finds a report typed in lower case, the selection
// dialog takes a range, and the report opens in the preview.
#include "reports/report_screen.h"

#include <QLabel>
#include <QPushButton>
#include <filesystem>
#include <fstream>

#include "base/cp874.h"
#include "base/registry.h"
#include "gui/gui_support.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "support/run_command.h"
#include "support/scripted_prompt.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/print_preview.h"

namespace wb::guitest {
namespace {

// pdftotext writes the extracted text to standard output ("-"), which RunCommand returns as `out`.
std::string pdfText(const std::string& pdf) {
    return wb::testing::RunCommand("pdftotext '" + pdf + "' -").out;
}

class ReportScreenTest : public ::testing::Test {
  protected:
    // Each test gets a fresh folder from mkdtemp; the three tables are created with their
    // catalogue field layouts before rows are added.
    void SetUp() override {
        char tmpl[] = "/tmp/wb_repgui_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        for (const char* t : {"REPLIST", "PRODUCT", "UNIT"})
            dbf::DbfTable::create(dir_ + "/" + t + ".DBF",
                                  catalogue::dbfFields(*catalogue::findTable(t)));
        Rows("REPLIST", {{"COD01", "SUPPLIERS"}, {"COD03", T("รายการรหัสสินค้า")}});
        Rows("PRODUCT", {{"P01", "RICE"}, {"P02", "BRAN"}, {"P03", "HUSK"}});
        std::ofstream def(dir_ + "/COD03.txt", std::ios::binary);
        // The definition reads PRODUCT and puts CODE on a detail line, which is what the preview
        // test looks for in the saved PDF; writing in binary keeps the CRLF line ends unchanged.
        def << "I,FILES PRODUCT\r\nI,FORMS 1\r\nI,INDEX CODE\r\nI,GROUP CODE\r\nI,BLOCK CODE\r\n"
               "D LF SAYR1   100 DETAIL->CODE\r\n";
        def.close();
        reg_.declare("CUSER", Value::text("CLERK"));
        // All three drive values point at the temp folder and end in a slash.
        for (const char* d : {"CDRV1", "CDRV2", "CDRV4"}) reg_.declare(d, Value::text(dir_ + "/"));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Opens the table exclusively, appends and writes one record per pair, and commits once at the
    // end.
    void Rows(const char* table, std::vector<std::pair<std::string, std::string>> rows) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(dir_ + "/" + table + ".DBF", dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        for (const auto& [code, name] : rows) {
            t.append();
            t.put(t.fieldIndex("CODE"), Value::text(code));
            t.put(t.fieldIndex("NAME"), Value::text(name));
            t.write();
        }
        t.commit();
    }
    // A missing button fails the test with its name, and only this helper returns, so the caller
    // carries on without the click.
    static void Click(ui::Dialog* d, const char* button) {
        auto* b = qobject_cast<QPushButton*>(d->control(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    std::string dir_;
    Registry reg_;
    wb::testing::ScriptedPrompt prompt_;
};

TEST_F(ReportScreenTest, ChooseSelectAndPreview) {
    Workspace ws(reg_);
    TableAccess access(ws, prompt_);
    bool previewed = false, inked = false, saved = false;
    int pages = 0;
    std::string chosenName, rangeFrom, status;
    // Each modal handler is registered before the click that opens the next dialog, because the
    // next dialog runs inside the event loop of the one before it.
    whenModal<ui::Dialog>([&](ui::Dialog* chooser) {
        QWidget* search = chooser->control("OSEARCH");
        ASSERT_NE(search, nullptr);
        search->setFocus();
        // The report is typed in lower case; the chooser still finds COD03.
        typeText(search, std::string("cod03"));
        whenModal<ui::Dialog>([&](ui::Dialog* selection) {
            chosenName = selection->windowTitle().toStdString();
            // The starting code is read before it is replaced, so the test can check that the
            // selection offered the first product.
            rangeFrom = reg_.get("CCODBEG").str();
            reg_.set("CCODBEG", Value::text("P02"));
            whenModal<ui::PrintPreview>([&](ui::PrintPreview* preview) {
                previewed = true;
                pages = preview->pageCount();
                status = preview->status().toStdString();
                // The page shown is drawn: black on the white paper.
                auto* page = preview->findChild<QLabel*>(QStringLiteral("page"));
                inked = page && !page->pixmap().isNull() &&
                        page->pixmap().toImage().convertToFormat(QImage::Format_Grayscale8) !=
                            QImage(page->pixmap().size(), QImage::Format_Grayscale8);
                const QString pdf = QString::fromStdString(dir_ + "/report.pdf");
                saved = preview->savePdf(pdf);
                // Rejecting the preview lets the selection and chooser loops unwind, so
                // reportScreen returns.
                preview->reject();
            });
            Click(selection, "OBTN_OK");
        });
        Click(chooser, "OBTN_FIND");
        Click(chooser, "OBTN_OK");
    });
    reports::reportScreen(access, prompt_);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(pages, 1);
    // Only the part before the first run of three spaces is compared.
    EXPECT_EQ(status.substr(0, status.find("   ")), "หน้า 1 / 1");
    EXPECT_TRUE(inked);
    // The saved file holds the products from P02 on, not P01.
    ASSERT_TRUE(saved);
    const std::string text = pdfText(dir_ + "/report.pdf");
    EXPECT_NE(text.find("P02"), std::string::npos) << text;
    EXPECT_NE(text.find("P03"), std::string::npos);
    EXPECT_EQ(text.find("P01"), std::string::npos);
    // Only the first three characters are compared, as the stored code may carry padding after it.
    EXPECT_EQ(rangeFrom.substr(0, 3), "P01");
    EXPECT_EQ(chosenName, "  ส่วนการจัดทำรายงาน");
    EXPECT_TRUE(prompt_.messages().empty()) << prompt_.messages().front().text;
    // No RepList work area is left once reportScreen returns.
    EXPECT_EQ(ws.area("RepList"), nullptr);  // every table closed
}

TEST_F(ReportScreenTest, ACodeNotInItsTableOpensThePicker) {
    Workspace ws(reg_);
    TableAccess access(ws, prompt_);
    int pickers = 0;
    std::string picked;
    whenModal<ui::Dialog>([&](ui::Dialog* chooser) {
        typeText(chooser->control("OSEARCH"), std::string("cod03"));
        whenModal<ui::Dialog>([&](ui::Dialog* selection) {
            // "ZZ" matches no product; refreshAll shows it in the entry, and leaving the entry
            // must open the picker.
            reg_.set("CCODBEG", Value::text("ZZ"));
            selection->refreshAll();
            auto* from = qobject_cast<ui::EntryField*>(selection->control("OCODBEG"));
            ASSERT_NE(from, nullptr);
            selection->leaveField(from);
            picked = reg_.get("CCODBEG").str();
            Click(selection, "OBTN_CANCEL");
        });
        Click(chooser, "OBTN_FIND");
        Click(chooser, "OBTN_OK");
    });
    // The fourth argument stands in for the code picker; it counts its calls and accepts a row.
    reports::reportScreen(access, prompt_, nullptr, [&](codes::CodeBrowser& b) {
        ++pickers;
        b.cgotop(1);  // the last product
        b.accept();
    });
    EXPECT_EQ(pickers, 1);
    // The code accepted in the picker is written back to CCODBEG.
    EXPECT_EQ(picked.substr(0, 3), "P03");
}

TEST_F(ReportScreenTest, CancellingTheChooserRunsNothing) {
    Workspace ws(reg_);
    TableAccess access(ws, prompt_);
    whenModal<ui::Dialog>([&](ui::Dialog* chooser) { Click(chooser, "OBTN_CANCEL"); });
    reports::reportScreen(access, prompt_);
    // The file would be named after the CUSER value CLERK; its absence shows no report ran.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/R_CLERK.DBF"));
    EXPECT_TRUE(prompt_.messages().empty());
}

}  // namespace
}  // namespace wb::guitest
