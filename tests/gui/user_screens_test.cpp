// The password change and the rights editor offscreen, on the employee table of a new
// installation made by wbctl init (employee ADMIN, password 1234, full rights).
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/registry.h"
#include "gui_support.h"
#include "shell/settings.h"
#include "storage/catalogue.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "ui/entry_field.h"
#include "users/passuser_screen.h"
#include "users/rights.h"
#include "users/trustee_screen.h"
#include "users/userchk.h"

namespace wb::users {
namespace {

namespace fs = std::filesystem;
using wb::guitest::typeText;
using Outcome = PassUserForm::Outcome;

// Counts each call to legend and drops notices, so a test can tell by the count when the rights
// editor refused an entry.
class RecordedDialogs : public UserDialogs {
  public:
    void legend() override { ++legends; }
    void notice(const std::string&) override {}
    int legends = 0;
};

// Each test gets a new installation in a temporary directory named after the process id, with its
// settings loaded into the global registry; TearDown closes the tables before deleting the
// directory.
class UserScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb_user_gui_" + std::to_string(::getpid()));
        // Starts from an empty directory, whatever an earlier run with the same process id left
        // behind.
        fs::remove_all(dir_);
        const std::string cmd = std::string(WBCTL_PATH) + " init " + dir_.string() +
                                " --admin Admin --password 1234 --demo >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Registry::global().clear();
        ASSERT_TRUE(shell::loadSettings(Registry::global(), (dir_ / "RIGEL.INI").string()));
        Registry::global().set("CSYSSOUND", Value::text("N"));
        declareUserValues();
    }
    void TearDown() override {
        Workspace::global().closeAll();
        Registry::global().clear();
        fs::remove_all(dir_);
    }
    // The employee editor's state: the employee table selected, standing on ADMIN.
    void StandOnAdmin() {
        const std::string path = Registry::global().get("CDRV1").str();
        ASSERT_TRUE(access_.open(path, "Employee", "code", false, "Employee", "Employee"));
        std::string key = "ADMIN";
        key.resize(catalogue::kUserCodeLength, ' ');
        ASSERT_TRUE(Workspace::global().current()->seek(Value::text(key)));
    }
    // Closes every table first, so userchk opens the employee table afresh and reads what the
    // screen wrote, not what the screen left open.
    bool LogsIn(const std::string& password) {
        Workspace::global().closeAll();
        return userchk(access_, "ADMIN", password);
    }
    static ui::EntryField* Field(ui::Dialog& d, const std::string& name) {
        return qobject_cast<ui::EntryField*>(d.control(name));
    }
    static QPushButton* Button(ui::Dialog& d, const char* name) {
        return qobject_cast<QPushButton*>(d.control(name));
    }

    fs::path dir_;
    wb::testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    // Declared after prompt_ and clock_ because members are built in declaration order and this
    // one takes both of them.
    TableAccess access_{Workspace::global(), prompt_, clock_};
};

TEST_F(UserScreens, PasswordChangeReachesTheEmployeeTable) {
    StandOnAdmin();
    PassUserScreen screen(access_, prompt_);
    screen.open();
    ui::Dialog& d = screen.dialog();
    ASSERT_TRUE(wb::guitest::showActive(&d));
    EXPECT_TRUE(d.windowTitle().startsWith("  ADMIN - "));
    std::vector<ui::EntryField*> entries;
    // The three entries in the order the cases below type them: the old password, the new one and
    // its repeat.
    for (const char* c : PassUserForm::kControls) entries.push_back(Field(d, c));
    for (ui::EntryField* e : entries) {
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->echoMode(), QLineEdit::Password);
        EXPECT_EQ(e->bytes().find_first_not_of(' '), std::string::npos);  // starts blank
    }
    // A blank entry cannot be left, nor is it an answer.
    entries[0]->setFocus();
    typeText(entries[0], std::string("1234"));
    entries[1]->setFocus();
    typeText(entries[1], std::string("new9"));
    entries[2]->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), entries[2]);
    Button(d, "OOK")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(screen.outcome(), Outcome::Open);
    EXPECT_TRUE(prompt_.messages().empty());

    typeText(entries[2], std::string("new9"));
    Button(d, "OOK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(screen.outcome(), Outcome::Changed);
    EXPECT_TRUE(prompt_.said("การเปลี่ยนรหัสใหม่เรียบร้อย"));
    // The new password was typed as "new9" but logs in as "NEW9", and the old one no longer works,
    // so the change reached the employee table.
    EXPECT_TRUE(LogsIn("NEW9"));
    EXPECT_FALSE(LogsIn("1234"));
}

