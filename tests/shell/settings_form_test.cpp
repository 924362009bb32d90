// The settings dialog's logic: padding, the checks when a field is left, and closing,
// which always saves.
#include "shell/settings_form.h"

#include <gtest/gtest.h>

#include "base/inifile.h"
#include "base/text.h"
#include "shell/settings.h"
#include "shell/settings_fixture.h"

namespace wb::shell {
namespace {

class VarsetTest : public wb::testing::SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        ASSERT_TRUE(loadSettings(values, Ini()));
    }
    IniFile File() const { return IniFile::parse(ReadIni()); }

    wb::testing::RecordingView view;
    wb::testing::SoundPrompt prompt;
    // The form is declared after view and prompt, so both already exist when it is constructed
    // with them.
    VarsetForm form{values, view, prompt};
};

// The path width is 60, so "/srv/rigel/codes/", at 17 characters, gets 43 trailing blanks; the
// 76-character longPath is left whole. Opening plays sound 7 once and refreshes the four path
// controls in order.
TEST_F(VarsetTest, OpeningPadsThePathsWithoutCuttingThemAndPlaysItsSound) {
    const std::string longPath = "/srv/" + std::string(70, 'x') + "/";
    values.set("CDRV1", Value::text("/srv/rigel/codes/"));
    values.set("CDRV3", Value::text(longPath));
    form.open();
    EXPECT_EQ(Text("CDRV1"), "/srv/rigel/codes/" + std::string(60 - 17, ' '));
    EXPECT_EQ(Text("CDRV1").size(), VarsetForm::kPathWidth);
    EXPECT_EQ(Text("CDRV3"), longPath);
    EXPECT_EQ(prompt.sounds, std::vector<int>{7});
    EXPECT_EQ(view.refreshed, (std::vector<std::string>{"ODRV1", "ODRV2", "ODRV3", "ODRV4"}));
}

TEST_F(VarsetTest, FieldsCannotBeLeftWithAWrongValueAndSayWhy) {
    // Blank or empty paths raise kNoPath; CSYSSOUND accepts Y or n but rejects X without a
    // message; CCPORT accepts only 1 to 4 and raises kBadScale otherwise; a blank device raises
    // kNoDevice; the lower-case "cdrv2" shows that variable names are matched regardless of case.
    struct Case {
        const char *variable, *value;
        bool valid;
        const char* message;  // what the person is told, "" for nothing
    } cases[] = {
        {"CDRV1", "/srv/rigel/codes/                 ", true, ""},
        {"CDRV2", "C:\\RIGEL85\\", true, ""},
        {"cdrv2", "/srv/rigel/data", true, ""},  // the "/" is added
        {"CDRV3", "                    ", false, VarsetForm::kNoPath},
        {"CDRV4", "", false, VarsetForm::kNoPath},
        {"CSYSSOUND", "Y", true, ""},
        {"CSYSSOUND", "n", true, ""},
        {"CSYSSOUND", "X", false, ""},
        {"CAUDITR", "", false, ""},
        {"CPRINTER", "YES", false, ""},
        {"CCPORT1", "garbage", true, ""},  // only its picture
        {"CPAGEL", "", true, ""},
        {"CCPORT", "1", true, ""},
        {"CCPORT", "4", true, ""},
        {"CCPORT", "9", false, VarsetForm::kBadScale},
        {"CCPORT", "0", false, VarsetForm::kBadScale},
        {"CCPORT", " ", false, VarsetForm::kBadScale},
        {"CDEVICE1", "/dev/ttyUSB0", true, ""},
        {"CDEVICE4", "   ", false, VarsetForm::kNoDevice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.variable) + "=" + c.value);
        // Messages are counted before each check, so a case sees only the messages it raised
        // itself.
        const size_t before = prompt.messages().size();
        values.set(c.variable, Value::text(c.value));
        EXPECT_EQ(form.valid(c.variable), c.valid);
        // An empty expected message means the check must raise none.
        if (*c.message) {
            ASSERT_EQ(prompt.messages().size(), before + 1);
            EXPECT_EQ(prompt.messages().back().text, c.message);
            EXPECT_EQ(prompt.messages().back().title, VarsetForm::kTitle);
        } else {
            EXPECT_EQ(prompt.messages().size(), before);
        }
    }
}

// Fault: a folder typed without its final "/" kept OK from closing, with no word why.
TEST_F(VarsetTest, AFolderWithoutItsFinalSeparatorGetsItAndTheDialogCloses) {
    // canClose adds the missing final separator in the style the path already uses, "/" or "\\",
    // and refreshes the field it changed. Saving then turns "\\" into "/" and resolves the
    // relative path against the settings folder.
    form.open();
    values.set("CDRV2", Value::text("/srv/rigel/data"));
    values.set("CDRV3", Value::text("backup\\usb"));
    ASSERT_TRUE(form.canClose());
    EXPECT_EQ(std::string(trimBlanks(Text("CDRV2"))), "/srv/rigel/data/");
    EXPECT_EQ(std::string(trimBlanks(Text("CDRV3"))), "backup\\usb\\");
    EXPECT_EQ(view.refreshed.back(), "ODRV3");
    ASSERT_TRUE(form.closed());
    EXPECT_EQ(File().get("Path", "Exe"), "/srv/rigel/data/");
    EXPECT_EQ(File().get("Path", "BackUp"), Dir() + "/backup/usb/");
}

