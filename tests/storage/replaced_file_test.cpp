// Files replaced under a station: a pack or rebuild renames a new file over a table or index
// between another station's open and its lock, a crash leaves indexes older than their
// packed table, and things that are not files at all are named like tables.
//
// The race between open and lock is made certain, not likely: this binary's own fcntl()
// runs a hook just before a lock is taken on the byte the test names, and the hook does
// the other station's replacing right there.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>

#include "storage/lock_posix.h"
#include "storage/maintenance.h"
#include "storage/ntx.h"
#include "storage/workspace_fixture.h"

namespace {

// Runs once, just before the next lock request on byte `hookByte`.
std::function<void()> hook;
uint64_t hookByte = 0;

int realFcntl(int fd, int cmd, void* arg) {
    using Fn = int (*)(int, int, ...);
    static Fn real = reinterpret_cast<Fn>(::dlsym(RTLD_NEXT, "fcntl"));
    return real(fd, cmd, arg);
}

}  // namespace

extern "C" int fcntl(int fd, int cmd, ...) {
    va_list ap;
    va_start(ap, cmd);
    void* arg = va_arg(ap, void*);
    va_end(ap);
    if (hook && (cmd == F_OFD_SETLK || cmd == F_OFD_SETLKW)) {
        const auto* fl = static_cast<const struct flock*>(arg);
        if (fl->l_type != F_UNLCK && static_cast<uint64_t>(fl->l_start) == hookByte) {
            auto run = std::move(hook);
            hook = nullptr;
            run();
        }
    }
    return realFcntl(fd, cmd, arg);
}

namespace wb::wstest {
namespace {

const std::vector<std::string> kIndexes = {"WDATA1", "WDATA12", "WDATA13"};

class ReplacedFileTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        Create("WDATA1");
        std::vector<Row> rows;
        for (int i = 1; i <= 40; ++i) {
            char ticket[8], truck[12];
            std::snprintf(ticket, sizeof ticket, "%06d", i);
            std::snprintf(truck, sizeof truck, "TRK-%02d", i);
            rows.push_back(Ticket("1", ticket, truck, "F01", Day(2024, 1, 1 + i % 28), "08:00:00"));
        }
        Fill("WDATA1", rows);
        Index("WDATA1", "WDATA1", "STAT+TRUCK");
        Index("WDATA1", "WDATA12", "DTOS(DAYIN)+TMIN+TICKET");
        Index("WDATA1", "WDATA13", "COMPANY+ACCOUNT");
    }
    void TearDown() override {
        hook = nullptr;
        WorkspaceTest::TearDown();
    }

