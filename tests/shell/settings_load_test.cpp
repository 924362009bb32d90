// Start-up's reading of the settings file and SAVEINI.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/cp874.h"
#include "base/inifile.h"
#include "shell/settings.h"
#include "shell/settings_fixture.h"
#include "shell/settings_paths.h"

namespace wb::shell {
namespace {

using SettingsLoad = wb::testing::SettingsTest;

// A first load on an empty folder writes all 69 defaults in settingDefs order, each equal to
// settingDefault for this file's location.
TEST_F(SettingsLoad, AFreshFileGetsEveryDefaultInTheOrderRead) {
    std::string error;
    ASSERT_TRUE(loadSettings(values, Ini(), &error)) << error;

    const std::string bytes = ReadIni();
    IniFile file = IniFile::parse(bytes);
    size_t keys = 0;
    for (const SettingDef& d : settingDefs()) {
        SCOPED_TRACE(d.key);
        ASSERT_TRUE(file.has(d.section, d.key));
        EXPECT_EQ(file.get(d.section, d.key), settingDefault(d, Ini()));
        ++keys;
    }
    EXPECT_EQ(keys, 69u);
    // Sections in the order read, CRLF line ends, nothing else in the file.
    EXPECT_EQ(bytes.find("[Data]\r\nName=" + T("บริษัท ริเจล จำกัด") + "\r\nAddress1=\r\n"), 0u);
    size_t last = 0;
    for (const char* s : {"[Data]", "[Font]", "[Path]", "[Comm]", "[Misc]", "[Calc]"}) {
        size_t at = bytes.find(std::string(s) + "\r\n");
        ASSERT_NE(at, std::string::npos) << s;
        EXPECT_GE(at, last) << s;
        last = at;
    }
    // The first LF comes right after the first CR, so lines end in CRLF and never in a bare LF.
    EXPECT_EQ(bytes.find('\n') - 1, bytes.find('\r'));
    size_t lines = 0;
    // Counting non-empty lines, 69 keys plus 6 section headers, proves that nothing else was
    // written.
    for (const std::string& l : file.lines()) lines += !l.empty();
    EXPECT_EQ(lines, 69u + 6u);

    // The program-wide values.
    EXPECT_EQ(Text("CHLINE"), T("บริษัท ริเจล จำกัด"));
    EXPECT_EQ(Text("CCPORT3"), "09600,E,7,1,002,005,005");
    EXPECT_EQ(Text("CPLENGHT"), "5");
    EXPECT_EQ(Text("CDEVICE2"), "/dev/ttyS1");  // the serial device behind scale 2
    EXPECT_EQ(Text("NINTERV"), "300");
    EXPECT_EQ(Text("CDRV1"), Dir() + "/CODES/");
    EXPECT_EQ(Text("CDRV2"), Dir() + "/DATA/");
    EXPECT_EQ(Text("CDRV3"), Dir() + "/BACKUP/");
    EXPECT_EQ(Text("CDRV4"), Dir() + "/WORK/");
    // CPRNFAC and NFONTRATIO are held as numbers, while the other values checked here are text.
    ASSERT_TRUE(values.get("CPRNFAC").isNumber());
    EXPECT_EQ(values.get("CPRNFAC").num(), 2.0);
    ASSERT_TRUE(values.get("NFONTRATIO").isNumber());
    EXPECT_EQ(values.get("NFONTRATIO").num(), 1.0);

    // A second start finds everything and writes nothing.
    Registry again;
    // The file is complete now, so a second load leaves its bytes unchanged and reads defaults
    // from it, such as CHEIGHT6.
    ASSERT_TRUE(loadSettings(again, Ini(), &error)) << error;
    EXPECT_EQ(ReadIni(), bytes);
    EXPECT_EQ(again.get("CHEIGHT6").str(), "80");
}

TEST_F(SettingsLoad, StoredValuesUnknownKeysAndOrderAreKept) {
    // The lower-case "[comm]" and "port#2" still match Comm and Port#2; the comment stays first;
    // the missing Port#1 is appended to the existing [comm] section, after Device2, instead of
    // opening a second [Comm]; PageL follows Track in [Misc].
    const std::string site =
        "; workstation 2\r\n"
        "[comm]\r\n"
        "port#2=19200,N,8,1,002,004,006\r\n"
        "Device2=/dev/ttyUSB0\r\n"
        "[Name]\r\n"
        "Remark11=" +
        T("ทะเบียนรถพ่วง") +
        "\r\n"
        "[Misc]\r\n"
        "Sound=N\r\n"
        "Track=6083\r\n";
    WriteIni(site);
    ASSERT_TRUE(loadSettings(values, Ini()));
    EXPECT_EQ(Text("CCPORT2"), "19200,N,8,1,002,004,006");
    EXPECT_EQ(Text("CCPORT1"), "09600,E,7,1,002,005,005");
    EXPECT_EQ(Text("CSYSSOUND"), "N");
    EXPECT_EQ(Text("CTRACK"), "6083");

    const std::string bytes = ReadIni();
    // The old lines stay first and as they were; missing keys join their sections.
    EXPECT_EQ(bytes.find("; workstation 2\r\n[comm]\r\nport#2=19200,N,8,1,002,004,006\r\n"
                         "Device2=/dev/ttyUSB0\r\nPort#1=09600,E,7,1,002,005,005\r\n"),
              0u);
    EXPECT_NE(bytes.find("[Name]\r\nRemark11=" + T("ทะเบียนรถพ่วง") +
                         "\r\n[Misc]\r\n"
                         "Sound=N\r\nTrack=6083\r\nPageL=60\r\n"),
              std::string::npos)
        << "no default is written into [Name]";
    EXPECT_EQ(IniFile::parse(bytes).get("Comm", "Port#2"), "19200,N,8,1,002,004,006");
}

TEST_F(SettingsLoad, ABrokenLineDoesNotStopTheRest) {
    // The length of 10 keeps the leading NUL byte, which would otherwise end the literal at once.
    // Lines follow with bytes outside ASCII, a header missing its "]" and a line with no "="; the
    // keys after them are still read, and the missing CDECCOR takes its default.
    WriteIni("[Comm]\r\nStable=5\r\n" + std::string("\x00\x01\xfe=\x80 junk", 10) +
             "\r\n[Misc\r\nAudit=Y\r\n  this line has no sign\r\n[Calc]\r\nPayment=2\r\n");
    ASSERT_TRUE(loadSettings(values, Ini()));
    EXPECT_EQ(Text("CSTABLE"), "5");
    EXPECT_EQ(Text("CAUDITR"), "Y");
    EXPECT_EQ(Text("CPAYCASE"), "2");
    EXPECT_EQ(Text("CDECCOR"), "Y");
}

// A lone CR ends a line, so the section after it is read, not duplicated with defaults.
TEST_F(SettingsLoad, ACarriageReturnAloneEndsALine) {
    // The CR after Audit=Y is not followed by an LF, yet [Comm] must still be read as a header, so
    // the write keeps everything before it and adds no second [Comm].
    const std::string file = "[Misc]\r\nAudit=Y\r[Comm]\r\nStable=5\r\n";
    WriteIni(file);
    ASSERT_TRUE(loadSettings(values, Ini()));
    EXPECT_EQ(Text("CAUDITR"), "Y");
    EXPECT_EQ(Text("CSTABLE"), "5");
    const std::string written = ReadIni();
    EXPECT_EQ(written.substr(0, file.find("[Comm]")), file.substr(0, file.find("[Comm]")));
    size_t first = written.find("[Comm]");
    EXPECT_EQ(written.find("[Comm]", first + 1), std::string::npos) << written;
}

TEST_F(SettingsLoad, NumbersAndTheFontRatio) {
    struct Case {
        const char *factor, *ratio;
        double factorNum, ratioNum;
    } cases[] = {
        {"2.0", "1", 2.0, 1}, {"1.5", "-2", 1.5, 2}, {"3", "0", 3, 1},
        {"x", "abc", 0, 1},   {"", "0.5", 0, 1},     {"0.75", "2.5", 0.75, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.factor) + " / " + c.ratio);
        WriteIni(std::string("[Font]\r\nRatio=") + c.ratio + "\r\n[Misc]\r\nFactor=" + c.factor +
                 "\r\n");
        Registry r;
        ASSERT_TRUE(loadSettings(r, Ini()));
        EXPECT_EQ(r.get("CPRNFAC").num(), c.factorNum);
        EXPECT_EQ(r.get("NFONTRATIO").num(), c.ratioNum);
    }
}

TEST_F(SettingsLoad, PathsAreFoldersEndingWithASlashFromTheSettingsFolder) {
    std::filesystem::create_directories(Dir() + "/backup");
    struct Case {
        // A drive-letter path falls back to the variable's default folder under the settings
        // folder, reusing an existing folder whose name differs only in case; an empty path gets
        // the default; a missing final "/" is added; "\\\\srv\\rigel\\" becomes "//srv/rigel/";
        // relative paths resolve against the settings folder, with ".." removed.
        const char *stored, *variable;
        std::string held;
    } cases[] = {
        {"C:\\RIGEL85\\", "CDRV1", Dir() + "/CODES/"},
        {"a:\\", "CDRV3", Dir() + "/backup/"},  // the existing folder, as it is spelt
        {"", "CDRV4", Dir() + "/WORK/"},
        {"/srv/rigel/data", "CDRV2", "/srv/rigel/data/"},
        {"\\\\srv\\rigel\\", "CDRV2", "//srv/rigel/"},
        {"shared\\codes\\", "CDRV1", Dir() + "/shared/codes/"},
        {"../other/", "CDRV1", Dir().substr(0, Dir().rfind('/')) + "/other/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        WriteIni(std::string("[Path]\r\nTable=") + c.stored + "\r\nExe=" + c.stored +
                 "\r\nBackUp=" + c.stored + "\r\nWork=" + c.stored + "\r\n");
        Registry r;
        ASSERT_TRUE(loadSettings(r, Ini()));
        EXPECT_EQ(r.get(c.variable).str(), c.held);
    }
    // The folder of a settings file named relative to the working directory is absolute.
    EXPECT_EQ(defaultFolder("CDRV2", "RIGEL.INI"),
              std::filesystem::current_path().string() + "/DATA/");
    EXPECT_EQ(defaultFolder("CDRV1", ".\\sub\\RIGEL.INI"),
              std::filesystem::current_path().string() + "/sub/CODES/");
}

// With the file read-only, the load returns false with an error naming RIGEL.INI, but the stored
// values and the defaults still reach the registry and the bytes stay as they were; saveini
// through a Tini fails the same way.
TEST_F(SettingsLoad, AnUnwritableFileIsReportedTheValuesStillLoadAndTheFileIsKept) {
    const std::string site = "[Data]\r\nName=" + T("โรงสีทดสอบ") + "\r\n";
    WriteIni(site);
    ReadOnly(true);
    std::string error;
    EXPECT_FALSE(loadSettings(values, Ini(), &error));
    EXPECT_NE(error.find("RIGEL.INI"), std::string::npos) << error;
    EXPECT_EQ(Text("CHLINE"), T("โรงสีทดสอบ"));
    EXPECT_EQ(Text("CPAGEL"), "60");
    EXPECT_EQ(ReadIni(), site);

    Tini ini(Ini());
    EXPECT_FALSE(saveini(values, ini, &error));
    EXPECT_EQ(ReadIni(), site);
}

// Only settings the dialog saves are written, so the changes to CWREAD and NFONTRATIO stay out of
// the file, which keeps W.Read at "1" and Ratio at "1"; the unknown [Local] section stays first
// and untouched.
TEST_F(SettingsLoad, SaveiniWritesTheSavedSettingsFromTheirValuesOnly) {
    WriteIni("[Local]\r\nPrinter=Back office\r\n");
    ASSERT_TRUE(loadSettings(values, Ini()));
    const std::string thai = T("ห้างหุ้นส่วนจำกัด ข้าวทอง ๒๕๖๗");
    values.set("CHLINE", Value::text(thai));
    values.set("CPRNFAC", Value::number(1.25, 2));
    values.set("CCPORT", Value::text("3"));
    values.set("CDRV2", Value::text("/srv/rigel/data/"));
    values.set("CWREAD", Value::text("2"));      // not saved by the dialog
    values.set("NFONTRATIO", Value::number(4));  // nor this
    std::string error;
    ASSERT_TRUE(saveini(values, &error)) << error;

    IniFile file = IniFile::parse(ReadIni());
    EXPECT_EQ(file.get("Data", "Name"), thai);
    EXPECT_EQ(file.get("Misc", "Factor"), "1.25");
    EXPECT_EQ(file.get("Comm", "Default"), "3");
    EXPECT_EQ(file.get("Path", "Exe"), "/srv/rigel/data/");
    EXPECT_EQ(file.get("Comm", "W.Read"), "1");
    EXPECT_EQ(file.get("Font", "Ratio"), "1");
    EXPECT_EQ(file.lines().front(), "[Local]");
    EXPECT_EQ(file.get("Local", "Printer"), "Back office");

    Registry back;
    ASSERT_TRUE(loadSettings(back, Ini()));
    EXPECT_EQ(back.get("CHLINE").str(), thai);
    // A load after the save gives back the Thai name byte for byte and the factor as the number
    // 1.25.
    EXPECT_EQ(back.get("CPRNFAC").num(), 1.25);

    Registry none;
    // A registry without VARFILE has no file to write to, so saveini returns false.
    EXPECT_FALSE(saveini(none, &error)) << "no VARFILE, no file written";
}

TEST_F(SettingsLoad, WbctlInitWritesEverySettingAndTheNewFolders) {
    const std::string site = Dir() + "/site";
    // WBCTL_PATH must name the wbctl program; its output is discarded, and a nonzero status from
    // std::system fails the test before the file is read.
    const std::string cmd =
        std::string(WBCTL_PATH) + " init '" + site + "' --admin boss --password pw >/dev/null 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const std::string ini = site + "/RIGEL.INI";
    auto file = IniFile::load(ini);
    ASSERT_TRUE(file);
    for (const SettingDef& d : settingDefs()) {
        SCOPED_TRACE(d.key);
        EXPECT_TRUE(file->has(d.section, d.key));
        // Path settings are skipped in this comparison because init places them under the new site
        // folder, as the two checks that follow show.
        if (d.kind != SettingKind::Path) {
            EXPECT_EQ(file->get(d.section, d.key), settingDefault(d, ini));
        }
    }
    EXPECT_EQ(file->get("Path", "Table"), site + "/CODES/");
    EXPECT_EQ(file->get("Path", "BackUp"), site + "/BACKUP/");

    Registry r;
    ASSERT_TRUE(loadSettings(r, ini));
    EXPECT_EQ(r.get("CDRV2").str(), site + "/DATA/");
    // Loading the new file must leave its bytes unchanged, so init wrote every key that start-up
    // would otherwise add.
    EXPECT_EQ(IniFile::load(ini)->bytes(), file->bytes()) << "nothing left for start-up to add";
}

}  // namespace
}  // namespace wb::shell
