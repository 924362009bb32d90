// A station killed while it appends: the table still opens, no committed record is lost,
// the check flags an index that the crash left out of step (and only then), and the rebuild
// repairs it. The writer is a forked process killed with SIGKILL. And a check run while
// stations write: it reports a truly damaged index and nothing else.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/maintenance.h"
#include "storage/maintenance_check.h"
#include "storage/ntx.h"
#include "storage/table_key.h"
#include "storage/workspace.h"

namespace wb {
namespace {

using dbf::DbfTable;
using dbf::OpenMode;
using dbf::OpenStatus;

const char* const kIndexes[][2] = {{"WDATA1.NTX", "STAT+TRUCK"},
                                   {"WDATA12.NTX", "DTOS(DAYIN)+TMIN+TICKET"},
                                   {"WDATA13.NTX", "COMPANY+ACCOUNT"}};

class CrashTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_crash_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        table_ = DbfTable::create(dir_ + "/WDATA1.DBF",
                                  catalogue::dbfFields(*catalogue::findTable("WDATA1")));
        Rebuild();
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Index(int i) const { return dir_ + "/" + kIndexes[i][0]; }

    // The rebuild: the table held exclusively, every index written anew.
    void Rebuild() {
        DbfTable t;
        ASSERT_EQ(t.open(table_, OpenMode::Exclusive), OpenStatus::Ok);
        for (int i = 0; i < 3; ++i) maint::buildIndex(t, Index(i), kIndexes[i][1]);
    }

    // Whether index i differs from what the table's records say, found by walking it with
    // the cursor and recomputing every key (not through the checker).
    bool OutOfStep(DbfTable& t, int i) {
        std::multiset<std::pair<std::string, uint32_t>> walked, wanted;
        try {
            NtxIndex ix;
            ix.open(Index(i), NtxIndex::Share::Shared, true);
            NtxIndex::Lock hold(ix, NtxIndex::Lock::Read);
            for (ix.top(); !ix.eof(); ix.skip(1)) walked.insert({ix.key(), ix.recno()});
            TableKey key(t, kIndexes[i][1]);
            key.setShape({ix.keyLen(), ix.keyDec()});
            for (uint32_t r = 1; r <= t.recordCount(); ++r) {
                t.read(r);
                wanted.insert({key.key(), r});
            }
        } catch (const Error&) {
            return true;
        }
        return walked != wanted;
    }

    // Tickets in the table, each with how often it appears.
    std::map<uint32_t, int> Tickets(DbfTable& t) {
        std::map<uint32_t, int> seen;
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            std::string s = t.get(t.fieldIndex("TICKET")).str();
            if (s != "      ") ++seen[static_cast<uint32_t>(std::stoul(s))];
        }
        return seen;
    }

    std::string dir_, table_;
};

// Puts the values of ticket n in the work area's record; the ticket number itself only
// with `ticket`.
void Fill(WorkArea& a, uint32_t n, bool ticket) {
    char text[8];
    std::snprintf(text, sizeof text, "%06u", n);
    a.replace("STAT", Value::text(n % 3 ? "2" : "1"));
    if (ticket) a.replace("TICKET", Value::text(text));
    a.replace("TRUCK", Value::text("TRUCK-" + std::to_string(n % 17)));
    a.replace("COMPANY", Value::text("S00" + std::to_string(n % 5)));
    a.replace("DAYIN", Value::date(date::fromYmd(2024, 1 + n % 12, 1 + n % 28)));
    a.replace("TMIN", Value::text("08:00:00"));
    a.replace("WIN", Value::number(n, 0));
}

// The writer: appends tickets first.. through a work area with the three indexes open,
// committing each and reporting its number on `fd` once it is durable. Never returns.
[[noreturn]] void Writer(const std::string& table, const std::string& dir, uint32_t first, int fd) {
    int code = 0;
    try {
        Registry values;
        Workspace ws(values);
        if (ws.use(table, OpenMode::Shared, "WDATA") != OpenStatus::Ok) ::_exit(3);
        WorkArea& a = *ws.area("WDATA");
        for (const auto& ix : kIndexes) a.addIndex(dir + "/" + ix[0]);
        for (uint32_t n = first;; ++n) {
            if (!a.append()) continue;
            Fill(a, n, true);
            a.commit();
            a.unlock();
            if (::write(fd, &n, sizeof n) != sizeof n) ::_exit(4);
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "writer: %s\n", e.what());
        code = 99;
    }
    ::_exit(code);
}

