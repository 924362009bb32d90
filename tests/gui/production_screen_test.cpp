// The production screen offscreen, on a demo installation made by wbctl init: opened from
// the menu, a document and a line typed in as an operator would, the stock it moves, and the
// rights that keep Enter from opening a line.
#include "entries/production_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>

#include "base/date.h"
#include "base/registry.h"
#include "codes/code_browser_screen.h"
#include "demo_install_fixture.h"
#include "entries/production_texts.h"
#include "gui_support.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "ui/browse.h"
#include "ui/entry_field.h"
#include "users/rights.h"
#include "weighing/doc_values.h"

namespace wb::entries {
namespace {

namespace fs = std::filesystem;
using wb::guitest::press;
using wb::guitest::typeText;
using wb::guitest::whenModal;

// User dialogs that show nothing, so the screens never wait on them.
class NoDialogs : public users::UserDialogs {
  public:
    void legend() override {}
    void notice(const std::string&) override {}
};

class ProductionScreenTest : public wb::guitest::DemoInstallTest {
  protected:
    ProductionScreenTest() : DemoInstallTest("prod") {}
    // Waits until the dialog really is the active window, since key presses are delivered to it.
    static void Activate(QWidget* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }));
    }
    // Returns null when the control is missing or is not a push button.
    static QPushButton* Button(ui::Dialog& d, const char* name) {
        return qobject_cast<QPushButton*>(d.control(name));
    }
    static ui::EntryField* Field(ui::Dialog& d, const char* name) {
        return qobject_cast<ui::EntryField*>(d.control(name));
    }
    // Trimmed label text, or an empty string when the control is not a QLabel.
    static QString Label(ui::Dialog& d, const char* name) {
        auto* l = qobject_cast<QLabel*>(d.control(name));
        return l ? l->text().trimmed() : QString();
    }
    // Types into a field as a person does: focus, the characters, Tab to leave it.
    static void Type(ui::Dialog& d, const char* name, const std::string& utf8) {
        ui::EntryField* f = Field(d, name);
        ASSERT_NE(f, nullptr) << name;
        f->setFocus();
        // Selecting everything first makes the typed text replace what the field already holds.
        f->selectAll();
        typeText(f, utf8);
    }
    // Scans STOCK.DBF for the product and warehouse, with trailing padding trimmed. It returns 0
    // when no record matches.
    double Stock(const std::string& product, const std::string& whouse) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open((dir_ / "DATA" / "STOCK.DBF").string(), dbf::OpenMode::Shared),
                  dbf::OpenStatus::Ok);
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            if (weighing::trimRight(t.get(t.fieldIndex("CODE")).str()) == product &&
                weighing::trimRight(t.get(t.fieldIndex("WHOUSE")).str()) == whouse)
                return t.get(t.fieldIndex("BALANCE")).num();
        }
        return 0;
    }

    wb::testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    // access_ is built from prompt_ and clock_, which are declared above it; screens_ in turn
    // needs access_ and dialogs_.
    TableAccess access_{Workspace::global(), prompt_, clock_};
    NoDialogs dialogs_;
    codes::CodeScreens screens_{access_, prompt_, dialogs_};
};

