// The code-table browser and editors offscreen, on the code tables of a demo installation
// made by wbctl init (five suppliers, five products, four units, employee ADMIN).
#include <QApplication>
#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/cp874.h"
#include "base/registry.h"
#include "codes/code_browser_screen.h"
#include "codes/code_editor.h"
#include "codes/code_pick.h"
#include "demo_install_fixture.h"
#include "gui_support.h"
#include "shell/code_tables_screen.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/fake_view.h"
#include "support/scripted_prompt.h"
#include "ui/browse.h"
#include "ui/entry_field.h"
#include "users/passuser_form.h"
#include "users/rights.h"

namespace wb::codes {
namespace {

namespace fs = std::filesystem;
using wb::guitest::press;
using wb::guitest::typeText;
using wb::guitest::whenModal;

// Answers the rights legend and every notice with nothing, so no extra window opens while a test
// drives an editor; CodeScreens gets it below as its user dialogs.
class RecordedDialogs : public users::UserDialogs {
  public:
    void legend() override {}
    void notice(const std::string&) override {}
};

// Each test runs on a fresh demo installation in a folder tagged "code". The members are built in
// declaration order, and that order matters: access_ needs prompt_ and clock_, and screens_ needs
// access_, prompt_ and dialogs_.
class CodeScreensTest : public wb::guitest::DemoInstallTest {
  protected:
    CodeScreensTest() : DemoInstallTest("code") {}
    // Rewrites one digit of the rights string and leaves the others as they are. rightsPosition
    // counts from 1, so a table at position p has its digit at index p - 1. For example, after the
    // fixture's SetLevel(6), SetTableLevel(7, 3) turns only that table's '6' into '3'.
    static void SetTableLevel(int tableNo, int level) {
        std::string r = Registry::global().get(users::kRightsValue).str();
        r[static_cast<size_t>(codeTable(tableNo)->rightsPosition - 1)] =
            static_cast<char>('0' + level);
        Registry::global().set(users::kRightsValue, Value::text(r));
    }

    // A dialog that has just shown, once it is the active window (focus needs it). The
    // window's own activation check also counts its parent's, so wait for the widget's.
    static void Activate(ui::Dialog* d) {
        d->activateWindow();
        // qWaitFor polls until the dialog is active or the wait times out. A timeout records a
        // failure, but the test goes on.
        EXPECT_TRUE(QTest::qWaitFor([d] { return d->isActiveWindow(); }));
    }
    // Button, Field and List give null when the name is missing or the control is of another type.
    // The employee test relies on this to tell whether a button exists.
    static QPushButton* Button(ui::Dialog& d, const char* name) {
        return qobject_cast<QPushButton*>(d.control(name));
    }
    static ui::EntryField* Field(ui::Dialog& d, const char* name) {
        return qobject_cast<ui::EntryField*>(d.control(name));
    }
    static ui::Browse* List(ui::Dialog& d) {
        return qobject_cast<ui::Browse*>(d.control("OBROWSE"));
    }
    // Gives an empty string when the control is missing or is not a label.
    static QString Text(ui::Dialog& d, const char* name) {
        auto* l = qobject_cast<QLabel*>(d.control(name));
        return l ? l->text() : QString();
    }
    // The code of the list's highlighted row.
    static std::string Highlighted(ui::Dialog& d) {
        ui::Browse* b = List(d);
        const int r = b->highlightedRow();
        // Row -1 means nothing is highlighted, so the result is empty rather than an out-of-range
        // model index.
        if (r < 0) return {};
        // Column 0 holds the code. It is trimmed because codes are stored padded with spaces.
        return b->model()->data(b->model()->index(r, 0)).toString().trimmed().toStdString();
    }
    // Runs `inside` with the browser of a menu command while it shows, then closes it.
    void FromMenu(const char* path, std::function<void(ui::Dialog&)> inside) {
        shell::MainWindowScreen w(prompt_);
        shell::registerCodeTableScreens(w.form(), screens_);
        EXPECT_TRUE(wb::guitest::showActive(&w));
        bool shown = false;
        // The handler must be registered before the trigger below, because the browser runs
        // modally inside trigger(). Control returns only after the handler calls d->end().
        whenModal<ui::Dialog>([&](ui::Dialog* d) {
            Activate(d);
            shown = true;
            inside(*d);
            d->end();
        });
        w.menuAction(path)->trigger();
        EXPECT_TRUE(shown);
        // Answers the main window's finish question with yes before w goes out of scope.
        w.setFinishAnswer([] { return true; });
    }
    // Records of a code table as `wbctl dump` prints them.
    int RecordsOf(const char* file) {
        // Runs wbctl dump on the table with its output redirected to dump.txt, then counts the
        // printed lines; the tests compare this count with record counts. A failing command gives
        // -1.
        const std::string out = dir_.string() + "/dump.txt";
        const std::string cmd =
            std::string(WBCTL_PATH) + " dump " + dir_.string() + "/CODES/" + file + " >" + out;
        if (std::system(cmd.c_str()) != 0) return -1;
        std::ifstream in(out);
        int n = 0;
        for (std::string line; std::getline(in, line);) ++n;
        return n;
    }