// A station at work until the other end of `stop` is closed: it appends a ticket, then
// changes the key fields of a record already there (never record `spare`), each committed.
[[noreturn]] void Busy(const std::string& table, const std::string& dir, uint32_t seed,
                       uint32_t spare, int stop) {
    int code = 0;
    try {
        std::mt19937 rng(seed);
        Registry values;
        Workspace ws(values);
        if (ws.use(table, OpenMode::Shared, "WDATA") != OpenStatus::Ok) ::_exit(3);
        WorkArea& a = *ws.area("WDATA");
        for (const auto& ix : kIndexes) a.addIndex(dir + "/" + ix[0]);
        for (pollfd p{stop, POLLIN, 0}; ::poll(&p, 1, 0) == 0;) {
            if (a.append()) {
                Fill(a, rng() % 100000, true);
                a.commit();
                a.unlock();
            }
            const uint32_t r = 1 + rng() % a.recCount();
            if (r == spare) continue;
            a.goTo(r);
            if (!a.lock()) continue;
            Fill(a, rng() % 100000, false);
            a.commit();
            a.unlock();
        }
    } catch (const Error& e) {
        std::fprintf(stderr, "busy station: %s\n", e.what());
        code = 99;
    }
    ::_exit(code);
}

TEST_F(CrashTest, KilledWhileAppendingNoCommittedRecordIsLostAndTheRebuildRepairs) {
    std::mt19937 rng(std::random_device{}());
    std::set<uint32_t> committed;
    uint32_t next = 1;
    int damagedRounds = 0;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int pipefd[2];
        ASSERT_EQ(::pipe(pipefd), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(pipefd[0]);
            Writer(table_, dir_, next, pipefd[1]);
        }
        ::close(pipefd[1]);
        const int wait = 20 + static_cast<int>(rng() % 40);
        uint32_t n = 0;
        for (int got = 0; got < wait && ::read(pipefd[0], &n, sizeof n) == sizeof n; ++got)
            committed.insert(n);
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
        while (::read(pipefd[0], &n, sizeof n) == sizeof n) committed.insert(n);
        ::close(pipefd[0]);
        ASSERT_GE(committed.size(), static_cast<size_t>(wait)) << "the writer made no progress";

        DbfTable t;
        ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
        std::map<uint32_t, int> present = Tickets(t);
        for (uint32_t c : committed) EXPECT_EQ(present[c], 1) << "ticket " << c;
        next = present.empty() ? 1 : present.rbegin()->first + 1;
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kIndexes[i][0]);
            const bool damaged = OutOfStep(t, i);
            damagedRounds += damaged;
            maint::IndexCheck c = maint::checkIndex(t, Index(i));
            EXPECT_EQ(c.ok(), !damaged) << (c.problems.empty() ? "" : c.problems[0]);
        }
        const uint32_t records = t.recordCount();
        t.close();

        Rebuild();
        ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
        EXPECT_EQ(t.recordCount(), records);
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kIndexes[i][0]);
            EXPECT_FALSE(OutOfStep(t, i));
            EXPECT_TRUE(maint::checkIndex(t, Index(i)).ok());
        }
    }
    std::printf("[ info     ] %zu tickets committed; %d index checks met a crash-damaged index\n",
                committed.size(), damagedRounds);
}

