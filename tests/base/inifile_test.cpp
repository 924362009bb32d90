// The settings file rewritten in place: unknown keys, order, comments and line ends kept;
// atomic replacement; typed reads that fill a fresh file.
#include "base/inifile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/inifile_tini.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

// Gives each test its own folder in the temp directory, named by process id and test name, so runs
// do not share files. SetUp removes any folder left by an earlier run.
class IniFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("wb_ini_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        // Adds full owner rights to the folder first, so its mode cannot stop remove_all.
        fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add);
        fs::remove_all(dir_);
    }

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    // Written in binary mode so that CR LF pairs reach the file unchanged.
    void Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Names in the folder other than those given (left-over temporary files).
    std::vector<std::string> Others(std::initializer_list<std::string> known) const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) {
            std::string n = e.path().filename().string();
            if (std::find(known.begin(), known.end(), n) == known.end()) out.push_back(n);
        }
        return out;
    }

    fs::path dir_;
};

// A CR LF file with a comment before the first section, an indented key with blanks round '=', a
// key the program does not know, a comment after the keys, a blank line and a second section.
const char* const kSite =
    "; site notes\r\n"
    "[Data]\r\n"
    "Name=Old Name\r\n"
    "  Tax ID  =  0105  \r\n"
    "Custom=kept\r\n"
    "; comment after the keys\r\n"
    "\r\n"
    "[Local]\r\n"
    "Printer=Back office\r\n";

