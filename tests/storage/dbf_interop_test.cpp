// A table written here, read back by other DBF readers (Python's dbfread and dbf
// modules): every field type, Thai text in code page 874 and a deleted record.
#include <stdio.h>
#include <sys/wait.h>

#include "base/cp874.h"
#include "storage/dbf_fixture.h"

namespace wb::dbftest {
namespace {

// A Python interpreter that has the Debian DBF modules; the system one first, since a
// user-installed python3 earlier on PATH may lack them.
std::string python() {
    for (const char* p : {"/usr/bin/python3", "python3"}) {
        std::string cmd = std::string("command -v ") + p + " >/dev/null 2>&1";
        if (std::system(cmd.c_str()) == 0) {
            std::string probe = std::string(p) + " -c 'import dbfread, dbf' >/dev/null 2>&1";
            if (std::system(probe.c_str()) == 0) return p;
        }
    }
    for (const char* p : {"/usr/bin/python3", "python3"})
        if (std::system((std::string("command -v ") + p + " >/dev/null 2>&1").c_str()) == 0)
            return p;  // present without the modules: the test fails and says so
    return "";
}

std::string run(const std::string& cmd, int* status) {
    std::string out;
    FILE* f = ::popen(cmd.c_str(), "r");
    if (!f) return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    *status = ::pclose(f);
    return out;
}

class DbfInteropTest : public DbfTest {
  protected:
    void SetUp() override {
        DbfTest::SetUp();
        py_ = python();
        if (py_.empty()) GTEST_SKIP() << "python3 is not installed";
        CreateTable("interop.dbf");
        DbfTable t = Open("INTEROP.DBF");
        Append(t, {Value::text(T("ข้าวเปลือก หอมมะลิ")), Num(1234.5, 10, 2), Num(25880),
                   Day(2026, 2, 28), Value::logical(true), Value::text("")});
        Append(t, {Value::text("DELETED"), Num(-7.25, 10, 2), Num(-1), Day(1999, 12, 31),
                   Value::logical(false), Value::text("")});
        Append(t, {Value::text(T("นาย ก")), Num(0, 10, 2), Num(0), Value::date(date::kEmpty),
                   Value::logical(false), Value::text("")});
        ASSERT_TRUE(t.lockRecord(2));
        t.read(2);
        t.setDeleted(true);
        t.write();
        t.unlockAll();
        t.commit();
    }

    // Runs a Python script with the table's path as its argument; returns its output.
    std::string Python(const std::string& script) {
        const std::string file = Path("read.py");
        std::ofstream(file) << script;
        int status = -1;
        std::string out = run(py_ + " " + file + " " + Path("INTEROP.DBF") + " 2>&1", &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
        return out;
    }

    std::string py_;
};

TEST_F(DbfInteropTest, DbfreadReadsEveryTypeThaiAndTheDeletedFlag) {
    // No encoding given: dbfread must take code page 874 from the header's byte.
    std::string out = Python(R"(
import sys
from dbfread import DBF
t = DBF(sys.argv[1])
print(t.encoding, len(t.records), len(t.deleted))
for f in t.fields:
    print(f.name, f.type, f.length, f.decimal_count)
for r in t:
    print(repr(r['NAME']), r['QTY'], r['WEIGHT'], r['DAYIN'], r['PAID'])
for r in t.deleted:
    print('deleted', repr(r['NAME']), r['QTY'], r['WEIGHT'], r['DAYIN'])
)");
    const std::string want =
        "cp874 2 1\n"
        "NAME C 20 0\n"
        "QTY N 10 2\n"
        "WEIGHT N 7 0\n"
        "DAYIN D 8 0\n"
        "PAID L 1 0\n"
        "NOTE M 10 0\n"
        "'ข้าวเปลือก หอมมะลิ' 1234.5 25880 2026-02-28 True\n"
        "'นาย ก' 0.0 0 None False\n"
        "deleted 'DELETED' -7.25 -1 1999-12-31\n";
    EXPECT_EQ(out, want);
}

TEST_F(DbfInteropTest, DbfModuleReadsTheSameTable) {
    std::string out = Python(R"(
import sys, dbf
t = dbf.Table(sys.argv[1])
t.open()
print(t.codepage.name, len(t))
for r in t:
    print(dbf.is_deleted(r), repr(r.name.rstrip()), r.qty, r.weight, r.dayin, r.paid)
t.close()
)");
    const std::string want =
        "cp874 3\n"
        "False 'ข้าวเปลือก หอมมะลิ' 1234.5 25880 2026-02-28 True\n"
        "True 'DELETED' -7.25 -1 1999-12-31 False\n"
        "False 'นาย ก' 0.0 0 None False\n";
    EXPECT_EQ(out, want);
}

}  // namespace
}  // namespace wb::dbftest