    // Marks every third record deleted and packs the table, as `wbctl reindex --pack` does
    // before it rebuilds the indexes.
    void PackAlone() {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path("WDATA1.DBF"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (uint32_t r = 1; r <= t.recordCount(); r += 3) {
            t.read(r);
            t.setDeleted(true);
            t.write();
        }
        maint::PackResult res = maint::pack(t);
        ASSERT_GT(res.removed, 0u);
    }
};

TEST_F(ReplacedFileTest, AnOpenRacingAPackWorksOnThePackedFile) {
    // Between this station's open of the old file and its lock, another station packs the
    // table: the packed file takes the name and the old one is closed and gone.
    hookByte = lock::kOpenModeByte;
    hook = [&] { PackAlone(); };
    dbf::DbfTable station;
    ASSERT_EQ(station.open(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    EXPECT_EQ(hook, nullptr);  // the pack did run in the window
    const uint32_t r = station.append();
    ASSERT_NE(r, 0u);
    station.put(station.fieldIndex("TICKET"), Text("999999"));
    station.write();
    station.commit();
    station.close();

    // The committed record is in the file the name holds now.
    dbf::DbfTable check;
    ASSERT_EQ(check.open(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_EQ(check.recordCount(), r);
    check.read(r);
    EXPECT_EQ(check.get(check.fieldIndex("TICKET")).str(), "999999");
    EXPECT_EQ(r, 40u - 14u + 1u);  // appended to the packed table (14 records removed)
}

TEST_F(ReplacedFileTest, AnIndexOpenRacingARebuildReadsTheNewFile) {
    hookByte = lock::kNtxByte;
    hook = [&] {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path("WDATA1.DBF"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        maint::buildIndex(t, Path("WDATA1.NTX"), "TRUCK");
    };
    NtxIndex ix;
    ix.open(Path("WDATA1.NTX"));
    EXPECT_EQ(hook, nullptr);
    EXPECT_EQ(ix.keyExpr(), "TRUCK");
    EXPECT_TRUE(ix.seek("TRK-07"));
    EXPECT_EQ(ix.recno(), 7u);
}

TEST_F(ReplacedFileTest, IndexesOlderThanTheirPackedTableAreNeverUsed) {
    // A crash between the packed table's rename and the rebuild of its indexes.
    PackAlone();
    ErrorInfo e = ErrorOf([&] { Open("WDATA1", "WDATA", kIndexes); });
    EXPECT_EQ(e.genCode, EG_CORRUPTION);
    EXPECT_EQ(e.subCode, WorkArea::kSubStaleIndex);
    EXPECT_NE(e.description.find("packed"), std::string::npos) << e.description;
    ws_->closeAll();

    // Once rebuilt, they match the table again, and so after every later pack.
    for (int round = 0; round < 2; ++round) {
        {
            dbf::DbfTable t;
            ASSERT_EQ(t.open(Path("WDATA1.DBF"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
            maint::buildIndex(t, Path("WDATA1.NTX"), "STAT+TRUCK");
            maint::buildIndex(t, Path("WDATA12.NTX"), "DTOS(DAYIN)+TMIN+TICKET");
            maint::buildIndex(t, Path("WDATA13.NTX"), "COMPANY+ACCOUNT");
        }
        WorkArea& a = Open("WDATA1", "WDATA", kIndexes);
        ASSERT_TRUE(a.seek(Text("1TRK-08")));
        EXPECT_EQ(Field(a, "TRUCK"), "TRK-08");
        ws_->closeAll();
        for (const std::string& ix : kIndexes) ExpectIndexMatchesTable("WDATA1", ix);
        if (round == 0) PackAlone();
    }
}

TEST_F(ReplacedFileTest, IndexesFromElsewhereStillOpenOnATableNeverPackedHere) {
    // An index without our mark (made by another program) on a table we never packed.
    std::fstream f(Path("WDATA13.NTX"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(ntx::kOwnOff);
    f.write("\0\0\0\0\0\0\0\0\0\0\0\0", 12);
    f.close();
    WorkArea& a = Open("WDATA1", "WDATA", kIndexes);
    a.setOrder(3);
    a.top();
    EXPECT_FALSE(a.eof());
}

// Opens `path` the way each reader does, in a child that an alarm ends if it blocks.
int ChildOpens(const std::function<void()>& open) {
    pid_t pid = ::fork();
    if (pid == 0) {
        ::alarm(5);
        try {
            open();
        } catch (const Error&) {
            ::_exit(0);  // refused with an error: what we want
        }
        ::_exit(1);  // opened as if it were a table
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

TEST_F(ReplacedFileTest, AFifoOrDeviceNamedLikeATableIsRefusedWithoutWaiting) {
    ASSERT_EQ(::mkfifo(Path("FIFO.DBF").c_str(), 0644), 0);
    ASSERT_EQ(::mkfifo(Path("FIFO.NTX").c_str(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", Path("ZERO.DBF").c_str()), 0);
    struct Case {
        const char* what;
        std::function<void()> open;
    } cases[] = {
        {"fifo table read-only",
         [&] {
             dbf::DbfTable t;
             t.open(Path("FIFO.DBF"), dbf::OpenMode::Shared, dbf::Access::ReadOnly);
         }},
        {"fifo table", [&] { dbf::DbfTable().open(Path("FIFO.DBF"), dbf::OpenMode::Shared); }},
        {"device table",
         [&] {
             dbf::DbfTable t;
             t.open(Path("ZERO.DBF"), dbf::OpenMode::Shared, dbf::Access::ReadOnly);
         }},
        {"fifo index", [&] { NtxIndex().open(Path("FIFO.NTX"), NtxIndex::Share::Shared, true); }},
        {"fifo copied", [&] { maint::copyFile(Path("FIFO.DBF"), Path("COPY.DBF")); }},
    };
    for (const Case& c : cases) {
        int status = ChildOpens(c.open);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << c.what << (WIFSIGNALED(status) ? ": blocked or crashed" : ": opened");
    }
}

}  // namespace
}  // namespace wb::wstest
