// Several processes on one table at once, as several workstations are: concurrent
// appends, and locks that belong to a station until it lets go or dies.
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <set>

#include "base/cp874.h"
#include "storage/dbf_fixture.h"
#include "storage/lock_posix.h"
#include "support/gate.h"

namespace wb::dbftest {
namespace {

using wb::testing::Gate;

// Runs body in a child process; its result is the child's exit code (99 for an Error).
pid_t Spawn(const std::function<int()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        int code = 98;
        try {
            code = body();
        } catch (const Error& e) {
            std::fprintf(stderr, "child %d: %s\n", ::getpid(), e.what());
            code = 99;
        }
        ::_exit(code);
    }
    return pid;
}

int ExitCode(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class DbfMultiProcessTest : public DbfTest {
  protected:
    void SetUp() override {
        DbfTest::SetUp();
        CreateTable("T.DBF", {{"WORKER", 'N', 2, 0}, {"SEQ", 'N', 5, 0}, {"NAME", 'C', 12, 0}});
    }
};

TEST_F(DbfMultiProcessTest, ConcurrentAppendsKeepEveryRecordExactlyOnce) {
    constexpr int kWorkers = 4, kEach = 150;
    Gate start;
    std::vector<pid_t> pids;
    for (int w = 1; w <= kWorkers; ++w) {
        pids.push_back(Spawn([&, w] {
            start.wait();
            DbfTable t;
            if (t.open(Path("T.DBF"), OpenMode::Shared) != OpenStatus::Ok) return 1;
            for (int i = 1; i <= kEach; ++i) {
                uint32_t r = 0;
                while (r == 0) r = t.append();
                t.put(0, Num(w, 2));
                t.put(1, Num(i, 5));
                t.put(2, Value::text(T("สถานี ") + std::to_string(w)));
                t.write();
                t.unlockRecord(r);
            }
            t.commit();
            return 0;
        }));
    }
    // A station that only reads meanwhile: the count never goes back and never runs
    // ahead of the file (that would be reported as damage), and what it counts reads.
    pids.push_back(Spawn([&] {
        start.wait();
        DbfTable t;
        if (t.open(Path("T.DBF"), OpenMode::Shared) != OpenStatus::Ok) return 1;
        uint32_t last = 0;
        for (int i = 0; i < 2000 && last < kWorkers * kEach; ++i) {
            uint32_t n = t.recordCount();
            if (n < last) return 2;
            if (n > 0) t.read(n);
            last = n;
        }
        return 0;
    }));
    start.go();
    for (pid_t p : pids) EXPECT_EQ(ExitCode(p), 0);

    DbfTable t = Open("T.DBF", OpenMode::Exclusive);
    ASSERT_EQ(t.recordCount(), static_cast<uint32_t>(kWorkers * kEach));
    const std::string bytes = Bytes("T.DBF");
    EXPECT_EQ(dbf::getU32(&bytes[4]), static_cast<uint32_t>(kWorkers * kEach));
    EXPECT_EQ(bytes.size(), t.headerLength() + size_t{kWorkers * kEach} * t.recordLength() + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    std::set<std::pair<int, int>> seen;
    for (uint32_t r = 1; r <= t.recordCount(); ++r) {
        t.read(r);
        int w = static_cast<int>(t.get(0).num()), i = static_cast<int>(t.get(1).num());
        EXPECT_TRUE(seen.insert({w, i}).second) << "worker " << w << " record " << i << " twice";
        EXPECT_EQ(t.get(2).str().substr(0, T("สถานี ").size() + 1), T("สถานี ") + std::to_string(w));
    }
    EXPECT_EQ(seen.size(), size_t{kWorkers * kEach});
    EXPECT_EQ(seen.begin()->first, 1);
    EXPECT_EQ(seen.rbegin()->first, kWorkers);
}

// True once the kernel shows a station waiting for a lock on this file (/proc/locks marks
// waiters with "->"). Gives up after ten seconds.
bool SomeoneWaitsForALockOn(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return false;
    const std::string inode = ":" + std::to_string(st.st_ino) + " ";
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < until) {
        std::ifstream in("/proc/locks");
        for (std::string line; std::getline(in, line);)
            if (line.find("->") != std::string::npos && line.find(inode) != std::string::npos)
                return true;
        ::sched_yield();
    }
    return false;
}

TEST_F(DbfMultiProcessTest, AppendWaitsWhileAnotherStationHoldsTheHeaderLock) {
    {
        DbfTable t = Open("T.DBF");
        Append(t, {Num(0, 2), Num(1, 5)});
    }
    Gate locked;
    pid_t child = Spawn([&] {
        // A station in the middle of its own append: it holds the header lock, and only
        // once the other station waits for it does it write record 2 and the new count.
        int fd = ::open(Path("T.DBF").c_str(), O_RDWR);
        if (fd < 0) return 1;
        lock::waitLock(fd, lock::kBase, 1, lock::Mode::Exclusive);
        locked.go();
        if (!SomeoneWaitsForALockOn(Path("T.DBF"))) return 2;
        DbfTable view;  // only to learn the layout
        if (view.open(Path("T.DBF"), OpenMode::Shared, dbf::Access::ReadOnly) != OpenStatus::Ok)
            return 3;
        std::string rec(view.recordLength(), ' ');
        rec.replace(1 + 2, 5, "    2");
        rec += '\x1A';
        char count[4];
        dbf::putU32(count, 2);
        if (::pwrite(fd, rec.data(), rec.size(), view.headerLength() + view.recordLength()) !=
                static_cast<ssize_t>(rec.size()) ||
            ::pwrite(fd, count, 4, 4) != 4)
            return 4;
        ::close(fd);  // lets the header lock go
        return 0;
    });
    locked.wait();
    DbfTable t = Open("T.DBF");
    EXPECT_EQ(t.append(), 3u);  // blocks until the other append is complete
    EXPECT_EQ(ExitCode(child), 0);
    t.unlockAll();
    EXPECT_EQ(t.recordCount(), 3u);
    EXPECT_EQ(Get(t, 2, "SEQ").num(), 2);
    EXPECT_EQ(Get(t, 3, "SEQ").num(), 0);
    EXPECT_EQ(dbf::getU32(&Bytes("T.DBF")[4]), 3u);
}

TEST_F(DbfMultiProcessTest, AnotherProcesssLocksHoldUntilItLetsGoOrDies) {
    {
        DbfTable t = Open("T.DBF");
        for (int i = 1; i <= 3; ++i) Append(t, {Num(0, 2), Num(i, 5)});
    }
    Gate locked, release, unlocked, quit;
    pid_t child = Spawn([&] {
        DbfTable t;
        if (t.open(Path("T.DBF"), OpenMode::Shared) != OpenStatus::Ok) return 1;
        if (!t.lockRecord(2)) return 2;
        locked.go();
        release.wait();
        t.unlockAll();
        unlocked.go();
        if (!t.lockRecord(3)) return 3;
        quit.wait();
        return 0;  // exits holding record 3
    });
    locked.wait();
    DbfTable t = Open("T.DBF");
    EXPECT_FALSE(t.lockRecord(2));
    EXPECT_TRUE(t.lockRecord(1));
    EXPECT_FALSE(t.lockFile());
    DbfTable x;
    EXPECT_EQ(x.open(Path("T.DBF"), OpenMode::Exclusive), OpenStatus::Busy);
    t.unlockAll();

    release.go();
    unlocked.wait();
    EXPECT_TRUE(t.lockRecord(2));
    t.unlockAll();

    quit.go();
    EXPECT_EQ(ExitCode(child), 0);
    EXPECT_TRUE(t.lockRecord(3));
    t.close();
    EXPECT_EQ(x.open(Path("T.DBF"), OpenMode::Exclusive), OpenStatus::Ok);
}

TEST_F(DbfMultiProcessTest, ExclusiveOpenInAnotherProcessKeepsEveryoneOutUntilClosed) {
    Gate opened, done;
    pid_t child = Spawn([&] {
        DbfTable t;
        if (t.open(Path("T.DBF"), OpenMode::Exclusive) != OpenStatus::Ok) return 1;
        opened.go();
        done.wait();
        return 0;
    });
    opened.wait();
    DbfTable t;
    EXPECT_EQ(t.open(Path("T.DBF"), OpenMode::Shared), OpenStatus::Busy);
    EXPECT_EQ(ErrorOf([&] { CreateTable("T.DBF"); }).genCode, EG_CREATE);
    done.go();
    EXPECT_EQ(ExitCode(child), 0);
    EXPECT_EQ(t.open(Path("T.DBF"), OpenMode::Shared), OpenStatus::Ok);
}

}  // namespace
}  // namespace wb::dbftest