TEST_F(ProductionScreenTest, FromTheMenuADocumentAndALineTypedInMoveTheStock) {
    clock_.setWallTime({date::fromYmd(2026, 12, 13), 9 * 360000});
    shell::MainWindowScreen w(prompt_);
    registerProductionScreen(w.form(), screens_);
    ASSERT_TRUE(wb::guitest::showActive(&w));
    bool shown = false;
    // Registered before the menu action below, because the screen opens as a modal dialog and
    // trigger() blocks until it closes.
    whenModal<ui::Dialog>([&](ui::Dialog* d) {
        Activate(d);
        shown = true;
        EXPECT_EQ(d->windowTitle().toStdString(), production::kTitle);
        EXPECT_FALSE(Button(*d, "OBTN_06")->isEnabled());  // nothing to edit yet
        Button(*d, "OBTN_05")->click();
        EXPECT_FALSE(Button(*d, "OBTN_12")->isEnabled());
        Type(*d, "OREMARK1", "สีข้าวกะเช้า");
        Button(*d, "OBTN_09")->click();
        EXPECT_EQ(Label(*d, "ORECP"), "Rec.:1/1");
        EXPECT_EQ(Label(*d, "OSTAT").toStdString(), production::kStatNormal);

        // The add dialog: one line of 2 sacks of 100 kg, then the next line is cancelled.
        whenModal<ui::Dialog>([&](ui::Dialog* line) {
            Activate(line);
            EXPECT_EQ(line->windowTitle().toStdString(), production::kLineAddTitle);
            Type(*line, "odCode", "p01");
            Type(*line, "odWHouse", "W01");
            EXPECT_FALSE(Label(*line, "odName").isEmpty());  // the product's name
            Type(*line, "odUnit", "SACK");
            Type(*line, "odQty", "2");
            whenModal<ui::Dialog>([&](ui::Dialog* next) {
                Activate(next);
                press(next, Qt::Key_Escape);
            });
            Button(*line, "OBTN_SAVE")->click();
        });
        Button(*d, "OLINEADD")->click();
        auto* list = qobject_cast<ui::Browse*>(d->control("OLIST"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->model()->rowCount(), 1);
        // The code typed as "p01" is stored as "P01", and column 4 holds the quantity with three
        // decimals.
        EXPECT_EQ(list->model()->data(list->model()->index(0, 0)).toString().trimmed(), "P01");
        EXPECT_EQ(list->model()->data(list->model()->index(0, 4)).toString().trimmed(), "2.000");
        Button(*d, "OBTN_12")->click();
    });
    // Menu entry 2.5 opens the production screen and runs the callback above.
    w.menuAction("2.5")->trigger();
    EXPECT_TRUE(shown);
    w.setFinishAnswer([] { return true; });
    // Two sacks of 100 kg put 200 into stock for P01 in W01.
    EXPECT_EQ(Stock("P01", "W01"), 200);
    EXPECT_EQ(Workspace::global().areaNumber("DETAIL"), 0);  // tables closed with the screen
    EXPECT_TRUE(prompt_.messages().empty()) << prompt_.messages()[0].text;
}

// First, a level 6 session stores a document with one line of 5 KG; then levels 3 and 4 press
// Return on that line.
TEST_F(ProductionScreenTest, EnterOnALineEditsItFromLevelFourOnly) {
    clock_.setWallTime({date::fromYmd(2026, 12, 13), 9 * 360000});
    {
        ProductionScreen s(screens_);
        ASSERT_TRUE(s.open(6));
        s.form().skedit(true);
        // The remark is set in the registry before sksave writes the document.
        Registry::global().set("CREMARK1", Value::text("A"));
        ASSERT_TRUE(s.form().sksave());
        int calls = 0;
        s.setLineDriver([&](ui::Dialog& line) {
            if (calls++ > 0) return;  // the second add is cancelled
            Type(line, "odCode", "P01");
            Type(line, "odWHouse", "W01");
            Type(line, "odUnit", "KG");
            Type(line, "odQty", "5");
            Button(line, "OBTN_SAVE")->click();
        });
        s.form().lineEdit(true);
        // Five KG of P01 is now in W01, which is the baseline for the loop.
        ASSERT_EQ(Stock("P01", "W01"), 5);
    }
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        ProductionScreen s(screens_);
        ASSERT_TRUE(s.open(level));
        s.show();
        Activate(&s.dialog());
        int opened = 0;
        s.setLineDriver([&](ui::Dialog& line) {
            ++opened;
            // A quantity of 7 replaces the 5, so stock becomes 7, not 12, when the edit is
            // allowed.
            Type(line, "odQty", "7");
            Button(line, "OBTN_SAVE")->click();
        });
        QWidget* list = s.dialog().control("OLIST");
        list->setFocus();
        press(list, Qt::Key_Return);
        // Return on the list opens the line only at level 4; at level 3 nothing opens and stock
        // stays 5.
        EXPECT_EQ(opened, level >= 4 ? 1 : 0);
        EXPECT_EQ(Stock("P01", "W01"), level >= 4 ? 7 : 5);
        // Closes the dialog before the next level opens a new screen.
        s.dialog().end();
    }
}

}  // namespace
}  // namespace wb::entries