TEST_F(UserScreens, PasswordRefusalsAndCancelWriteNothing) {
    struct Case {
        const char* name;
        const char* oldEntry;
        const char* repeat;
        Outcome outcome;
        const char* message;
    } cases[] = {
        {"old wrong", "9999", "ABCD", Outcome::OldWrong, "ระบุรหัสเดิมไม่ถูกต้อง"},
        {"repeat differs", "1234", "ABCE", Outcome::RepeatWrong, "การทวนรหัสใหม่ไม่ถูกต้อง"},
        {"cancelled", "1234", "ABCD", Outcome::Cancelled, nullptr},
    };
    // Each case clears the prompt and closes the tables, so a message or a position left by the
    // previous case cannot count here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt_.clear();
        Workspace::global().closeAll();
        StandOnAdmin();
        PassUserScreen screen(access_, prompt_);
        screen.open();
        ui::Dialog& d = screen.dialog();
        ASSERT_TRUE(wb::guitest::showActive(&d));
        const char* typed[] = {c.oldEntry, "ABCD", c.repeat};
        for (int i = 0; i < 3; ++i) {
            ui::EntryField* e = Field(d, PassUserForm::kControls[i]);
            e->setFocus();
            typeText(e, std::string(typed[i]));
        }
        // Cases with a message end with OK; the cancelled case has none and ends with Cancel.
        Button(d, c.message ? "OOK" : "OCANCEL")->click();
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(screen.outcome(), c.outcome);
        if (c.message)
            EXPECT_TRUE(prompt_.said(c.message));
        else
            EXPECT_TRUE(prompt_.messages().empty());
        // In every case the old password 1234 still logs in, so nothing was written.
        EXPECT_TRUE(LogsIn("1234"));
    }
}

TEST_F(UserScreens, RightsEditorShowsTheRightsAndSavesAnEdit) {
    // Logging in first puts ADMIN's stored rights into the registry before the editor opens.
    ASSERT_TRUE(LogsIn("1234"));
    StandOnAdmin();
    RecordedDialogs dialogs;
    TrusteeScreen screen(access_, dialogs);
    screen.open();
    ui::Dialog& d = screen.dialog();
    ASSERT_TRUE(wb::guitest::showActive(&d));
    EXPECT_TRUE(d.windowTitle().startsWith("  ADMIN : "));
    // Positions 1 to 33 all show level 6, and there is no 34th control.
    for (int k = 1; k <= 33; ++k) {
        SCOPED_TRACE(k);
        ui::EntryField* e = Field(d, TrusteeForm::control(k));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->bytes(), "6");
    }
    EXPECT_EQ(d.control("OTRUST_34"), nullptr);

    // 7 is no level: the legend, and the focus stays.
    ui::EntryField* second = Field(d, TrusteeForm::control(2));
    ui::EntryField* third = Field(d, TrusteeForm::control(3));
    second->setFocus();
    second->selectAll();
    typeText(second, std::string("7"));
    third->setFocus();
    EXPECT_EQ(dialogs.legends, 1);
    EXPECT_EQ(QApplication::focusWidget(), second);

    // After the refused 7, a 3 is accepted and the focus can move on to the third entry.
    second->selectAll();
    typeText(second, std::string("3"));
    third->setFocus();
    EXPECT_EQ(QApplication::focusWidget(), third);
    // Typed and never left: OK still takes it.
    third->selectAll();
    typeText(third, std::string("0"));
    Button(d, "OOK")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(screen.saved());
    EXPECT_EQ(dialogs.legends, 1);
    // Position 2 became 3 and position 3 became 0, while 1 and 4 kept 6, which gives "6306".
    const std::string rights = Registry::global().get(kRightsValue).str();
    ASSERT_GE(rights.size(), 33u);
    EXPECT_EQ(rights.substr(0, 4), "6306");
    // A fresh login reads the rights from the table again; getting the same string shows that the
    // edit was saved there.
    ASSERT_TRUE(LogsIn("1234"));
    EXPECT_EQ(Registry::global().get(kRightsValue).str(), rights);
}

TEST_F(UserScreens, RightsEditorRefusesAnInvalidEntryOnOkAndCancelKeepsTheRights) {
    ASSERT_TRUE(LogsIn("1234"));
    const std::string before = Registry::global().get(kRightsValue).str();
    StandOnAdmin();
    RecordedDialogs dialogs;
    TrusteeScreen screen(access_, dialogs);
    screen.open();
    ui::Dialog& d = screen.dialog();
    ASSERT_TRUE(wb::guitest::showActive(&d));
    // The 9 is typed into the last entry and never left, so only OK's own check can refuse it.
    ui::EntryField* last = Field(d, TrusteeForm::control(33));
    last->setFocus();
    last->selectAll();
    typeText(last, std::string("9"));
    Button(d, "OOK")->click();
    // The refusal keeps the dialog open, shows the legend once and puts the focus back on the
    // entry.
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(dialogs.legends, 1);
    EXPECT_EQ(QApplication::focusWidget(), last);
    Button(d, "OCANCEL")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(screen.saved());
    // After Cancel, a fresh login gives the same rights as before the editor opened.
    ASSERT_TRUE(LogsIn("1234"));
    EXPECT_EQ(Registry::global().get(kRightsValue).str(), before);
}

}  // namespace
}  // namespace wb::users
