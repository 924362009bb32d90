// The settings file reader and the scale settings taken from it.
#include "base/inifile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "base/cp874.h"
#include "scale/scale_settings.h"

namespace wb {
namespace {

// Line endings are mixed (CR LF and bare LF) to show that both split lines.
TEST(IniFile, SectionsKeysAndValuesAsWindowsReadsThem) {
    IniFile ini = IniFile::parse(
        "Orphan=before any section\r\n"
        "[Data]\r\n"
        "Name=" +
        T("บริษัท ริเจล จำกัด") +
        "\r\n"
        "; Name=commented out\r\n"
        "  Tax ID  =  0105  \r\n"
        "Quoted=\"  kept blanks  \"\r\n"
        "Single='x'\r\n"
        "Half=\"open\r\n"
        "Name=second one loses\r\n"
        "no equals sign here\r\n"
        "Empty=\r\n"
        "[ comm ]\n"
        "port#1=19200,N,8,1,002,005,005\n"
        "[DATA]\r\n"
        "Extra=from a repeated section\r\n");
    // A null value means only the key's presence is checked here.
    struct Case {
        const char *section, *key, *value;
    } cases[] = {
        {"Data", "Name", nullptr},  // checked below: Thai bytes as they are
        {"data", "TAX ID", "0105"},
        {"Data", "Quoted", "  kept blanks  "},
        {"Data", "Single", "x"},
        {"Data", "Half", "\"open"},
        {"Data", "Empty", ""},
        {"Comm", "Port#1", "19200,N,8,1,002,005,005"},
        {"Data", "Extra", "from a repeated section"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_TRUE(ini.has(c.section, c.key));
        if (c.value) {
            EXPECT_EQ(ini.get(c.section, c.key, "default"), c.value);
        }
    }
    // The first Name wins over the later one, and the non-Latin value comes back byte for byte.
    EXPECT_EQ(ini.get("Data", "Name"), T("บริษัท ริเจล จำกัด"));
    // A key before any section header belongs to no section.
    EXPECT_FALSE(ini.has("Data", "Orphan"));
    // A line without '=' defines no key.
    EXPECT_FALSE(ini.has("Data", "no equals sign here"));
    EXPECT_EQ(ini.get("Data", "Missing", "default"), "default");
    EXPECT_EQ(ini.get("Nowhere", "Name", "d"), "d");
    // lines() keeps all 15 lines in order, comments and lines without '=' included, with their
    // line endings removed.
    EXPECT_EQ(ini.lines().size(), 15u);
    EXPECT_EQ(ini.lines()[1], "[Data]");
}

TEST(IniFile, LoadsAFileAndSaysWhyItCannot) {
    char path[] = "/tmp/wb_iniXXXXXX";
    int fd = ::mkstemp(path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Written in binary mode so the CR LF endings reach the file unchanged.
    std::ofstream(path, std::ios::binary) << "[Comm]\r\nDevice1=/dev/ttyUSB0\r\nStable=5\r\n";
    std::string error;
    auto ini = IniFile::load(path, &error);
    ASSERT_TRUE(ini.has_value()) << error;
    EXPECT_EQ(ini->get("comm", "device1"), "/dev/ttyUSB0");
    ::unlink(path);
    // Once the file is gone, load returns nothing and its error text names the path.
    EXPECT_FALSE(IniFile::load(path, &error).has_value());
    EXPECT_NE(error.find(path), std::string::npos);
}

// Port#1, StatBit and Zero are absent from this file, so ports[0], statbit and zero take the
// defaults (the default port string, "3" and "0").
TEST(ScaleSettings, FromTheFileWithDefaultsForWhatIsMissing) {
    IniFile ini = IniFile::parse(
        "[Comm]\r\nPort#2=19200,N,8,1,002,004,006\r\nDefault=2\r\nStable=5\r\nTimer=100\r\n"
        "W.Read=2\r\nMinus=1\r\nDevice1=/dev/ttyUSB0\r\nDevice4=/dev/ttyACM1\r\n");
    scale::ScaleSettings s = scale::ScaleSettings::fromIni(ini);
    EXPECT_EQ(s.ports[0], scale::kDefaultPortString);
    EXPECT_EQ(s.ports[1], "19200,N,8,1,002,004,006");
    EXPECT_EQ(s.defaultScale, "2");
    EXPECT_EQ(s.stable, "5");
    EXPECT_EQ(s.interval, "100");
    EXPECT_EQ(s.wread, "2");
    EXPECT_EQ(s.minus, "1");
    EXPECT_EQ(s.statbit, "3");
    EXPECT_EQ(s.zero, "0");
    // Device2 and Device3 are missing, so they fall back to /dev/ttyS1 and /dev/ttyS2; the device
    // list is indexed by scale number minus one.
    scale::CommDevices d = scale::commDevices(ini);
    EXPECT_EQ(d, (scale::CommDevices{"/dev/ttyUSB0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyACM1"}));
}

// The registry keys are numbered from 1 (CCPORT3 fills ports[2]), and a numeric value such as
// NINTERV 150 is kept as the text "150".
TEST(ScaleSettings, FromProgramWideValues) {
    Registry r;
    r.set("CCPORT3", Value::text("04800,N,8,1,002,001,007"));
    r.set("CSTABLE", Value::text("4"));
    r.set("NINTERV", Value::number(150));
    scale::ScaleSettings s = scale::ScaleSettings::fromRegistry(r);
    EXPECT_EQ(s.ports[2], "04800,N,8,1,002,001,007");
    EXPECT_EQ(s.ports[0], scale::kDefaultPortString);
    EXPECT_EQ(s.stable, "4");
    EXPECT_EQ(s.interval, "150");
    EXPECT_EQ(s.defaultScale, "1");
}

// The string holds baud, parity, data bits and stop bits, then start character, head length and
// weight length; definition() drops the leading zero of the baud, and layoutValid() refuses a head
// of 0, a start of 256 and missing fields.
TEST(PortString, PositionsOfTheSettingsString) {
    struct Case {
        const char* text;
        int baud, start, head, weight;
        const char* definition;
        bool valid;
    } cases[] = {
        {"09600,E,7,1,002,005,005", 9600, 2, 5, 5, "COM1:9600,E,7,1", true},
        {"19200,N,8,1,010,007,008", 19200, 10, 7, 8, "COM1:19200,N,8,1", true},
        {"09600,E,7,1,002,000,005", 9600, 2, 0, 5, "COM1:9600,E,7,1", false},
        {"09600,E,7,1,256,005,005", 9600, 256, 5, 5, "COM1:9600,E,7,1", false},
        {"09600,E,7,1", 9600, 0, 0, 0, "COM1:9600,E,7,1", false},
        {"", 0, 0, 0, 0, "COM1:0,", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        scale::PortString p = scale::PortString::parse(c.text);
        EXPECT_EQ(p.baud, c.baud);
        EXPECT_EQ(p.start, c.start);
        EXPECT_EQ(p.head, c.head);
        EXPECT_EQ(p.weight, c.weight);
        // The port digit passed in is appended to "COM"; an empty string still yields "COM1:0,".
        EXPECT_EQ(p.definition('1'), c.definition);
        EXPECT_EQ(p.layoutValid(), c.valid);
    }
}

}  // namespace
}  // namespace wb
