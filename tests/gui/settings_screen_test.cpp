// The settings dialog and the font choice offscreen, on a settings file in a temp folder.
#include "shell/settings_screen.h"

#include <QFontDialog>
#include <QPushButton>
#include <QTabWidget>
#include <filesystem>
#include <string>
#include <vector>

#include "base/registry.h"
#include "gui_support.h"
#include "shell/main_window.h"
#include "shell/main_window_menu.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "support/scripted_prompt.h"
#include "ui/entry_field.h"
#include "ui/fonts.h"
#include "users/rights.h"

namespace wb::shell {
namespace {

namespace fs = std::filesystem;
using wb::guitest::typeText;

class SettingsScreen : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pid in the folder name keeps parallel runs apart; removing it first clears anything
        // a crashed run left.
        dir_ = fs::temp_directory_path() / ("wb_settings_gui_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        file_ = (dir_ / "RIGEL.INI").string();
        // Loading from a file that does not exist yet must succeed.
        ASSERT_TRUE(loadSettings(values_, file_));
        // VARFILE points at the temp file, so saving writes there and Reloaded reads it back.
        values_.set("VARFILE", Value::text(file_));
        values_.set("CSYSSOUND", Value::text("N"));
        values_.set("CDRV1", Value::text("/data/rigel/"));
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The settings as a new run would read them from the file.
    Registry Reloaded() {
        Registry r;
        EXPECT_TRUE(loadSettings(r, file_));
        return r;
    }
    // Null when the control is missing or is not an EntryField, which the callers assert on.
    ui::EntryField* Field(VarsetScreen& s, const char* name) {
        return qobject_cast<ui::EntryField*>(s.dialog().control(name));
    }
    // Focus first, then select all, so the typed text replaces the whole value.
    void Retype(ui::EntryField* f, const std::string& text) {
        f->setFocus();
        f->selectAll();
        typeText(f, text);
    }

    fs::path dir_;
    std::string file_;
    Registry values_;
    wb::testing::ScriptedPrompt prompt_;
};

TEST_F(SettingsScreen, OpensWithTheValuesAndSavesAnEditOnClose) {
    VarsetScreen screen(values_, prompt_);
    screen.open();
    ui::Dialog& d = screen.dialog();
    ASSERT_TRUE(wb::guitest::showActive(&d));
    EXPECT_EQ(d.windowTitle(), QString::fromUtf8("  ส่วนการกำหนดค่าตัวแปรต่างๆ"));
    auto* folder = qobject_cast<QTabWidget*>(d.control("OFOLDER"));
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->count(), 3);
    EXPECT_EQ(folder->tabText(1), QString("&Communicate"));
    // Every field of the form has its entry, showing the program-wide value.
    for (const VarsetField& f : VarsetForm::fields()) {
        SCOPED_TRACE(f.variable);
        ui::EntryField* e = Field(screen, VarsetForm::control(f.variable).c_str());
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->valueName(), f.variable);
    }
    // Paths are offered padded for editing.
    EXPECT_EQ(values_.get("CDRV1").str(), "/data/rigel/" + std::string(48, ' '));
    EXPECT_EQ(Field(screen, "ODRV1")->bytes().substr(0, 12), "/data/rigel/");

    ui::EntryField* work = Field(screen, "ODRV4");
    Retype(work, "/srv/work/");
    // A typed edit reaches the registry at once, still padded, which is why only its start is
    // compared.
    EXPECT_EQ(values_.get("CDRV4").str().substr(0, 10), "/srv/work/");
    auto* ok = qobject_cast<QPushButton*>(d.control("OOK"));
    ASSERT_NE(ok, nullptr);
    ok->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(screen.finish());
    // Closing with OK trims the padding and writes the file; CDRV1, never edited, is saved trimmed
    // as well.
    EXPECT_EQ(values_.get("CDRV4").str(), "/srv/work/");
    const Registry saved = Reloaded();
    EXPECT_EQ(saved.get("CDRV4").str(), "/srv/work/");
    EXPECT_EQ(saved.get("CDRV1").str(), "/data/rigel/");
}