// Fault: scale 9 was accepted and saved, though only scales 1 to 4 exist.
TEST_F(VarsetTest, AScaleNumberOutsideOneToFourIsNeitherLeftNorSaved) {
    // Scale 9 blocks closing, moves the focus to OCPORT, shows kBadScale and leaves the file as it
    // was; after a valid scale is set, the trailing blanks on the device are trimmed when it is
    // saved.
    const std::string before = ReadIni();
    form.open();
    values.set("CCPORT", Value::text("9"));
    ASSERT_FALSE(form.canClose());
    EXPECT_EQ(view.focused.back(), "OCPORT");
    EXPECT_TRUE(prompt.said(VarsetForm::kBadScale));
    EXPECT_EQ(ReadIni(), before);
    values.set("CCPORT", Value::text("3"));
    values.set("CDEVICE3", Value::text("/dev/ttyUSB1  "));
    ASSERT_TRUE(form.canClose());
    ASSERT_TRUE(form.closed());
    EXPECT_EQ(File().get("Comm", "Default"), "3");
    EXPECT_EQ(File().get("Comm", "Device3"), "/dev/ttyUSB1");
}

// closed() saves without any OK: blanks around CDRV2 are trimmed in both the file and the
// registry, "n" is saved as "N", and the untouched CDRV1 is saved as its loaded default under the
// settings folder.
TEST_F(VarsetTest, ClosingByTheCloseBoxSavesAsOkDoes) {
    form.open();
    values.set("CDRV2", Value::text("  /srv/rigel/data/" + std::string(40, ' ')));
    values.set("CDRV3", Value::text("backup\\usb\\"));
    values.set("CCPORT1", Value::text("19200,N,8,1,002,004,006"));
    values.set("CIOADDR", Value::text("768"));
    values.set("CSYSSOUND", Value::text("n"));
    values.set("CAUDITR", Value::text("Y"));
    values.set("CPAGEL", Value::text("72"));

    // No OK: the dialog is closed by its frame.
    ASSERT_TRUE(form.canClose());
    ASSERT_TRUE(form.closed());
    // Closing by the frame never asks the view to close, so closes stays at 0 until ok() is
    // called.
    EXPECT_EQ(view.closes, 0);
    EXPECT_EQ(prompt.messages().size(), 0u);

    IniFile file = File();
    EXPECT_EQ(file.get("Path", "Table"), Dir() + "/CODES/");
    EXPECT_EQ(file.get("Path", "Exe"), "/srv/rigel/data/");
    EXPECT_EQ(file.get("Path", "BackUp"), Dir() + "/backup/usb/");
    EXPECT_EQ(file.get("Comm", "Port#1"), "19200,N,8,1,002,004,006");
    EXPECT_EQ(file.get("Comm", "I/O"), "768");
    EXPECT_EQ(file.get("Misc", "Sound"), "N");
    EXPECT_EQ(file.get("Misc", "Audit"), "Y");
    EXPECT_EQ(file.get("Misc", "PageL"), "72");
    EXPECT_EQ(Text("CDRV2"), "/srv/rigel/data/");

    // OK only asks the screen to close; the screen then reports the close as above.
    form.ok();
    EXPECT_EQ(view.closes, 1);
}

// Both fields are invalid, but only ODRV4 takes the focus, so canClose stops at the first failing
// field; once ODRV4 is fixed, the next call moves the focus to OPRINTER.
TEST_F(VarsetTest, AnInvalidFieldKeepsTheDialogOpenWithTheFocusOnIt) {
    const std::string before = ReadIni();
    form.open();
    values.set("CDRV4", Value::text(""));
    values.set("CPRINTER", Value::text("Q"));
    EXPECT_FALSE(form.canClose());
    EXPECT_EQ(view.focused, std::vector<std::string>{"ODRV4"});
    values.set("CDRV4", Value::text("/srv/work/"));
    EXPECT_FALSE(form.canClose());
    EXPECT_EQ(view.focused.back(), "OPRINTER");
    EXPECT_EQ(ReadIni(), before) << "nothing is saved while the dialog stays open";
    values.set("CPRINTER", Value::text("N"));
    EXPECT_TRUE(form.canClose());
}

// When the save fails, closed() returns false and shows one Stop message that carries kTitle and
// names RIGEL.INI, and the file bytes stay unchanged.
TEST_F(VarsetTest, AFileThatCannotBeWrittenIsReportedAndKept) {
    const std::string before = ReadIni();
    ReadOnly(true);
    form.open();
    values.set("CAUDITR", Value::text("Y"));
    EXPECT_FALSE(form.closed());
    ASSERT_EQ(prompt.count(wb::testing::ScriptedPrompt::Kind::Stop), 1u);
    EXPECT_EQ(prompt.messages()[0].title, VarsetForm::kTitle);
    EXPECT_TRUE(prompt.said("RIGEL.INI"));
    EXPECT_EQ(ReadIni(), before);
}

TEST(VarsetFields, EveryFieldIsASavedSettingOnAPageOfTheDialog) {
    // Each dialog field must be a saved setting and sit on a page that exists; the count of 19
    // fields guards against fields being added or dropped unnoticed.
    for (const VarsetField& f : VarsetForm::fields()) {
        SCOPED_TRACE(f.variable);
        const SettingDef* d = findSetting(f.variable);
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->saved);
        EXPECT_LT(static_cast<size_t>(f.page), VarsetForm::pages().size());
    }
    EXPECT_EQ(VarsetForm::fields().size(), 19u);
    // Each control name is the variable's name with a leading O in place of C, as this example
    // shows.
    EXPECT_EQ(VarsetForm::control("CSYSSOUND"), "OSYSSOUND");
}

}  // namespace
}  // namespace wb::shell