// Section and key match whatever their case ("DATA" and "name" find Name under [Data]), and only
// the text after '=' is replaced. A new key goes after the section's last key, ahead of the
// comment that follows it, and a new section is appended after a blank line. Each result must also
// read back through a fresh parse.
TEST(IniFileSet, ChangesOneLineOrAddsAtTheEndOfTheSectionKeepingEverythingElse) {
    struct Case {
        const char *name, *section, *key, *value, *expected;
    } cases[] = {
        {"existing key keeps its spelling and place", "DATA", "name", "New",
         "; site notes\r\n[Data]\r\nName=New\r\n  Tax ID  =  0105  \r\nCustom=kept\r\n"
         "; comment after the keys\r\n\r\n[Local]\r\nPrinter=Back office\r\n"},
        {"indented key with blanks round the sign", "Data", "Tax ID", "0999",
         "; site notes\r\n[Data]\r\nName=Old Name\r\n  Tax ID  =0999\r\nCustom=kept\r\n"
         "; comment after the keys\r\n\r\n[Local]\r\nPrinter=Back office\r\n"},
        {"new key after the section's last key", "data", "Branch", "000",
         "; site notes\r\n[Data]\r\nName=Old Name\r\n  Tax ID  =  0105  \r\nCustom=kept\r\n"
         "Branch=000\r\n; comment after the keys\r\n\r\n[Local]\r\nPrinter=Back office\r\n"},
        {"new section at the end after a blank line", "Path", "Table", "/srv/rigel/CODES/",
         "; site notes\r\n[Data]\r\nName=Old Name\r\n  Tax ID  =  0105  \r\nCustom=kept\r\n"
         "; comment after the keys\r\n\r\n[Local]\r\nPrinter=Back office\r\n\r\n[Path]\r\n"
         "Table=/srv/rigel/CODES/\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::parse(kSite);
        ini.set(c.section, c.key, c.value);
        EXPECT_EQ(ini.bytes(), c.expected);
        EXPECT_EQ(IniFile::parse(ini.bytes()).get(c.section, c.key), c.value);
    }
}

// With no key to follow, the new key goes right after the header, ahead of the comment.
TEST(IniFileSet, KeyInASectionWithoutKeysGoesRightUnderItsHeader) {
    IniFile ini = IniFile::parse("[Font]\r\n; none yet\r\n[Path]\r\nTable=x\r\n");
    ini.set("Font", "Font0", "MS Sans Serif");
    EXPECT_EQ(ini.bytes(), "[Font]\r\nFont0=MS Sans Serif\r\n; none yet\r\n[Path]\r\nTable=x\r\n");
}

// A rewritten line keeps its own line end, or gets CR LF if it had none. An untouched last line
// keeps having none. An empty file starts with CR LF.
TEST(IniFileSet, LineEndsFollowTheFile) {
    struct Case {
        const char *name, *input, *expected;
    } cases[] = {
        {"CRLF stays CRLF", "[A]\r\nx=1\r\n", "[A]\r\nx=2\r\n"},
        {"LF alone stays LF", "[A]\nx=1\n", "[A]\nx=2\n"},
        {"mixed stays as it was", "[A]\nx=1\r\n", "[A]\nx=2\r\n"},
        {"no final line end", "[A]\r\nx=1", "[A]\r\nx=2\r\n"},
        {"an untouched last line keeps no end", "[A]\r\nx=1\r\n[B]\r\ny=1",
         "[A]\r\nx=2\r\n[B]\r\ny=1"},
        {"CR alone ends a line", "[A]\rx=1\r[B]\ry=1\r", "[A]\rx=2\r[B]\ry=1\r"},
        {"a new key after a CR line", "[A]\rw=1\r\n", "[A]\rw=1\r\nx=2\r\n"},
        {"empty file is CRLF", "", "[A]\r\nx=2\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IniFile ini = IniFile::parse(c.input);
        ini.set("A", "x", "2");
        EXPECT_EQ(ini.bytes(), c.expected);
    }
}

TEST(IniFileSet, ValuesCannotAddLinesAndReadBackWhole) {
    IniFile ini = IniFile::parse("[Data]\r\nName=a\r\n");
    // The CR LF in the value must not split into new lines: the file still has two lines and gains
    // no [Path].
    ini.set("Data", "Name", "evil\r\n[Path]\r\nTable=/etc/");
    EXPECT_EQ(ini.lines().size(), 2u);
    EXPECT_FALSE(ini.has("Path", "Table"));

    // Quotes and characters such as '=' and ';' are kept as written, but blanks round the value
    // are trimmed on reading.
    struct Case {
        const char* value;
        const char* reads;
    } cases[] = {
        {"\"quoted\"", "\"quoted\""},
        {"'single'", "'single'"},
        {"  padded  ", "padded"},
        {"a=b;c", "a=b;c"},
        {"", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        ini.set("Data", "Name", c.value);
        EXPECT_EQ(IniFile::parse(ini.bytes()).get("Data", "Name", "missing"), c.reads);
    }

    // An empty section or key, a ']' in a section, '=' in a key, a key starting with '[' or ';',
    // and any line break all make set() throw Error.
    for (auto [section, key] : {std::pair{"", "k"},
                                {"S", ""},
                                {"S]", "k"},
                                {"S", "a=b"},
                                {"S", "[k"},
                                {"S", ";k"},
                                {"S\n", "k"},
                                {"S", "k\r"}}) {
        SCOPED_TRACE(std::string(section) + "/" + key);
        EXPECT_THROW(ini.set(section, key, "v"), Error);
    }
}

TEST(IniFileParse, BrokenLinesDoNotStopTheRest) {
    std::string bytes = "[Data]\r\nName=first\r\n";
    // A line with NUL and other binary bytes is ignored rather than ending the parse.
    bytes += std::string("\x00\xff\x01 garbage", 12) + "\r\n";
    bytes += "[Broken\r\n";  // a header without its bracket still opens a section
    bytes += "=no key\r\n";
    bytes += "Key=after broken header\r\n";
    // The lone CR before [Comm] counts as a blank line of its own, and the line without '=' is
    // ignored.
    bytes += "\r[Comm]\r\n  no equals  \r\n\r\nPort#1=09600,E,7,1,002,005,005\r\n";
    IniFile ini = IniFile::parse(bytes);
    EXPECT_EQ(ini.get("Data", "Name"), "first");
    EXPECT_EQ(ini.get("Broken", "Key"), "after broken header");
    EXPECT_EQ(ini.get("Comm", "Port#1"), "09600,E,7,1,002,005,005");
    // Untouched lines are written back byte for byte.
    ini.set("Comm", "Default", "2");
    std::string expected = bytes;
    // The new key follows Port#1, the last key of [Comm], and every other byte stays as parsed.
    expected.insert(expected.size(), "Default=2\r\n");
    EXPECT_EQ(ini.bytes(), expected);
}

TEST_F(IniFileTest, ThaiValuesRoundTripThroughTheFile) {
    const std::string thai = T("บริษัท ริเจล จำกัด (สำนักงานใหญ่) ๑๒๓");
    IniFile ini;
    ini.set("Data", "Name", thai);
    ini.set(T("ส่วนไทย"), T("ชื่อ"), thai);
    std::string error;
    ASSERT_TRUE(ini.save(Path("RIGEL.INI"), &error)) << error;
    auto back = IniFile::load(Path("RIGEL.INI"), &error);
    ASSERT_TRUE(back) << error;
    // Section and key match in any ASCII case. The Thai section and key names, converted by T(),
    // are stored as bytes and found again as bytes.
    EXPECT_EQ(back->get("data", "NAME"), thai);
    EXPECT_EQ(back->get(T("ส่วนไทย"), T("ชื่อ")), thai);
    EXPECT_EQ(Read("RIGEL.INI"), "[Data]\r\nName=" + thai + "\r\n\r\n[" + T("ส่วนไทย") + "]\r\n" +
                                     T("ชื่อ") + "=" + thai + "\r\n");
}

// Saving through a symlink must write the target, leave the link a link, keep mode 0640 and leave
// no temporary file behind.
TEST_F(IniFileTest, SaveReplacesTheFileKeepingItsPermissionsAndLinks) {
    Write("real.ini", kSite);
    ::chmod(Path("real.ini").c_str(), 0640);
    fs::create_symlink(Path("real.ini"), Path("link.ini"));
    IniFile ini = IniFile::parse(kSite);
    ini.set("Data", "Name", "New");
    std::string error;
    ASSERT_TRUE(ini.save(Path("link.ini"), &error)) << error;
    EXPECT_TRUE(fs::is_symlink(Path("link.ini")));
    EXPECT_EQ(Read("real.ini"), ini.bytes());
    struct stat st {};
    ASSERT_EQ(::stat(Path("real.ini").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_TRUE(Others({"real.ini", "link.ini"}).empty());
}

TEST_F(IniFileTest, AFailedWriteIsReportedAndLeavesTheOldFileWhole) {
    Write("RIGEL.INI", kSite);
    IniFile big = IniFile::parse(kSite);
    // Each line such as "Var0=NWEI*0.0125\r\n" is 18 bytes or more, so 400 of them far exceed the
    // 2000-byte limit set below.
    for (int i = 0; i < 400; ++i) big.set("Variable", "Var" + std::to_string(i), "NWEI*0.0125");

    // The disk fills up half-way through the new file: a child process limited in file size.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    // The child ignores SIGXFSZ, so writing past the limit fails with an error instead of killing
    // it. Its exit code is 0 only when the save failed and the reason names the file.
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{2000, 2000};
        ::setrlimit(RLIMIT_FSIZE, &lim);
        std::string error;
        bool ok = big.save(Path("RIGEL.INI"), &error);
        ::_exit(ok ? 1 : error.find("RIGEL.INI") == std::string::npos ? 2 : 0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: the reason names no file";
    EXPECT_EQ(Read("RIGEL.INI"), kSite);
    EXPECT_TRUE(Others({"RIGEL.INI"}).empty()) << "the half-written file is removed";

    // A file marked read-only is refused, whoever runs the program.
    ::chmod(Path("RIGEL.INI").c_str(), 0444);
    std::string error;
    // The read-only mark is refused even for a user whose writes the system would allow, so the
    // save must look at the mode itself.
    EXPECT_FALSE(big.save(Path("RIGEL.INI"), &error));
    EXPECT_NE(error.find("read-only"), std::string::npos) << error;
    EXPECT_EQ(Read("RIGEL.INI"), kSite);

    // A folder that does not exist.
    EXPECT_FALSE(big.save(Path("missing/RIGEL.INI"), &error));
    EXPECT_NE(error.find("missing"), std::string::npos) << error;
    EXPECT_TRUE(Others({"RIGEL.INI"}).empty());
}

// Tini adds ".ini" to a name without one. Each missing key is written with its default in the
// default's form: a number, a dd/mm/yyyy date, or .T. or .F. for logicals. Sections appear in the
// order first asked for, separated by blank lines.
TEST_F(IniFileTest, TiniFillsAFreshFileWithItsDefaultsAndConvertsToTheirTypes) {
    Tini ini(Path("rigel"));
    EXPECT_EQ(ini.path(), Path("rigel.ini"));
    EXPECT_EQ(ini.get("Misc", "Sound", Value::text("Y")).str(), "Y");
    Value n = ini.get("Comm", "Timer", Value::number(300));
    ASSERT_TRUE(n.isNumber());
    EXPECT_EQ(n.num(), 300);
    Value d = ini.get("Data", "Start", Value::date(date::fromYmd(2014, 5, 2)));
    ASSERT_TRUE(d.isDate());
    EXPECT_EQ(date::dtoc(d.day()), "02/05/2014");
    Value l = ini.get("Misc", "Flag", Value::logical(true));
    ASSERT_TRUE(l.isLogical());
    EXPECT_TRUE(l.truth());
    EXPECT_TRUE(ini.get("Misc", "Other", Value(), Value::logical(false)).isLogical());
    EXPECT_EQ(Read("rigel.ini"),
              "[Misc]\r\nSound=Y\r\nFlag=.T.\r\nOther=.F.\r\n\r\n[Comm]\r\nTimer=300\r\n\r\n"
              "[Data]\r\nStart=02/05/2014\r\n");
    EXPECT_EQ(ini.error(), "");
}

TEST_F(IniFileTest, TiniReadsStoredValuesAndLeavesThemAsTheyAre) {
    Write("Site.Ini", "[Comm]\r\nTimer = 0150 \r\n[Misc]\r\nFlag=.t.\r\nDay=31/12/69\r\n");
    // The file is found whatever the case of its name, and path() gives the name as it is on disk.
    Tini ini(Path("SITE.INI"));  // found whatever its case
    EXPECT_EQ(ini.path(), Path("Site.Ini"));
    // Stored text is converted to the default's type: " 0150 " reads as 150, ".t." as true and
    // "31/12/69" as year 2069. Asked for as text, the same ".t." comes back unchanged, and the
    // file is never rewritten.
    EXPECT_EQ(ini.get("comm", "TIMER", Value::number(300)).num(), 150);
    EXPECT_TRUE(ini.get("Misc", "Flag", Value::logical(false)).truth());
    EXPECT_EQ(date::year(ini.get("Misc", "Day", Value::date(0)).day()), 2069);
    EXPECT_EQ(ini.get("Misc", "Flag", Value::text("x")).str(), ".t.");
    EXPECT_EQ(Read("Site.Ini"),
              "[Comm]\r\nTimer = 0150 \r\n[Misc]\r\nFlag=.t.\r\nDay=31/12/69\r\n");
}

TEST_F(IniFileTest, TiniDeferredWritesGoOutOnceAndKeepWhatOthersWroteMeanwhile) {
    Write("RIGEL.INI", "[Data]\r\nName=A\r\n");
    Tini ini(Path("RIGEL.INI"));
    // While deferring, sets and defaults filled in by get() stay in memory but are already visible
    // to get().
    ini.defer(true);
    ini.set("Data", "Name", Value::text("B"));
    ini.get("Misc", "Sound", Value::text("Y"));
    EXPECT_EQ(ini.get("Data", "Name", Value::text("")).str(), "B");
    EXPECT_EQ(Read("RIGEL.INI"), "[Data]\r\nName=A\r\n") << "nothing written before flush";

    // Another program adds a key in the meantime.
    Write("RIGEL.INI", "[Data]\r\nName=A\r\nAddress1=Mill road\r\n");
    // flush() reads the file again before writing, so the key another program added survives next
    // to the deferred changes.
    ASSERT_TRUE(ini.flush()) << ini.error();
    EXPECT_FALSE(ini.pending());
    EXPECT_EQ(Read("RIGEL.INI"),
              "[Data]\r\nName=B\r\nAddress1=Mill road\r\n\r\n[Misc]\r\nSound=Y\r\n");
    EXPECT_EQ(ini.file().get("Data", "Address1"), "Mill road");
}

TEST_F(IniFileTest, TiniNeverWritesAFileItCouldNotReadAndReportsFailedWrites) {
    fs::create_directories(Path("RIGEL.INI"));
    Tini folder(Path("RIGEL.INI"));
    // A folder under the settings name is not readable. get() still gives the default, set() fails
    // with a reason, and the folder is left alone.
    EXPECT_FALSE(folder.readable());
    EXPECT_EQ(folder.get("Misc", "Sound", Value::text("Y")).str(), "Y");
    EXPECT_FALSE(folder.set("Misc", "Sound", Value::text("N")));
    EXPECT_NE(folder.error(), "");
    EXPECT_TRUE(fs::is_directory(Path("RIGEL.INI")));

    Write("RO.INI", "[Misc]\r\nSound=Y\r\n");
    ::chmod(Path("RO.INI").c_str(), 0444);
    Tini ro(Path("RO.INI"));
    EXPECT_TRUE(ro.readable());
    EXPECT_FALSE(ro.set("Misc", "Sound", Value::text("N")));
    // A write refused on a read-only file stays pending with a reason, and flush() sends it once
    // the mode allows.
    EXPECT_TRUE(ro.pending());
    EXPECT_NE(ro.error().find("read-only"), std::string::npos) << ro.error();
    EXPECT_EQ(Read("RO.INI"), "[Misc]\r\nSound=Y\r\n");
    ::chmod(Path("RO.INI").c_str(), 0644);
    EXPECT_TRUE(ro.flush()) << "the pending write goes out once the file is writable";
    EXPECT_EQ(Read("RO.INI"), "[Misc]\r\nSound=N\r\n");
}

// A pipe, a device or a huge file named as the settings file is refused at once with a
// reason, never waited on nor read until memory runs out. Each load runs in a child that is
// killed when it does not finish in time.
TEST_F(IniFileTest, OnlyARegularFileOfSensibleSizeIsRead) {
    // A FIFO, a symlink to /dev/zero and a sparse file one byte over 16 MiB (16777217 bytes).
    ASSERT_EQ(::mkfifo(Path("fifo.ini").c_str(), 0644), 0);
    fs::create_symlink("/dev/zero", Path("zero.ini"));
    {
        std::ofstream(Path("huge.ini"));
        fs::resize_file(Path("huge.ini"), (16u << 20) + 1);  // sparse: costs no disk
    }
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"fifo.ini", "not a regular file"},
        {"zero.ini", "not a regular file"},
        {"huge.ini", "too large"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(fds[0]);
            // Address space is capped at 1 GiB, so a read that grows without bound fails inside
            // the child instead of exhausting the machine.
            rlimit mem{1u << 30, 1u << 30};
            ::setrlimit(RLIMIT_AS, &mem);
            std::string error;
            auto ini = IniFile::load(Path(c.name), &error);
            Tini tini(Path(c.name));
            // A " | " marker is appended if either reader accepted the file, and the parent checks
            // for it below.
            if (tini.readable()) error += " | Tini read it";
            if (ini) error += " | loaded";
            (void)!::write(fds[1], error.data(), error.size());
            ::_exit(0);
        }
        ::close(fds[1]);
        int status = 0;
        bool done = false;
        // Polls up to 100 times, 50 ms apart, which is the 5 seconds reported below, then kills
        // and reaps the child.
        for (int i = 0; i < 100 && !done; ++i) {
            done = ::waitpid(pid, &status, WNOHANG) == pid;
            if (!done) ::usleep(50000);
        }
        if (!done) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        char buf[512];
        // Read only after the child has ended; a failed or empty read leaves the reason empty.
        ssize_t n = ::read(fds[0], buf, sizeof buf);
        ::close(fds[0]);
        // The assertions come after the child is reaped and the pipe is closed, so a failing case
        // leaves neither behind.
        ASSERT_TRUE(done) << "the load did not return in 5 seconds";
        ASSERT_TRUE(WIFEXITED(status)) << "the load crashed";
        std::string error(buf, n > 0 ? static_cast<size_t>(n) : 0);
        // The reason must give both the cause and the file's name.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_NE(error.find(c.name), std::string::npos) << error;
        EXPECT_EQ(error.find("|"), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace wb
