// wbctl init, check, reindex and dump, run as the installer runs them, on fresh folders.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/error.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/maintenance.h"
#include "storage/ntx.h"
#include "support/child.h"
#include "support/run_command.h"
#include "users/encrypt.h"

namespace wb {
namespace {

struct Result {
    int code = -1;
    std::string out;
};

bool Has(const std::string& text, const std::string& fragment) {
    return text.find(fragment) != std::string::npos;
}

class WbctlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_wbctl_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        site_ = dir_ + "/site";
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Runs wbctl with these arguments (already quoted where needed; they may redirect its
    // stdout), in the folder `cwd` when one is given; stdout and stderr.
    Result Wbctl(const std::string& args, const std::string& cwd = "") {
        std::string cmd = std::string("'") + WBCTL_PATH + "' " + args;
        if (!cwd.empty()) cmd = "cd '" + cwd + "' && " + cmd;
        return Shell(cmd);
    }
    // Runs a shell command; its stdout and stderr.
    Result Shell(const std::string& command) {
        wb::testing::CommandResult c = wb::testing::RunCommand("{ " + command + "; } 2>&1");
        return {c.code, std::move(c.out)};
    }
    // check of the whole site: its exit code, with the report shown when it is not `want`.
    void ExpectCheck(int want) {
        Result r = Wbctl("check '" + site_ + "'");
        EXPECT_EQ(r.code, want) << r.out;
    }
    // Marks record `recno` of a table deleted, as a station's deletion does; with `pack`,
    // also packs the table alone, as a rebuild cut short after its pack would leave it.
    void MarkDeleted(const std::string& table, uint32_t recno, bool pack = false) {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(table, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        t.read(recno);
        t.setDeleted(true);
        t.write();
        if (pack) {
            ASSERT_EQ(maint::pack(t).removed, 1u);
        }
    }
    Result Init(const std::string& extra = "") {
        return Wbctl("init '" + site_ + "' --admin boss --password s3cret " + extra);
    }
    std::string Codes() const { return site_ + "/CODES/"; }
    std::string Data() const { return site_ + "/DATA/"; }

    std::string dir_, site_;
};

TEST_F(WbctlTest, InitMakesAnInstallationThatChecksClean) {
    Result init = Init();
    ASSERT_EQ(init.code, 0) << init.out;

    std::ifstream ini(site_ + "/RIGEL.INI", std::ios::binary);
    std::string settings(std::istreambuf_iterator<char>(ini), {});
    EXPECT_TRUE(Has(settings, "[Path]\r\n"));
    for (std::string line : {"Table=" + Codes(), "Exe=" + Data(), "BackUp=" + site_ + "/BACKUP/",
                             "Work=" + site_ + "/WORK/"})
        EXPECT_TRUE(Has(settings, line + "\r\n")) << line << " in\n" << settings;

    for (const catalogue::TableDef& t : catalogue::tables()) {
        if (t.kind == catalogue::Kind::Work || t.optional) continue;
        SCOPED_TRACE(std::string(t.name));
        const std::string dir = t.dir == catalogue::Dir::Codes ? Codes() : Data();
        EXPECT_TRUE(std::filesystem::exists(dir + std::string(t.file) + ".DBF"));
        for (const catalogue::IndexDef& ix : t.indexes)
            EXPECT_TRUE(std::filesystem::exists(dir + std::string(ix.file) + ".NTX"));
    }

    dbf::DbfTable emp;
    ASSERT_EQ(emp.open(Codes() + "EMPLOYEE.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_EQ(emp.recordCount(), 1u);
    emp.read(1);
    EXPECT_EQ(emp.get(emp.fieldIndex("CODE")).str().substr(0, 5), "BOSS ");
    EXPECT_EQ(emp.get(emp.fieldIndex("PASS_W")).str(), users::encrypt("S3CRET"));
    EXPECT_EQ(emp.get(emp.fieldIndex("TRUSTEE")).str(), std::string(catalogue::kRightsLength, '6'));

    dbf::DbfTable consec;
    ASSERT_EQ(consec.open(Codes() + "CONSEC.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_EQ(consec.recordCount(), catalogue::runningNumberCodes().size());
    for (uint32_t r = 1; r <= consec.recordCount(); ++r) {
        consec.read(r);
        EXPECT_EQ(consec.get(consec.fieldIndex("CSNO")).num(), 1);
        EXPECT_EQ(consec.get(consec.fieldIndex("CODE")).str().substr(0, 5),
                  catalogue::runningNumberCodes()[r - 1]);
    }

    Result check = Wbctl("check '" + site_ + "'");
    EXPECT_EQ(check.code, 0) << check.out;
    EXPECT_TRUE(Has(check.out, "WDATA12.NTX")) << check.out;
    EXPECT_FALSE(Has(check.out, "FAULT")) << check.out;
}

TEST_F(WbctlTest, DemoDataIsThaiAndDumpShowsItAsUtf8) {
    ASSERT_EQ(Init("--demo").code, 0);
    ExpectCheck(0);

    // Stored as code page 874, shown as UTF-8.
    dbf::DbfTable farmer;
    ASSERT_EQ(farmer.open(Codes() + "FARMER.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_GE(farmer.recordCount(), 3u);
    farmer.read(1);
    const std::string name = farmer.get(farmer.fieldIndex("NAME")).str();
    EXPECT_EQ(name.find('\xE0'), std::string::npos) << "no UTF-8 lead bytes in the table";
    farmer.close();

    Result dump = Wbctl("dump '" + Codes() + "FARMER.DBF'");
    ASSERT_EQ(dump.code, 0) << dump.out;
    EXPECT_TRUE(
        Has(dump.out,
            "1\t \tS001\t" + cp874::toUtf8(name.substr(0, name.find_last_not_of(' ') + 1)) + "\t"))
        << dump.out;
    for (const char* table :
         {"PRODUCT", "UNIT", "WHOUSE", "MOISTURE", "MIXTURE", "QUALITY", "TRUCKDT", "COMPANY"}) {
        SCOPED_TRACE(table);
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Codes() + table + ".DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        EXPECT_GE(t.recordCount(), 3u);
    }
}

TEST_F(WbctlTest, DumpMarksDeletedRecordsAndFollowsAnIndex) {
    ASSERT_EQ(Init("--demo").code, 0);
    MarkDeleted(Codes() + "WHOUSE.DBF", 2);
    Result dump = Wbctl("dump '" + Codes() + "whouse.dbf'");
    ASSERT_EQ(dump.code, 0) << dump.out;
    EXPECT_TRUE(Has(dump.out, "1\t \tW01\t" + std::string("โกดังกลาง") + "\t\n")) << dump.out;
    EXPECT_TRUE(Has(dump.out, "2\t*\tW02\t")) << dump.out;

    Result ordered =
        Wbctl("dump '" + Codes() + "TRUCKDT.DBF' --index '" + Codes() + "TRUCKDT.NTX'");
    ASSERT_EQ(ordered.code, 0) << ordered.out;
    // By registration: the one beginning with a digit 3 comes before those with 7 and 8.
    EXPECT_LT(ordered.out.find("3ฒ-4567"), ordered.out.find("70-1122")) << ordered.out;
    EXPECT_EQ(ordered.out.substr(0, 2), "3\t") << ordered.out;
}

// A dump whose reader has stopped reading holds no index lock: another station's insert into
// the same index goes through while the dump waits on its full pipe.
TEST_F(WbctlTest, APausedIndexDumpDoesNotHoldUpWriters) {
    const std::string table = dir_ + "/T.DBF", index = dir_ + "/T.NTX";
    {
        dbf::DbfTable::create(table, {{"NAME", 'C', 60, 0}});
        dbf::DbfTable t;
        ASSERT_EQ(t.open(table, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (int i = 0; i < 2000; ++i) {
            t.append();
            t.put(0, Value::text("NAME " + std::to_string(100000 + i)));
            t.write();
        }
        t.commit();
        maint::buildIndex(t, index, "NAME");
    }
    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    ASSERT_GE(::fcntl(out[1], F_SETPIPE_SZ, 4096), 0);
    pid_t dump = ::fork();
    ASSERT_GE(dump, 0);
    if (dump == 0) {
        ::dup2(out[1], 1);
        ::close(out[0]);
        ::close(out[1]);
        ::execl(WBCTL_PATH, WBCTL_PATH, "dump", table.c_str(), "--index", index.c_str(), nullptr);
        ::_exit(127);
    }
    ::close(out[1]);
    // Wait until the pipe is full: the dump is then stuck in its output.
    const int capacity = ::fcntl(out[0], F_GETPIPE_SZ);
    int queued = 0;
    for (int i = 0; i < 2000 && queued < capacity; ++i) {
        ::usleep(10000);
        ASSERT_EQ(::ioctl(out[0], FIONREAD, &queued), 0);
    }
    ASSERT_EQ(queued, capacity) << "the dump never filled its pipe";

    pid_t writer = testing::spawn([&] {
        NtxIndex ix;
        ix.open(index);
        if (!ix.insert("NAME 099999", 1)) ::_exit(2);
    });
    int code = -1;
    // A deadlock detector, not a speed target: the insert waits for no one.
    for (int i = 0; i < 1000 && code < 0; ++i) {
        int st = 0;
        if (::waitpid(writer, &st, WNOHANG) == writer)
            code = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
        else
            ::usleep(10000);
    }
    if (code < 0) {
        ::kill(writer, SIGKILL);
        ::waitpid(writer, nullptr, 0);
        ::kill(dump, SIGKILL);
    }
    EXPECT_EQ(code, 0) << (code < 0 ? "the insert was still waiting after 10 s" : "insert failed");

    // Read on, the dump finishes: every record once, in key order across its batches (the
    // new key sorts before the place the dump had reached).
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;)
        text.append(buf, static_cast<size_t>(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(dump, &status, 0), dump);
    if (code < 0) return;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    std::string want;
    for (int i = 0; i < 2000; ++i)
        want += std::to_string(i + 1) + "\t \tNAME " + std::to_string(100000 + i) + "\n";
    EXPECT_TRUE(text == want) << text.size() << " bytes dumped, " << want.size() << " expected";
}

// A table whose header counts records its file no longer holds (a copy cut short) opens
// nowhere; check says how to repair it, and repair keeps every whole record, only with the
// table closed everywhere.
TEST_F(WbctlTest, RepairKeepsTheWholeRecordsOfATableCutShort) {
    struct Cut {
        const char* name;
        int records;  // whole records left
        int extra;    // bytes of the next record left after them
        bool mark;    // a 0x1A right after them: a repair that stopped before storing the count
    };
    for (const Cut& cut : {Cut{"inside a record", 6, 9, false}, Cut{"between records", 6, 0, false},
                           Cut{"mark put back, count not yet", 6, 0, true}}) {
        SCOPED_TRACE(cut.name);
        const std::string table = dir_ + "/CUT.DBF";
        size_t recordStart = 0, recordLen = 0;
        {
            dbf::DbfTable::create(table, {{"NAME", 'C', 20, 0}});
            dbf::DbfTable t;
            ASSERT_EQ(t.open(table, dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
            for (int i = 1; i <= 10; ++i) {
                t.append();
                t.put(0, Value::text("REC " + std::to_string(i)));
                t.write();
            }
            t.commit();
            recordStart = t.headerLength();
            recordLen = t.recordLength();
        }
        // A station that had the table open before it was cut holds up the repair.
        dbf::DbfTable open;
        ASSERT_EQ(open.open(table, dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        const size_t size = recordStart + recordLen * static_cast<size_t>(cut.records);
        ASSERT_EQ(::truncate(table.c_str(), static_cast<off_t>(size + cut.extra)), 0);
        if (cut.mark) {
            std::ofstream(table, std::ios::binary | std::ios::app) << '\x1A';
        }
        dbf::DbfTable t;
        EXPECT_THROW(t.open(table, dbf::OpenMode::Shared), Error);

        Result check = Wbctl("check '" + table + "'");
        EXPECT_EQ(check.code, 1) << check.out;
        EXPECT_TRUE(Has(check.out, "the file holds 6 whole records: \"wbctl repair " + table))
            << check.out;
        Result busy = Wbctl("repair '" + table + "'");
        EXPECT_EQ(busy.code, 1) << busy.out;
        EXPECT_TRUE(Has(busy.out, "open at another station")) << busy.out;
        open.close();

        Result repair = Wbctl("repair '" + table + "'");
        EXPECT_EQ(repair.code, 0) << repair.out;
        EXPECT_TRUE(Has(repair.out, "counted 10 records, the file holds 6 whole ones"))
            << repair.out;
        EXPECT_EQ(std::filesystem::file_size(table), size + 1);
        ASSERT_EQ(t.open(table, dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        ASSERT_EQ(t.recordCount(), 6u);
        for (uint32_t r = 1; r <= 6; ++r) {
            t.read(r);
            std::string name = "REC " + std::to_string(r);
            name.resize(20, ' ');
            EXPECT_EQ(t.get(0).str(), name);
        }
        t.close();
        std::ifstream in(table, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(size));
        EXPECT_EQ(in.get(), 0x1A);
        EXPECT_EQ(Wbctl("check '" + table + "'").code, 0);
        Result again = Wbctl("repair '" + table + "'");
        EXPECT_EQ(again.code, 0) << again.out;
        EXPECT_TRUE(Has(again.out, "nothing to repair")) << again.out;
        std::filesystem::remove(table);
    }
}

TEST_F(WbctlTest, ACorruptedIndexFailsTheCheckByNameAndReindexRepairsIt) {
    ASSERT_EQ(Init("--demo").code, 0);
    // Swap the record numbers of two keys in the one leaf page of PRODUCT.NTX: a sound tree
    // that points at the wrong records.
    const std::string ntx = Codes() + "PRODUCT.NTX";
    {
        std::fstream f(ntx, std::ios::in | std::ios::out | std::ios::binary);
        std::string page(1024, '\0');
        f.seekg(1024);
        f.read(page.data(), 1024);
        auto item = [&](int i) {
            unsigned char lo = static_cast<unsigned char>(page[2 + 2 * i]);
            unsigned char hi = static_cast<unsigned char>(page[3 + 2 * i]);
            return lo | hi << 8;
        };
        std::swap_ranges(page.begin() + item(0) + 4, page.begin() + item(0) + 8,
                         page.begin() + item(1) + 4);
        f.seekp(1024);
        f.write(page.data(), 1024);
    }
    Result bad = Wbctl("check '" + site_ + "'");
    EXPECT_EQ(bad.code, 1) << bad.out;
    EXPECT_TRUE(Has(bad.out, "FAULT " + ntx)) << bad.out;
    EXPECT_TRUE(Has(bad.out, "differ")) << bad.out;

    Result re = Wbctl("reindex '" + site_ + "'");
    EXPECT_EQ(re.code, 0) << re.out;
    Result good = Wbctl("check '" + site_ + "'");
    EXPECT_EQ(good.code, 0) << good.out;
}

TEST_F(WbctlTest, ReindexSkipsATableInUseAndSaysSo) {
    ASSERT_EQ(Init().code, 0);
    std::filesystem::remove(Data() + "WDATA32.NTX");
    ExpectCheck(1);

    dbf::DbfTable held;
    ASSERT_EQ(held.open(Data() + "WDATA1.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    Result re = Wbctl("reindex '" + site_ + "'");
    EXPECT_EQ(re.code, 1) << re.out;
    EXPECT_TRUE(Has(re.out, "WDATA1.DBF: in use")) << re.out;
    EXPECT_TRUE(Has(re.out, "WDATA32.NTX: rebuilt")) << re.out;
    held.close();
    ExpectCheck(0);
}

TEST_F(WbctlTest, ReindexWithPackRemovesDeletedRecords) {
    ASSERT_EQ(Init("--demo").code, 0);
    MarkDeleted(Codes() + "UNIT.DBF", 1);
    Result re = Wbctl("reindex '" + site_ + "' --pack");
    EXPECT_EQ(re.code, 0) << re.out;
    EXPECT_TRUE(Has(re.out, "UNIT.DBF: packed, 3 records kept, 1 removed")) << re.out;
    ExpectCheck(0);
}

TEST_F(WbctlTest, IndexesMissedByAPackAreNamedAndNeverFollowed) {
    // What a crash between the packed table's rename and its index rebuild leaves behind.
    ASSERT_EQ(Init("--demo").code, 0);
    MarkDeleted(Codes() + "UNIT.DBF", 1, true);
    Result check = Wbctl("check '" + site_ + "'");
    EXPECT_NE(check.code, 0);
    EXPECT_TRUE(Has(check.out, "made before the table was last packed")) << check.out;
    Result dump = Wbctl("dump '" + Codes() + "UNIT.DBF' --index '" + Codes() + "UNIT.NTX'");
    EXPECT_NE(dump.code, 0);
    EXPECT_TRUE(Has(dump.out, "rebuild")) << dump.out;
    EXPECT_EQ(Wbctl("reindex '" + site_ + "'").code, 0);
    ExpectCheck(0);
}

// The [Path] folders mean what they mean to the program: relative to the settings file,
// the first of a repeated key, without quotes, a drive letter for the default folder.
TEST_F(WbctlTest, PathsAreReadAsTheProgramReadsThem) {
    ASSERT_EQ(Init().code, 0);
    std::ifstream in(site_ + "/RIGEL.INI", std::ios::binary);
    const std::string original(std::istreambuf_iterator<char>(in), {});
    const std::string table = "Table=" + Codes() + "\r\n", exe = "Exe=" + Data() + "\r\n";
    ASSERT_TRUE(Has(original, table + exe));
    const std::string variants[] = {
        "Table=CODES\r\nTable=/nonexistent/\r\nExe='DATA'\r\n",
        "Table=C:\\RIGEL85\\\r\nExe=\"../site/DATA/\"\r\n",
    };
    for (const std::string& paths : variants) {
        SCOPED_TRACE(paths);
        std::string settings = original;
        settings.replace(settings.find(table + exe), table.size() + exe.size(), paths);
        std::ofstream(site_ + "/RIGEL.INI", std::ios::binary | std::ios::trunc) << settings;
        // Run from the folder above, where a path taken from the working folder finds nothing.
        Result check = Wbctl("check site", dir_);
        EXPECT_EQ(check.code, 0) << check.out;
        EXPECT_TRUE(Has(check.out, "WDATA12.NTX")) << check.out;
        std::ifstream after(site_ + "/RIGEL.INI", std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), settings)
            << "check writes nothing";
    }
}

// Output that cannot be written is an error, never a silent success.
TEST_F(WbctlTest, AnOutputThatCannotBeWrittenFailsTheCommand) {
    ASSERT_EQ(Init("--demo").code, 0);
    for (const std::string& args :
         {"check '" + site_ + "'", "reindex '" + site_ + "'", "dump '" + Codes() + "FARMER.DBF'",
          std::string("eval \"'x'\"")}) {
        SCOPED_TRACE(args);
        ASSERT_EQ(Wbctl(args + " >/dev/null").code, 0);
        Result full = Wbctl(args + " >/dev/full");
        EXPECT_EQ(full.code, 1);
        EXPECT_TRUE(Has(full.out, "cannot write the output")) << full.out;
    }
}

// The disk fills up during init (a file size limit stands in for it): what init made is
// removed, what the folder held is kept, and a second init then succeeds.
TEST_F(WbctlTest, AnInitThatFailsPartWayLeavesTheFolderAsItWas) {
    std::filesystem::create_directories(site_);
    std::ofstream(site_ + "/notes.txt") << "kept";
    Result full = Shell("trap '' XFSZ; ulimit -f 16; '" + std::string(WBCTL_PATH) + "' init '" +
                        site_ + "' --admin boss --password s3cret");
    EXPECT_EQ(full.code, 1) << full.out;
    EXPECT_TRUE(Has(full.out, "removed what it had made")) << full.out;
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(site_))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});

    Result again = Init();
    EXPECT_EQ(again.code, 0) << again.out;
    ExpectCheck(0);
}

// The settings file is code page 874 and its folder names are the file system's bytes:
// a folder whose path is not ASCII is refused before anything is made.
TEST_F(WbctlTest, InitRefusesAFolderWhosePathIsNotAscii) {
    const std::string thai = dir_ + "/โรงสี";
    Result r = Wbctl("init '" + thai + "' --admin boss --password s3cret");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_TRUE(Has(r.out, "ASCII")) << r.out;
    EXPECT_FALSE(std::filesystem::exists(thai));
}

TEST_F(WbctlTest, InitNeverOverwritesAnInstallation) {
    ASSERT_EQ(Init("--demo").code, 0);
    std::ifstream in(Codes() + "FARMER.DBF", std::ios::binary);
    const std::string before(std::istreambuf_iterator<char>(in), {});
    Result again = Init();
    EXPECT_EQ(again.code, 1) << again.out;
    EXPECT_TRUE(Has(again.out, "already")) << again.out;
    std::ifstream after(Codes() + "FARMER.DBF", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(after), {}), before);

    // Tables without a settings file are not overwritten either.
    std::filesystem::remove(site_ + "/RIGEL.INI");
    EXPECT_EQ(Init().code, 1);
}

TEST_F(WbctlTest, BadArgumentsAreRefused) {
    struct Case {
        const char* args;
        int code;
    } cases[] = {
        {"init", 2},
        {"init X --admin A", 2},
        {"init X --admin A --password TOOLONG7", 2},
        {"init X --admin 'TWO WORDS' --password p", 2},
        {"check", 2},
        {"reindex", 2},
        {"dump", 2},
        {"nosuchcommand", 2},
        {"check /nonexistent/folder", 1},
        {"dump /nonexistent/T.DBF", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        EXPECT_EQ(Wbctl(c.args).code, c.code);
    }
    EXPECT_FALSE(std::filesystem::exists("X")) << "a refused init creates nothing";
}

TEST_F(WbctlTest, CheckNamesTheStaleSampleIndexesAndNeverCrashesOnSamples) {
    const std::string s = WB_SAMPLES_DIR;
    if (!std::filesystem::exists(s + "/set5")) GTEST_SKIP() << "no sample files here";
    Result stale = Wbctl("check '" + s + "/set5/customer.dbf' '" + s + "/set5/custlast.ntx' '" + s +
                         "/set5/custname.ntx'");
    EXPECT_EQ(stale.code, 1) << stale.out;
    EXPECT_TRUE(Has(stale.out, "FAULT " + s + "/set5/custlast.ntx")) << stale.out;
    EXPECT_TRUE(Has(stale.out, "stale")) << stale.out;

    for (const auto& set : std::filesystem::directory_iterator(s)) {
        if (!set.is_directory()) continue;
        std::string table, indexes;
        for (const auto& f : std::filesystem::directory_iterator(set.path())) {
            std::string ext = fsname::upper(f.path().extension().string());
            if (ext == ".DBF" && table.empty()) table = f.path().string();
            if (ext == ".NTX") indexes += " '" + f.path().string() + "'";
        }
        if (table.empty()) continue;
        SCOPED_TRACE(set.path().string());
        Result r = Wbctl("check '" + table + "'" + indexes);
        EXPECT_TRUE(r.code == 0 || r.code == 1) << r.out;
        Result d = Wbctl("dump '" + table + "'");
        EXPECT_EQ(d.code, 0) << d.out.substr(0, 2000);
    }
}

}  // namespace
}  // namespace wb