    wb::testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    TableAccess access_{Workspace::global(), prompt_, clock_};
    RecordedDialogs dialogs_;
    CodeScreens screens_{access_, prompt_, dialogs_};
};

// Typing "s000" is stored upper case as S000, which sorts before the demo's S001. The new record
// therefore lands on row 0 and the count goes from 5 to 6. When the browser closes, the FARMER
// area is closed, and the dump sees the sixth record on disk.
TEST_F(CodeScreensTest, MenuBrowserAddsASupplierThatSortsFirstAndClosesItsTables) {
    FromMenu("5.1", [&](ui::Dialog& d) {
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(codeTable(1)->caption.data()));
        EXPECT_EQ(Text(d, "OCOUNT"), "Record = 5");
        EXPECT_EQ(List(d)->model()->rowCount(), 5);
        EXPECT_EQ(Highlighted(d), "S001");
        for (const char* b : {"OBTN_ADD", "OBTN_EDIT", "OBTN_DEL"})
            EXPECT_TRUE(Button(d, b)->isEnabled()) << b;

        bool edited = false;
        whenModal<ui::Dialog>([&](ui::Dialog* e) {
            Activate(e);
            edited = true;
            EXPECT_EQ(e->windowTitle(), QString::fromUtf8("  เพิ่มข้อมูลรหัสผู้ขาย"));
            ui::EntryField* code = Field(*e, "OCODE");
            ASSERT_NE(code, nullptr);
            code->setFocus();
            typeText(code, std::string("s000"));
            // Moving the focus on leaves the previous field, so its value is taken before Save is
            // clicked.
            Field(*e, "ONAME")->setFocus();
            typeText(Field(*e, "ONAME"), std::string("นายใหม่ มาก่อน"));
            Field(*e, "OADDR1")->setFocus();
            Button(*e, "OBTN_SAVE")->click();
        });
        Button(d, "OBTN_ADD")->click();
        EXPECT_TRUE(edited);
        EXPECT_EQ(Text(d, "OCOUNT"), "Record = 6");
        EXPECT_EQ(Highlighted(d), "S000");
        EXPECT_EQ(List(d)->highlightedRow(), 0);
    });
    EXPECT_EQ(Workspace::global().areaNumber("FARMER"), 0);  // closed with the browser
    EXPECT_EQ(RecordsOf("FARMER.DBF"), 6);
    EXPECT_TRUE(prompt_.messages().empty());
}

// Each level enables one more button than the one below: level 2 enables none, 3 adds Add, 4 adds
// Edit, 5 adds Delete.
TEST_F(CodeScreensTest, ButtonsFollowTheLevelAndEnterEditsOnlyWhereEditingIsAllowed) {
    struct Case {
        int level;
        bool add, edit, del;
    } cases[] = {{2, false, false, false},
                 {3, true, false, false},
                 {4, true, true, false},
                 {5, true, true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        SetTableLevel(7, c.level);
        int editors = 0;
        FromMenu("5.7", [&](ui::Dialog& d) {
            EXPECT_EQ(Button(d, "OBTN_ADD")->isEnabled(), c.add);
            EXPECT_EQ(Button(d, "OBTN_EDIT")->isEnabled(), c.edit);
            EXPECT_EQ(Button(d, "OBTN_DEL")->isEnabled(), c.del);
            // Any editor that opens is counted and cancelled.
            QTimer watch;
            // A zero-interval timer fires on each pass of the event loop. It catches any modal
            // dialog other than the browser itself, counts it as an editor and ends it. qWait(20)
            // gives the timer time to run.
            QObject::connect(&watch, &QTimer::timeout, [&] {
                auto* e = qobject_cast<ui::Dialog*>(QApplication::activeModalWidget());
                if (e && e != &d) {
                    ++editors;
                    e->end();
                }
            });
            watch.start(0);
            List(d)->setFocus();
            press(List(d), Qt::Key_Return);
            QTest::qWait(20);
        });
        // Enter on the list opens an editor only where Edit is enabled, that is, at levels 4 and
        // 5.
        EXPECT_EQ(editors, c.edit ? 1 : 0);
    }
}

// "ZZ" is not a known code, so the browser starts on the first record with an empty code text.
// Typing "s00" and pressing Enter picks the first code beginning with S00, which is S001, even
// though S005 is highlighted. The target comes back as "S001 " padded, and the caller's OFARMER
// control is refreshed.
TEST_F(CodeScreensTest, EnterInTheCodeTextPicksTheFirstCodeBeginningWithIt) {
    wb::testing::FakeView caller;
    std::string target = "ZZ";
    whenModal<ui::Dialog>([&](ui::Dialog* d) {
        Activate(d);
        ui::EntryField* code = Field(*d, "OGET1");
        ASSERT_NE(code, nullptr);
        // An unknown code: the first record, an empty code text.
        EXPECT_EQ(code->bytes().find_first_not_of(' '), std::string::npos);
        EXPECT_EQ(Highlighted(*d), "S001");
        Button(*d, "OBTN_BOTTOM")->click();
        EXPECT_EQ(Highlighted(*d), "S005");
        code->setFocus();
        typeText(code, std::string("s00"));
        press(code, Qt::Key_Return);
    });
    // Built after the modal handler is registered, since pick() runs the browser modally on code
    // table 1.
    const CodePicker picker{access_, prompt_, caller, browserDialog(screens_)};
    EXPECT_TRUE(picker.pick(1, target, "OFARMER", ""));
    EXPECT_EQ(target.substr(0, 5), "S001 ");
    EXPECT_EQ(caller.refreshed.back(), "OFARMER");
}

TEST_F(CodeScreensTest, TheSearchButtonAfterTypingSearchesOnce) {
    FromMenu("5.1", [&](ui::Dialog& d) {
        Activate(&d);
        ui::EntryField* text = Field(d, "OGET2");
        text->setFocus();
        typeText(text, std::string("มาลี"));  // only S002's name
        // Clicking Find searches once for the typed text and finds only S002.
        QTest::mouseClick(Button(d, "OBTN_FIND"), Qt::LeftButton);
        EXPECT_EQ(Highlighted(d), "S002");
        EXPECT_TRUE(prompt_.messages().empty());
        text->setFocus();
        // Leaving the field searches again, onward from S002. Nothing further matches, so the "not
        // found" message appears and the highlight stays on S002.
        List(d)->setFocus();  // leaving it for elsewhere searches on from S002: no more
        EXPECT_TRUE(prompt_.said(kDataNotFound));
        EXPECT_EQ(Highlighted(d), "S002");
    });
}

// Fault: with a text found nowhere in the search field, a click on a button showed "not
// found" on the way out of the field and the click itself was lost. A click runs what was
// clicked; Tab still searches on leaving.
TEST_F(CodeScreensTest, AClickLeavingAMissingSearchTextRunsWhatWasClicked) {
    FromMenu("5.1", [&](ui::Dialog& d) {
        ui::EntryField* text = Field(d, "OGET2");
        text->setFocus();
        typeText(text, std::string("QQQ"));
        QTest::mouseClick(Button(d, "OBTN_BOTTOM"), Qt::LeftButton);
        EXPECT_EQ(Highlighted(d), "S005");
        text->setFocus();
        // Answers yes to the delete question the Delete click raises.
        prompt_.answer(true);  // delete S005?
        QTest::mouseClick(Button(d, "OBTN_DEL"), Qt::LeftButton);
        // Row 4 is S005, the fifth of the demo's suppliers in code order.
        const QVariant colour =
            List(d)->model()->data(List(d)->model()->index(4, 0), Qt::ForegroundRole);
        EXPECT_EQ(colour.value<QColor>(), QColor(255, 0, 0)) << "S005 marked deleted";
        text->setFocus();
        // Clicking another field takes the focus straight there, with no search on the way out.
        QTest::mouseClick(Field(d, "OGET1"), Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), Field(d, "OGET1"));
        EXPECT_FALSE(prompt_.said(kDataNotFound));

        text->setFocus();
        // Tab out of the same text still searches, and says "not found".
        press(text, Qt::Key_Tab);
        EXPECT_TRUE(prompt_.said(kDataNotFound));
    });
}

TEST_F(CodeScreensTest, ADuplicateCodeKeepsTheFocusAndDeletedRowsAreRed) {
    FromMenu("5.1", [&](ui::Dialog& d) {
        // S003 marked for deletion shows red; Enter on it says so and opens nothing.
        ui::Browse* list = List(d);
        list->setFocus();
        // Two steps down from S001 reach S003 on row 2.
        press(list, Qt::Key_Down);
        press(list, Qt::Key_Down);
        ASSERT_EQ(Highlighted(d), "S003");
        prompt_.answer(true);
        Button(d, "OBTN_DEL")->click();
        const QVariant colour = list->model()->data(list->model()->index(2, 0), Qt::ForegroundRole);
        EXPECT_EQ(colour.value<QColor>(), QColor(255, 0, 0));
        list->setFocus();
        press(list, Qt::Key_Return);
        // Enter on a row marked deleted only reports it; no editor is registered for this case,
        // and none opens.
        EXPECT_TRUE(prompt_.said(kMarkedDeleted));

        press(list, Qt::Key_Up);
        ASSERT_EQ(Highlighted(d), "S002");
        bool edited = false;
        whenModal<ui::Dialog>([&](ui::Dialog* e) {
            Activate(e);
            edited = true;
            EXPECT_EQ(e->windowTitle(), QString::fromUtf8("  แก้ไขข้อมูลรหัสผู้ขายเดิม"));
            ui::EntryField* code = Field(*e, "OCODE");
            code->setFocus();
            // End then Backspace drop the final "2" of S002, and typing "1" makes S001, a code
            // another record already holds.
            press(code, Qt::Key_End);
            press(code, Qt::Key_Backspace);
            typeText(code, std::string("1"));
            ui::EntryField* name = Field(*e, "ONAME");
            name->setFocus();  // refused: the warning, and the focus stays
            EXPECT_EQ(QApplication::focusWidget(), code);
            EXPECT_TRUE(prompt_.said(kDuplicateCode));
            // Back to S002, the record's own code, which is not counted as a duplicate.
            press(code, Qt::Key_Backspace);
            typeText(code, std::string("2"));
            name->setFocus();  // its own code again
            EXPECT_EQ(QApplication::focusWidget(), name);
            Button(*e, "OBTN_CANCEL")->click();
        });
        Button(d, "OBTN_EDIT")->click();
        EXPECT_TRUE(edited);
        // Cancelling the edit leaves the list on the record it started from.
        EXPECT_EQ(Highlighted(d), "S002");
    });
}

TEST_F(CodeScreensTest, AProductsEmptyUnitOpensAUnitBrowserThatCannotChangeUnits) {
    FromMenu("5.3", [&](ui::Dialog& d) {
        bool edited = false;
        whenModal<ui::Dialog>([&](ui::Dialog* e) {
            Activate(e);
            edited = true;
            ui::EntryField* unit = Field(*e, "OUNIT1");
            ASSERT_NE(unit, nullptr);
            ui::EntryField* code = Field(*e, "OCODE");
            code->setFocus();
            // Typed lower case, stored upper case like the supplier code.
            typeText(code, std::string("p06"));
            Field(*e, "ONAME")->setFocus();
            typeText(Field(*e, "ONAME"), std::string("ถั่วเขียว"));
            unit->setFocus();
            bool nested = false;
            // Registered before the focus moves, because leaving the empty unit field opens the
            // unit browser modally inside setFocus().
            whenModal<ui::Dialog>([&](ui::Dialog* u) {
                nested = true;
                EXPECT_EQ(u->windowTitle(),
                          QString::fromUtf8(codeTable(kUnitTable)->caption.data()));
                for (const char* b : {"OBTN_ADD", "OBTN_EDIT", "OBTN_DEL"})
                    EXPECT_FALSE(Button(*u, b)->isEnabled()) << b;
                u->end();  // closed without choosing
            });
            ui::EntryField* price2 = Field(*e, "OPRICE2");
            price2->setFocus();  // empty: the unit browser, cancelled, keeps the focus
            EXPECT_TRUE(nested);
            // The editor takes the activation back from the closed browser.
            EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == unit; }));
            typeText(unit, std::string("ton"));
            // TON is one of the demo's four units, so leaving the field opens no browser. The
            // value is kept padded, as "TON ".
            price2->setFocus();  // an existing unit passes without a browser
            EXPECT_EQ(QApplication::focusWidget(), price2);
            EXPECT_EQ(e->values().get("CUNIT1").str().substr(0, 4), "TON ");
            Button(*e, "OBTN_CANCEL")->click();
        });
        Button(d, "OBTN_ADD")->click();
        EXPECT_TRUE(edited);
    });
    // Counts the records on disk after the add was cancelled.
    EXPECT_EQ(RecordsOf("PRODUCT.DBF"), 5);  // the demo's five; the cancelled add wrote none
}

