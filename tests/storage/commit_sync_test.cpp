// A commit syncs exactly the files this station wrote since its last commit: every one of
// them (a write must never be left out of the durable state), and none that it only read.
//
// This binary's own fdatasync() notes the name of each file synced before syncing it.
#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <set>

#include "storage/table_access.h"
#include "storage/workspace_fixture.h"
#include "support/scripted_prompt.h"

namespace {

std::multiset<std::string>* synced = nullptr;  // file names, while a test listens

std::string nameOf(int fd) {
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0) return "?";
    const std::string path(target, static_cast<size_t>(n));
    return path.substr(path.rfind('/') + 1);
}

}  // namespace

extern "C" int fdatasync(int fd) {
    static auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fdatasync"));
    if (synced) synced->insert(nameOf(fd));
    return real(fd);
}

namespace wb::wstest {
namespace {

class CommitSyncTest : public WorkspaceTest {
  protected:
    void SetUp() override {
        WorkspaceTest::SetUp();
        Create("WDATA1");
        Create("APACC");
        Fill("APACC", {{{"CODE", Text("F001")}, {"BALANCE", Num(10)}}});
        access_ = std::make_unique<TableAccess>(*ws_, prompt_);
        ASSERT_TRUE(access_->opentrk(dir_ + "/", "WDATA1", "WDATA"));
        ASSERT_TRUE(access_->open(dir_ + "/", "APACC", "CODE", false, "APACC", "APACC", "ACCOUNT"));
        synced = &names_;
    }
    void TearDown() override {
        synced = nullptr;
        access_.reset();
        WorkspaceTest::TearDown();
    }
    // The files synced by one commit of every area.
    std::multiset<std::string> CommitAll() {
        names_.clear();
        access_->commit_all();
        return names_;
    }

    testing::ScriptedPrompt prompt_;
    std::unique_ptr<TableAccess> access_;
    std::multiset<std::string> names_;
};

using Names = std::multiset<std::string>;

TEST_F(CommitSyncTest, ACommitSyncsWhatWasWrittenSinceTheLastOneAndNothingElse) {
    ws_->select("WDATA");
    ASSERT_TRUE(access_->add_rec(0));
    WorkArea& w = *ws_->current();
    w.replace("STAT", Text("1"));
    w.replace("TICKET", Text("000001"));
    // The append put keys in all three indexes and wrote the table; the balance was only read.
    EXPECT_EQ(CommitAll(), (Names{"WDATA1.DBF", "WDATA1.NTX", "WDATA12.NTX", "WDATA13.NTX"}));
    EXPECT_EQ(CommitAll(), Names{});  // nothing written since

    // A change of STAT moves the key of the first index only.
    w.replace("STAT", Text("2"));
    EXPECT_EQ(CommitAll(), (Names{"WDATA1.DBF", "WDATA1.NTX"}));
    access_->unlock_all();

    // A field in no key: the table alone.
    WorkArea& acc = *ws_->area("ACCOUNT");
    ws_->select("ACCOUNT");
    acc.top();
    ASSERT_TRUE(access_->rec_lock(0));
    acc.replace("BALANCE", Num(25));
    EXPECT_EQ(CommitAll(), Names{"APACC.DBF"});
    // The value it already holds: nothing to write, nothing to sync.
    acc.replace("BALANCE", Num(25));
    EXPECT_FALSE(acc.table().dirty());
    EXPECT_EQ(CommitAll(), Names{});
    access_->unlock_all();

    // What was committed is on the disk for another station.
    dbf::DbfTable other;
    ASSERT_EQ(other.open(Path("APACC.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    other.read(1);
    EXPECT_EQ(other.get(other.fieldIndex("BALANCE")).num(), 25);
}

TEST_F(CommitSyncTest, AWriteAfterACommitIsSyncedByTheNextOne) {
    dbf::DbfTable t;
    ASSERT_EQ(t.open(Path("APACC.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_TRUE(t.lockRecord(1));
    t.read(1);
    names_.clear();
    t.commit();
    EXPECT_EQ(names_, Names{});
    t.put(t.fieldIndex("BALANCE"), Num(1));
    t.write();
    t.commit();
    t.commit();
    EXPECT_EQ(names_, Names{"APACC.DBF"});
    // An append writes the record and the header: synced too.
    names_.clear();
    ASSERT_NE(t.append(), 0u);
    t.commit();
    EXPECT_EQ(names_, Names{"APACC.DBF"});
}

}  // namespace
}  // namespace wb::wstest
