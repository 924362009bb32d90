// Locks between stations, shown with two opens of one table in this process: with
// open-file-description locks each open is a station of its own.
#include <fcntl.h>
#include <unistd.h>

#include "storage/dbf_fixture.h"
#include "storage/lock_posix.h"

namespace wb::dbftest {
namespace {

class DbfLockTest : public DbfTest {
  protected:
    void SetUp() override {
        DbfTest::SetUp();
        CreateTable("T.DBF");
        DbfTable t = Open("T.DBF");
        for (int i = 0; i < 5; ++i) Append(t, {Value::text("R" + std::to_string(i + 1))});
    }
};

TEST_F(DbfLockTest, TwoOpensInOneProcessConflictOnRecordLocks) {
    DbfTable a = Open("T.DBF"), b = Open("T.DBF");
    EXPECT_TRUE(a.lockRecord(1));
    EXPECT_FALSE(b.lockRecord(1));
    EXPECT_TRUE(b.lockRecord(2));
    EXPECT_FALSE(a.lockRecord(2));
    EXPECT_TRUE(a.lockRecord(1));  // again: already ours
    a.unlockRecord(1);
    EXPECT_TRUE(b.lockRecord(1));
    EXPECT_TRUE(b.recordLocked(1));
    EXPECT_FALSE(a.recordLocked(1));
}

TEST_F(DbfLockTest, ClosingAnotherDescriptorOfTheFileKeepsTheLocks) {
    DbfTable a = Open("T.DBF");
    ASSERT_TRUE(a.lockRecord(3));
    {
        DbfTable c = Open("T.DBF");
        EXPECT_FALSE(c.lockRecord(3));
    }  // c closed
    // A plain descriptor opened and closed, as any other code of the process might do:
    // with classic process-wide locks this close would drop a's lock.
    int fd = ::open(Path("T.DBF").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    ::close(fd);
    DbfTable b = Open("T.DBF");
    EXPECT_FALSE(b.lockRecord(3));
    a.close();
    EXPECT_TRUE(b.lockRecord(3));
}

TEST_F(DbfLockTest, FileLockExcludesOtherStationsRecordLocksButAbsorbsOurOwn) {
    DbfTable a = Open("T.DBF"), b = Open("T.DBF");
    ASSERT_TRUE(a.lockRecord(1));
    EXPECT_FALSE(b.lockFile());
    EXPECT_TRUE(b.lockRecord(2));  // a failed file lock took nothing
    b.unlockAll();
    EXPECT_TRUE(a.lockFile());  // over a's own record lock
    EXPECT_TRUE(a.fileLocked());
    for (uint32_t r : {1u, 2u, 5u, 6u}) EXPECT_FALSE(b.lockRecord(r)) << r;
    a.unlockRecord(1);  // a no-op under the file lock: it must not open a hole
    EXPECT_FALSE(b.lockRecord(1));
    a.unlockAll();
    EXPECT_FALSE(a.recordLocked(1));
    EXPECT_TRUE(b.lockRecord(1));
}

TEST_F(DbfLockTest, UnlockAllReleasesEveryRecord) {
    DbfTable a = Open("T.DBF"), b = Open("T.DBF");
    for (uint32_t r = 1; r <= 5; ++r) ASSERT_TRUE(a.lockRecord(r));
    a.unlockAll();
    for (uint32_t r = 1; r <= 5; ++r) EXPECT_TRUE(b.lockRecord(r)) << r;
}

TEST_F(DbfLockTest, SharedAndExclusiveOpensExcludeEachOther) {
    struct Case {
        const char* what;
        OpenMode first, second;
        OpenStatus expect;
    } cases[] = {
        {"shared then shared", OpenMode::Shared, OpenMode::Shared, OpenStatus::Ok},
        {"shared then exclusive", OpenMode::Shared, OpenMode::Exclusive, OpenStatus::Busy},
        {"exclusive then shared", OpenMode::Exclusive, OpenMode::Shared, OpenStatus::Busy},
        {"exclusive then exclusive", OpenMode::Exclusive, OpenMode::Exclusive, OpenStatus::Busy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DbfTable a = Open("T.DBF", c.first);
        DbfTable b;
        EXPECT_EQ(b.open(Path("T.DBF"), c.second), c.expect);
        EXPECT_EQ(b.isOpen(), c.expect == OpenStatus::Ok);
        a.close();
        if (c.expect == OpenStatus::Busy) {
            EXPECT_EQ(b.open(Path("T.DBF"), c.second), OpenStatus::Ok);
        }
    }
}

TEST_F(DbfLockTest, AppendGivesUpWhenTheNewRecordIsLockedElsewhere) {
    DbfTable a = Open("T.DBF"), b = Open("T.DBF");
    ASSERT_TRUE(b.lockRecord(6));  // a record that does not exist yet
    const std::string before = Bytes("T.DBF");
    EXPECT_EQ(a.append(), 0u);
    EXPECT_EQ(Bytes("T.DBF"), before);
    // The header lock was given back: b can append.
    EXPECT_EQ(b.append(), 6u);
    EXPECT_TRUE(b.recordLocked(6));
    EXPECT_FALSE(a.lockRecord(6));
    EXPECT_EQ(a.recordCount(), 6u);
}

TEST_F(DbfLockTest, HeaderLockIsReleasedAfterAnAppendThatFailed) {
    DbfTable a = Open("T.DBF");
    // A table whose count became inconsistent under a's feet: the append fails ...
    std::string b = Bytes("T.DBF");
    dbf::putU32(&b[4], 99);
    SetBytes("T.DBF", b);
    EXPECT_EQ(ErrorOf([&] { a.append(); }).genCode, EG_CORRUPTION);
    // ... and leaves the header lock free for everyone else.
    int fd = ::open(Path("T.DBF").c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(lock::tryLock(fd, lock::kBase, 1, lock::Mode::Exclusive));
    ::close(fd);
}

}  // namespace
}  // namespace wb::dbftest