TEST_F(CrashTest, AnIndexLeftBehindByACrashIsFlaggedAndRepaired) {
    // The record reaches the table and is committed; the station dies before its keys
    // reach the indexes.
    int pipefd[2];
    ASSERT_EQ(::pipe(pipefd), 0);
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        ::close(pipefd[0]);
        DbfTable t;
        if (t.open(table_, OpenMode::Shared) != OpenStatus::Ok) ::_exit(3);
        uint32_t r = t.append();
        t.put(t.fieldIndex("TICKET"), Value::text("000042"));
        t.put(t.fieldIndex("STAT"), Value::text("1"));
        t.write();
        t.commit();
        if (::write(pipefd[1], &r, sizeof r) != sizeof r) ::_exit(4);
        for (;;) ::pause();
    }
    ::close(pipefd[1]);
    uint32_t r = 0;
    ASSERT_EQ(::read(pipefd[0], &r, sizeof r), static_cast<ssize_t>(sizeof r));
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    ::close(pipefd[0]);
    ASSERT_EQ(r, 1u);

    DbfTable t;
    ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kIndexes[i][0]);
        maint::IndexCheck c = maint::checkIndex(t, Index(i));
        EXPECT_TRUE(c.stale);
        ASSERT_FALSE(c.problems.empty());
        EXPECT_NE(c.problems[0].find("missing from the index (records 1)"), std::string::npos)
            << c.problems[0];
    }
    t.close();
    Rebuild();
    ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(maint::checkIndex(t, Index(i)).ok());
    t.read(1);
    EXPECT_EQ(t.get(t.fieldIndex("TICKET")).str(), "000042");
}

// Two stations append and change records while the indexes are checked over and over: the
// sound indexes are reported sound every time, and the one with a key taken out is reported
// with that record and nothing more.
TEST_F(CrashTest, ACheckAmidWritingStationsReportsOnlyRealFaults) {
    {
        // Enough records that reading them all takes a while.
        Registry values;
        Workspace ws(values);
        ASSERT_EQ(ws.use(table_, OpenMode::Exclusive, "WDATA"), OpenStatus::Ok);
        WorkArea& a = *ws.area("WDATA");
        for (uint32_t n = 1; n <= 5000; ++n) {
            ASSERT_TRUE(a.append());
            Fill(a, n, true);
        }
        a.commit();
    }
    Rebuild();
    constexpr uint32_t kSpare = 7;
    {
        DbfTable t;
        ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
        NtxIndex ix;
        ix.open(Index(2));
        TableKey key(t, kIndexes[2][1]);
        key.setShape({ix.keyLen(), ix.keyDec()});
        t.read(kSpare);
        ASSERT_TRUE(ix.remove(key.key(), kSpare));
    }
    const std::string planted = "missing from the index (records 7)";

    int stop[2];
    ASSERT_EQ(::pipe(stop), 0);
    const uint32_t seed = std::random_device{}();
    std::vector<pid_t> stations;
    for (uint32_t i = 0; i < 2; ++i) {
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(stop[1]);
            Busy(table_, dir_, seed + i, kSpare, stop[0]);
        }
        stations.push_back(pid);
    }
    ::close(stop[0]);

    DbfTable t;
    ASSERT_EQ(t.open(table_, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
    const uint32_t before = t.recordCount();
    int busyNotes = 0;
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE("round " + std::to_string(round) + ", seed " + std::to_string(seed));
        // Each check starts while the stations are at work.
        const uint32_t last = t.recordCount();
        for (int wait = 0; wait < 1000 && t.recordCount() < last + 5; ++wait) ::usleep(10000);
        ASSERT_GE(t.recordCount(), last + 5) << "the stations stopped writing";
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(kIndexes[i][0]);
            maint::IndexCheck c = maint::checkIndex(t, Index(i));
            busyNotes += static_cast<int>(c.notes.size());
            if (i < 2) {
                EXPECT_TRUE(c.ok()) << ::testing::PrintToString(c.problems);
            } else {
                ASSERT_EQ(c.problems.size(), 2u) << ::testing::PrintToString(c.problems);
                EXPECT_NE(c.problems[0].find(planted), std::string::npos) << c.problems[0];
                EXPECT_NE(c.problems[1].find("stale"), std::string::npos) << c.problems[1];
            }
        }
    }
    const uint32_t during = t.recordCount();
    ::close(stop[1]);
    for (pid_t pid : stations) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    EXPECT_GT(during, before) << "the stations wrote nothing while the checks ran";
    std::printf("[ info     ] %u records appended during the checks; %d busy notes\n",
                during - before, busyNotes);

    // At rest the check agrees with a plain walk of every index.
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kIndexes[i][0]);
        maint::IndexCheck c = maint::checkIndex(t, Index(i));
        EXPECT_EQ(c.ok(), i < 2) << ::testing::PrintToString(c.problems);
        EXPECT_EQ(OutOfStep(t, i), i == 2);
    }
}

}  // namespace
}  // namespace wb