TEST_F(SettingsScreen, AnInvalidEntryKeepsTheDialogOpenAndUnsaved) {
    struct Case {
        const char* control;
        const char* typed;
    } cases[] = {{"OCPORT", "9"}, {"OSYSSOUND", "X"}, {"OPRINTER", "Q"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        const std::string before = Reloaded().get("CCPORT").str();
        VarsetScreen screen(values_, prompt_);
        screen.open();
        ui::Dialog& d = screen.dialog();
        ASSERT_TRUE(wb::guitest::showActive(&d));
        ui::EntryField* f = Field(screen, c.control);
        ASSERT_NE(f, nullptr);
        auto* folder = qobject_cast<QTabWidget*>(d.control("OFOLDER"));
        // The field's tab is made current so the field can be shown and focused.
        folder->setCurrentWidget(f->parentWidget());
        Retype(f, c.typed);
        // Neither the button nor the close box closes it; the focus goes to the field.
        qobject_cast<QPushButton*>(d.control("OOK"))->click();
        EXPECT_TRUE(d.isVisible());
        d.close();
        EXPECT_TRUE(d.isVisible());
        // A refused close moves the focus to the offending field.
        EXPECT_EQ(QApplication::focusWidget(), f);
        EXPECT_EQ(Reloaded().get("CCPORT").str(), before);
        // Put right, it closes.
        Retype(f, std::string(c.control) == "OCPORT" ? "2" : "y");
        d.close();
        EXPECT_FALSE(d.isVisible());
        EXPECT_TRUE(screen.finish());
    }
    // values_ is shared across the cases, so the file ends up holding all three corrections.
    const Registry saved = Reloaded();
    EXPECT_EQ(saved.get("CCPORT").str(), "2");
    EXPECT_EQ(saved.get("CSYSSOUND").str(), "Y");
    EXPECT_EQ(saved.get("CPRINTER").str(), "Y");
}

TEST_F(SettingsScreen, FontChosenInTheFontDialogIsStoredScaledByTheRatio) {
    // With a ratio of 2, 9 points at 96 dots per inch is 9 × 96 / 72 = 12 pixels, stored as -24;
    // fontPreset divides by the ratio again and gives -12.
    values_.set("NFONTRATIO", Value::number(2));
    const std::string face = values_.get("CFONT4").str();
    QtFontChooser chooser;
    // 9 points are 12 pixels at 96 dots per inch; the same family keeps the stored face.
    wb::guitest::whenModal<QFontDialog>([](QFontDialog* d) {
        QFont f = d->currentFont();
        f.setPointSize(9);
        d->setCurrentFont(f);
        d->accept();
    });
    EXPECT_TRUE(fontsel(values_, chooser, prompt_, 4));
    EXPECT_EQ(values_.get("CHEIGHT4").str(), "-24");
    EXPECT_EQ(values_.get("CFONT4").str(), face);
    EXPECT_EQ(Reloaded().get("CHEIGHT4").str(), "-24");
    EXPECT_EQ(Reloaded().get("CFONT4").str(), face);
    // Offered again, it shows at 12 pixels; cancelled, nothing changes.
    EXPECT_EQ(fontPreset(values_, 4).height, -12);
    wb::guitest::whenModal<QFontDialog>([](QFontDialog* d) { d->reject(); });
    // A cancelled font dialog still returns true and leaves the stored height as it was.
    EXPECT_TRUE(fontsel(values_, chooser, prompt_, 4));
    EXPECT_EQ(Reloaded().get("CHEIGHT4").str(), "-24");
    EXPECT_TRUE(prompt_.messages().empty());
}

TEST_F(SettingsScreen, MainWindowCommandsOpenTheSettingsScreens) {
    // The main window works on the global registry, so it is cleared and loaded from the temp
    // file, and cleared again at the end so other tests start clean.
    Registry& g = Registry::global();
    g.clear();
    ASSERT_TRUE(loadSettings(g, file_));
    g.set("VARFILE", Value::text(file_));
    g.set("CSYSSOUND", Value::text("N"));
    users::declareUserValues();
    g.set(users::kUserValue, Value::text("ADMIN"));
    g.set(users::kRightsValue, Value::text(std::string(42, '6')));
    {
        MainWindowScreen w(prompt_);
        registerSettingsScreens(w.form(), prompt_);
        w.show();
        std::vector<QString> seen;
        // Records each dialog's title and ends it, so the command that opened it returns.
        auto answer = [&seen](ui::Dialog* d) {
            seen.push_back(d->windowTitle());
            d->end();
        };
        wb::guitest::whenModal<ui::Dialog>(answer);
        w.menuAction("7.1")->trigger();
        wb::guitest::whenModal<ui::Dialog>(answer);
        w.toolAction("Folder.bmp")->trigger();
        const QString title = QString::fromUtf8("  ส่วนการกำหนดค่าตัวแปรต่างๆ");
        // Both the menu item and the toolbar button open the same settings dialog.
        EXPECT_EQ(seen, std::vector<QString>({title, title}));
        bool fontDialog = false;
        wb::guitest::whenModal<QFontDialog>([&fontDialog](QFontDialog* d) {
            fontDialog = true;
            d->reject();
        });
        w.menuAction("7.8")->trigger();
        EXPECT_TRUE(fontDialog);
        // kNotReady is not shown, so the settings commands were registered with the window.
        EXPECT_FALSE(prompt_.said(kNotReady));
        // The finish answer is set to true before the window goes out of scope at the end of the
        // block.
        w.setFinishAnswer([] { return true; });
    }
    g.clear();
}

}  // namespace
}  // namespace wb::shell
