// The status screens, the audit-log list and the rebuild dialog offscreen, opened from the
// main window's menu on a demo installation made by wbctl init.
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "base/date.h"
#include "base/registry.h"
#include "demo_install_fixture.h"
#include "gui_support.h"
#include "maint/maint_screen.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "storage/clock.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/run_command.h"
#include "support/scripted_prompt.h"
#include "ui/browse.h"
#include "ui/entry_field.h"
#include "ui/print_preview.h"
#include "users/rights.h"
#include "users/user_dialogs.h"

namespace wb::maint {
namespace {

namespace fs = std::filesystem;
using wb::guitest::typeText;
using wb::guitest::whenModal;

class NoDialogs : public users::UserDialogs {
  public:
    void legend() override {}
    void notice(const std::string&) override {}
};

class MaintScreensTest : public wb::guitest::DemoInstallTest {
  protected:
    MaintScreensTest() : DemoInstallTest("maint") {}
    // Keys and focus reach a dialog only while it is the active window, so each answered modal is
    // activated first; the expectation fails if activation never happens.
    static void Activate(ui::Dialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }));
    }
    // Both lookups cast the named control with qobject_cast, which yields null for an unknown name
    // or another widget type, so a wrong name crashes at the caller's dereference.
    static QPushButton* Button(ui::Dialog& d, const char* name) {
        return qobject_cast<QPushButton*>(d.control(name));
    }
    static ui::EntryField* Field(ui::Dialog& d, const char* name) {
        return qobject_cast<ui::EntryField*>(d.control(name));
    }
    // Runs `inside` while the screen of a menu command shows, then closes it.
    void FromMenu(const char* path, std::function<void(ui::Dialog&)> inside) {
        // A fresh main window is built for each call and destroyed when this function returns, so
        // every menu command starts from the same state.
        shell::MainWindowScreen w(prompt_);
        // The maintenance screens are registered on the window's form so the menu paths below have
        // commands to run.
        registerMaintScreens(w.form(), screens_);
        EXPECT_TRUE(wb::guitest::showActive(&w));
        bool shown = false;
        // The answer must be queued before trigger, because trigger blocks in the screen's modal
        // loop and the polling timer only fires inside that loop.
        whenModal<ui::Dialog>([&](ui::Dialog* d) {
            Activate(d);
            shown = true;
            inside(*d);
            // Some actions, such as the rebuild's start button, close the screen themselves; end
            // is called only when it is still open, and that lets trigger return.
            if (d->isVisible()) d->end();
        });
        w.menuAction(path)->trigger();
        // shown stays false when no ui::Dialog appeared within whenModal's polls, which has then
        // also recorded its own failure.
        EXPECT_TRUE(shown);
        // The window's finish answer is fixed to true before w is destroyed at the end of this
        // scope.
        w.setFinishAnswer([] { return true; });
    }
    // Opens the table shared after the screen has closed; when opening fails the expectation
    // records it and the count is 0.
    uint32_t Records(const std::string& file) {
        dbf::DbfTable t;
        EXPECT_EQ(t.open((dir_ / file).string(), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        return t.isOpen() ? t.recordCount() : 0;
    }

    wb::testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    // Members are built in declaration order: access_ needs prompt_ and clock_, and screens_ needs
    // access_ and dialogs_, so this order must be kept.
    TableAccess access_{Workspace::global(), prompt_, clock_};
    NoDialogs dialogs_;
    codes::CodeScreens screens_{access_, prompt_, dialogs_};
};

TEST_F(MaintScreensTest, StockStatusAddedThroughItsEditorShowsInTheList) {
    FromMenu("3.1", [&](ui::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("  ตารางข้อมูลสถานะของสินค้า"));
        bool edited = false;
        // The editor's answer is queued before Add is clicked, since the click blocks in the
        // editor's own loop until Save ends it.
        whenModal<ui::Dialog>([&](ui::Dialog* e) {
            Activate(e);
            edited = true;
            EXPECT_EQ(e->windowTitle(), QString::fromUtf8("  เพิ่มข้อมูลสถานะของสินค้า"));
            Field(*e, "OCODE")->setFocus();
            typeText(Field(*e, "OCODE"), std::string("P01"));
            Field(*e, "OWHOUSE")->setFocus();
            typeText(Field(*e, "OWHOUSE"), std::string("W01"));
            Field(*e, "OBALANCE")->setFocus();
            typeText(Field(*e, "OBALANCE"), std::string("2500"));
            Button(*e, "OBTN_SAVE")->click();
        });
        Button(d, "OBTN_ADD")->click();
        EXPECT_TRUE(edited);
        auto* list = qobject_cast<ui::Browse*>(d.control("OBROWSE"));
        // An ASSERT here returns only from the lambda; FromMenu still ends the screen and the
        // checks after it still run.
        ASSERT_EQ(list->model()->rowCount(), 1);
        EXPECT_EQ(list->model()->data(list->model()->index(0, 1)).toString(),
                  QString::fromUtf8("ข้าวเปลือกหอมมะลิ"));
        // The balance 2500 is shown with a thousands separator as "2,500" and padded in its
        // column, hence trimmed.
        EXPECT_EQ(list->model()->data(list->model()->index(0, 3)).toString().trimmed(), "2,500");
    });
    EXPECT_EQ(Records("DATA/STOCK.DBF"), 1u);
    // Area number 0 means the STATUS work area is no longer open in the global workspace.
    EXPECT_EQ(Workspace::global().areaNumber("STATUS"), 0);  // closed with the screen
    EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(MaintScreensTest, EnterEditsOnlyAtALevelThatMayEdit) {
    {
        // The record is written with an exclusive open and committed; the index file is then
        // deleted, so the screen has to build it when it opens.
        dbf::DbfTable t;  // one supplier status (no index yet: the screen makes it)
        ASSERT_EQ(t.open((dir_ / "DATA" / "APACC.DBF").string(), dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        ASSERT_NE(t.append(), 0u);
        t.put(t.fieldIndex("CODE"), Value::text("S001"));
        t.write();
        t.commit();
    }
    fs::remove(dir_ / "DATA" / "APACC.NTX");
    // Add is enabled at both levels, Edit only at level 4, Delete at neither; Return on the list
    // must open an editor only where Edit is enabled.
    for (int level : {3, 4}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        int editors = 0;
        FromMenu("3.2", [&](ui::Dialog& d) {
            EXPECT_TRUE(Button(d, "OBTN_ADD")->isEnabled());
            EXPECT_EQ(Button(d, "OBTN_EDIT")->isEnabled(), level >= 4);
            EXPECT_FALSE(Button(d, "OBTN_DEL")->isEnabled());
            // This stack timer polls inside any nested loop, ends each modal dialog other than the
            // list screen and counts it; it stops when destroyed with the lambda.
            QTimer watch;
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* e = qobject_cast<ui::Dialog*>(QApplication::activeModalWidget());
                if (e && e != &d) {
                    ++editors;
                    e->end();
                }
            });
            watch.start(0);
            auto* list = qobject_cast<ui::Browse*>(d.control("OBROWSE"));
            list->setFocus();
            wb::guitest::press(list, Qt::Key_Return);
        });
        // At level 3, Return opens nothing, so the count stays 0; at level 4, exactly one editor
        // is ended.
        EXPECT_EQ(editors, level >= 4 ? 1 : 0);
    }
}

TEST_F(MaintScreensTest, AuditListKeepsItsButtonsForLevelSix) {
    for (int level : {5, 6}) {
        SCOPED_TRACE(level);
        SetLevel(level);
        FromMenu("4.2", [&](ui::Dialog& d) {
            EXPECT_EQ(d.windowTitle(), QString::fromUtf8("  บันทึกการแก้ไขข้อมูลการชั่ง"));
            for (const char* b : {"OBTN_TOP", "OBTN_BOTTOM", "OBTN_PRINT", "OBTN_SAVE", "OBTN_DEL"})
                EXPECT_EQ(Button(d, b)->isEnabled(), level == 6) << b;
            EXPECT_TRUE(Button(d, "OBTN_FIND")->isEnabled());
            EXPECT_TRUE(Button(d, "OBTN_EXIT")->isEnabled());
        });
    }
}

TEST_F(MaintScreensTest, AuditReportAsksItsRangeAndShowsThePreview) {
    {
        dbf::DbfTable t;
        ASSERT_EQ(t.open((dir_ / "DATA" / "AUDIT.DBF").string(), dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        ASSERT_NE(t.append(), 0u);
        // The record is dated today and the range dialog is accepted unchanged.
        t.put(t.fieldIndex("DATE"), Value::date(date::today()));
        t.put(t.fieldIndex("TICKET"), Value::text("TRK01-000123"));
        t.write();
        t.commit();
    }
    fs::remove(dir_ / "DATA" / "AUDIT.NTX");
    bool asked = false, previewed = false, saved = false;
    int pages = 0;
    FromMenu("4.2", [&](ui::Dialog& d) {
        // Each answer queues the next one before clicking, because OK blocks in the preview's loop
        // and Print blocks in the range dialog's loop.
        whenModal<ui::Dialog>([&](ui::Dialog* range) {
            asked = true;
            EXPECT_EQ(range->windowTitle(), QString::fromUtf8("  พิมพ์บันทึกการแก้ไข"));
            whenModal<ui::PrintPreview>([&](ui::PrintPreview* p) {
                previewed = true;
                pages = p->pageCount();
                saved = p->savePdf(QString::fromStdString((dir_ / "audit.pdf").string()));
                // Rejecting the preview ends its loop, so the click on OK returns.
                p->reject();
            });
            Button(*range, "OBTN_OK")->click();
        });
        Button(d, "OBTN_PRINT")->click();
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(previewed);
    EXPECT_EQ(pages, 1);
    ASSERT_TRUE(saved);
    const std::string text =
        wb::testing::RunCommand("pdftotext '" + (dir_ / "audit.pdf").string() + "' -").out;
    // The 12-character ticket is cut to its column width, so only its first 10 characters are
    // searched.
    EXPECT_NE(text.find("TRK01-0001"), std::string::npos) << text;  // cut to its column
}

TEST_F(MaintScreensTest, AuditExportGoesToTheChosenFile) {
    {
        dbf::DbfTable t;
        ASSERT_EQ(t.open((dir_ / "DATA" / "AUDIT.DBF").string(), dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        ASSERT_NE(t.append(), 0u);
        t.put(t.fieldIndex("DATE"), Value::date(date::today()));
        t.put(t.fieldIndex("TICKET"), Value::text("TRK01-000123"));
        t.write();
        t.commit();
    }
    fs::remove(dir_ / "DATA" / "AUDIT.NTX");
    const fs::path file = dir_ / "BACKUP" / "TRAIL.TXT";
    FromMenu("4.2", [&](ui::Dialog& d) {
        whenModal<ui::Dialog>([&](ui::Dialog* range) {
            // The file dialog's answer is queued inside the range dialog's answer, before OK opens
            // the save dialog.
            whenModal<QFileDialog>([&](QFileDialog* f) {
                EXPECT_EQ(f->windowTitle(), QString::fromUtf8("บันทึกเป็นแฟ้มข้อมูล ?"));
                f->selectFile(QString::fromStdString(file.string()));
                QMetaObject::invokeMethod(f, "accept");
            });
            Button(*range, "OBTN_OK")->click();
        });
        Button(d, "OBTN_SAVE")->click();
    });
    ASSERT_TRUE(fs::exists(file));
    EXPECT_GT(fs::file_size(file), 0u);
    // The scripted prompt must have been told the copy message after the file was written.
    EXPECT_TRUE(prompt_.said("ทำสำเนาบันทึกการแก้ไขแล้ว !"));
}

// Two indexes are deleted, one from CODES and one from DATA; starting the rebuild with its default
// ticks must recreate both without any alert.
TEST_F(MaintScreensTest, RebuildDialogRebuildsEveryTickedGroup) {
    fs::remove(dir_ / "CODES" / "UNIT.NTX");
    fs::remove(dir_ / "DATA" / "WDATA12.NTX");
    FromMenu("6.1", [&](ui::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8("  การบำรุงรักษาแฟ้มข้อมูล"));
        Button(d, "OBTN_START")->click();
        // The start button closes the dialog itself, so FromMenu does not end it again.
        EXPECT_FALSE(d.isVisible());
    });
    EXPECT_TRUE(fs::exists(dir_ / "CODES" / "UNIT.NTX"));
    EXPECT_TRUE(fs::exists(dir_ / "DATA" / "WDATA12.NTX"));
    EXPECT_EQ(prompt_.count(wb::testing::ScriptedPrompt::Kind::Alert), 0u);
}

}  // namespace
}  // namespace wb::maint
