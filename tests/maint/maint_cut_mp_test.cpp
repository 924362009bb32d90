// Maintenance jobs against other processes: a rebuild while another station holds a table,
// and jobs cut off half way (the process dies as on a power cut when a file it writes grows
// past a size) leaving every table readable.
#include <csignal>
#include <filesystem>

#include "maint_fixture.h"
#include "storage/fsname.h"
#include "support/child.h"
#include "support/gate.h"

namespace wb::maint::testing {
namespace {

namespace fs = std::filesystem;

// Answers every question Yes and says nothing.
class YesPrompt : public Prompt {
  public:
    void info(const std::string&, const std::string&) override {}
    void alert(const std::string&, const std::string&) override {}
    void stop(const std::string&, const std::string&) override {}
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return true; }
};

// Runs `job` in a child whose files may not grow past `limit` bytes: the write that would
// is its end (SIGXFSZ, not ignored). Returns the child's exit code or 128 + signal.
template <class Job>
int RunCut(long long limit, Job job) {
    return wb::testing::reap(wb::testing::spawn([&] {
        ::signal(SIGXFSZ, SIG_DFL);
        rlimit lim{};
        ::getrlimit(RLIMIT_FSIZE, &lim);
        lim.rlim_cur = static_cast<rlim_t>(limit);
        ::setrlimit(RLIMIT_FSIZE, &lim);
        job();
    }));
}

class CutTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        dbf::DbfTable t;
        ASSERT_EQ(t.open(path("WDATA1"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        for (int i = 0; i < 3000; ++i) {
            char ticket[8];
            std::snprintf(ticket, sizeof ticket, "%06d", i);
            AddTo(t, ticket, i % 2 ? D(1, 1, 2026) : D(1, 2, 2026), i % 3 == 0, "", false);
        }
        t.commit();
        t.close();
        ASSERT_EQ(maint_->fgindex2({true, false, false, false}).skipped, 0);
        ASSERT_EQ(maint_->fgbackup(1, {D(1, 1, 2026), D(31, 12, 2026)}, "ALL").skipped, 0);
        size_ = static_cast<long long>(fs::file_size(path("WDATA1")));
        before_ = Tickets(path("WDATA1"));
        prompt_.clear();
    }

    // The table opens, every record reads, and a weighing screen's open gets its indexes.
    void ExpectReadable() {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(path("WDATA1"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        const uint32_t n = t.recordCount();
        for (uint32_t r = 1; r <= n; ++r) t.read(r);
        t.close();
        ASSERT_TRUE(access_->opentrk(folders_.transactions, "WDATA1", "WDATA"));
        access_->close_all();
    }

    long long size_ = 0;
    std::multiset<std::string> before_;
};

TEST_F(CutTest, ARebuildCutOffLeavesTheOldTable) {
    for (long long limit : {size_ / 4, size_ / 2}) {
        SCOPED_TRACE(limit);
        {
            // A record marked deleted since, so that the rebuild has a pack to write.
            dbf::DbfTable t;
            ASSERT_EQ(t.open(path("WDATA1"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
            t.read(limit == size_ / 4 ? 1 : 2);
            t.setDeleted(true);
            t.write();
        }
        const auto expected = Tickets(path("WDATA1"));
        const int rc = RunCut(limit, [&] {
            Workspace ws(values_);
            YesPrompt yes;
            TableAccess access(ws, yes, clock_);
            FileMaint(access, yes, folders_).fgindex2({true, false, false, false});
        });
        EXPECT_EQ(rc, 128 + SIGXFSZ);
        EXPECT_EQ(Tickets(path("WDATA1")), expected);
        ExpectReadable();
    }
}

TEST_F(CutTest, ADeletionCutOffLeavesEveryRecordReadable) {
    const int rc = RunCut(size_ / 2, [&] {
        Workspace ws(values_);
        YesPrompt yes;
        TableAccess access(ws, yes, clock_);
        FileMaint(access, yes, folders_).fgdelete({D(1, 1, 2026), D(1, 1, 2026)}, "");
    });
    EXPECT_EQ(rc, 128 + SIGXFSZ);
    ExpectReadable();
    // The records are all there (those of the range marked); none was lost or doubled.
    std::multiset<std::string> plain;
    for (std::string s : Tickets(path("WDATA1"))) plain.insert(s[0] == '*' ? s.substr(1) : s);
    std::multiset<std::string> was;
    for (std::string s : before_) was.insert(s[0] == '*' ? s.substr(1) : s);
    EXPECT_EQ(plain, was);
}

TEST_F(CutTest, ARestoreCutOffLeavesTheTableReadableAndARebuildMendsItsIndexes) {
    {
        // The live table loses its records of January for good.
        prompt_.answer(true);
        ASSERT_TRUE(maint_->confirmDeletion());
        for (int i = 0; i < 13; ++i) prompt_.answer(i == 0);
        maint_->fgdelete({D(1, 1, 2026), D(1, 1, 2026)}, "");
    }
    const auto live = static_cast<long long>(fs::file_size(path("WDATA1")));
    const int rc = RunCut(live + (size_ - live) / 2, [&] {
        Workspace ws(values_);
        YesPrompt yes;
        TableAccess access(ws, yes, clock_);
        FileMaint(access, yes, folders_).fgrestore(1, "ALL");
    });
    EXPECT_EQ(rc, 128 + SIGXFSZ);
    ExpectReadable();
    // A rebuild and the restore run again complete the job.
    EXPECT_EQ(maint_->fgindex2({true, false, false, false}).skipped, 0);
    EXPECT_EQ(maint_->fgrestore(1, "ALL").skipped, 0);
    std::multiset<std::string> all;
    for (const std::string& s : before_)
        if (s[0] != '*') all.insert(s);
    EXPECT_EQ(Tickets(path("WDATA1")), all);
}

TEST_F(MaintTest, ARebuildSkipsATableAnotherProcessHolds) {
    wb::testing::Gate opened, done;
    const pid_t child = wb::testing::spawn([&] {
        dbf::DbfTable t;
        if (t.open(path("WDATA1"), dbf::OpenMode::Shared) != dbf::OpenStatus::Ok) _exit(3);
        opened.go();
        done.wait();
    });
    opened.wait();
    JobReport r = maint_->fgindex2({true, false, false, false});
    done.go();
    EXPECT_EQ(wb::testing::reap(child), 0);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(r.done, 12);
    size_t inUse = 0;
    for (const auto& m : prompt_.messages()) inUse += m.text == std::string("WDATA1") + kInUse;
    EXPECT_EQ(inUse, 3u);
}

}  // namespace
}  // namespace wb::maint::testing