TEST_F(CodeScreensTest, TheEmployeeEditorOffersPasswordAndRightsOnlyAtTheHighestLevel) {
    // Level 6 is checked first, then 5, on code table 4, the employee table opened from menu 5.4.
    for (int level : {6, 5}) {
        SCOPED_TRACE(level);
        SetTableLevel(4, level);
        FromMenu("5.4", [&](ui::Dialog& d) {
            whenModal<ui::Dialog>([&](ui::Dialog* e) {
                Activate(e);
                // The password and rights buttons are created only at level 6; at level 5 the
                // lookups give null.
                EXPECT_EQ(Button(*e, "OBTN_PASS") != nullptr, level == 6);
                EXPECT_EQ(Button(*e, "OBTN_RIGHTS") != nullptr, level == 6);
                if (level == 6) {
                    EXPECT_EQ(Button(*e, "OBTN_PASS")->text(),
                              QString::fromUtf8(CodeEditorForm::kPassword));
                    bool password = false;
                    whenModal<ui::Dialog>([&](ui::Dialog* p) {
                        Activate(p);
                        password = true;
                        // The password dialog is titled with the employee being edited: ADMIN, the
                        // demo's employee.
                        EXPECT_TRUE(p->windowTitle().startsWith("  ADMIN - "));
                        p->end();
                    });
                    Button(*e, "OBTN_PASS")->click();
                    EXPECT_TRUE(password);
                }
                e->end();
            });
            Button(d, "OBTN_EDIT")->click();
        });
    }
}

}  // namespace
}  // namespace wb::codes
