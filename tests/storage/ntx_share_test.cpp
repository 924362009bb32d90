// Two opens of one index in one process, taking turns as two workstations would: the lock
// byte's scope, the update counter, and a reader whose cached pages went stale.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "base/error.h"
#include "ntx_test_util.h"
#include "storage/lock_posix.h"
#include "storage/ntx.h"

using wb::NtxIndex;
namespace lock = wb::lock;

namespace {

class NtxShare : public ::testing::Test {
  protected:
    ntxtest::TempDir tmp;
    std::string path = tmp.file("SHARE.NTX");
    NtxIndex a, b;

    static std::string key(int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "K%05d", i);
        return buf;
    }

    void SetUp() override {
        wb::NtxKeys keys(6);
        for (int i = 0; i < 400; i += 2) keys.add(key(i), static_cast<uint32_t>(i + 1));
        NtxIndex::build(path, "CODE", 6, 0, false, keys);
        a.open(path);
        b.open(path);
    }

    uint16_t counter() {
        std::string h = ntxtest::readBytes(path, 2, 2);
        return static_cast<uint16_t>(static_cast<unsigned char>(h[0]) |
                                     (static_cast<unsigned char>(h[1]) << 8));
    }

    // Whether a third open of the file could take the lock byte in this mode right now.
    bool lockFree(lock::Mode mode) {
        int fd = ::open(path.c_str(), O_RDWR);
        bool ok = lock::tryLock(fd, lock::kNtxByte, 1, mode);
        ::close(fd);
        return ok;
    }
};

TEST_F(NtxShare, LockScopeAndCounter) {
    EXPECT_TRUE(lockFree(lock::Mode::Exclusive));
    {
        NtxIndex::Lock g(a, NtxIndex::Lock::Read);
        EXPECT_TRUE(lockFree(lock::Mode::Shared));
        EXPECT_FALSE(lockFree(lock::Mode::Exclusive));
        EXPECT_THROW(NtxIndex::Lock(a, NtxIndex::Lock::Write), std::logic_error);
    }
    {
        NtxIndex::Lock g(a, NtxIndex::Lock::Write);
        EXPECT_FALSE(lockFree(lock::Mode::Shared));
        ASSERT_TRUE(a.insert(key(1), 2));
        ASSERT_TRUE(a.remove(key(0), 1));  // a key replace: one lock, one bump
        EXPECT_EQ(counter(), 1);           // not before the lock is let go
    }
    EXPECT_TRUE(lockFree(lock::Mode::Exclusive));
    EXPECT_EQ(counter(), 2);
    a.seek(key(2));
    EXPECT_FALSE(a.remove(key(3), 99));  // nothing changed: no bump
    EXPECT_EQ(counter(), 2);
    ASSERT_TRUE(a.insert(key(3), 4));
    EXPECT_EQ(counter(), 3);
}

TEST_F(NtxShare, ReaderSeesAnotherStationsChangesAndKeepsItsPlace) {
    // b reads the whole index, so every page is in its cache.
    EXPECT_EQ(ntxtest::walk(b).size(), 200u);
    ASSERT_TRUE(b.seek(key(100)));

    // a puts a key right after b's position and removes the one after that.
    ASSERT_TRUE(a.insert(key(101), 102));
    ASSERT_TRUE(a.remove(key(102), 103));
    EXPECT_EQ(b.skip(1), 1);
    EXPECT_EQ(b.key(), key(101));
    EXPECT_EQ(b.skip(1), 1);
    EXPECT_EQ(b.key(), key(104));

    // a removes the key b stands on, then grows the tree by a level; b goes on from the gap.
    ASSERT_TRUE(a.remove(key(104), 105));
    for (int i = 1; i < 400; i += 2) {
        if (i == 101) continue;
        ASSERT_TRUE(a.insert(key(i), static_cast<uint32_t>(i + 1)));
    }
    EXPECT_EQ(b.skip(1), 1);
    EXPECT_EQ(b.key(), key(105));
    EXPECT_EQ(b.skip(-2), 2);
    EXPECT_EQ(b.key(), key(101));
    EXPECT_EQ(ntxtest::walk(b).size(), 398u);
    EXPECT_TRUE(b.check().ok());

    // And the other way round: b shrinks it, a (which cached its own pages) follows.
    for (int i = 0; i < 300; ++i) b.remove(key(i), static_cast<uint32_t>(i + 1));
    EXPECT_EQ(ntxtest::walk(a).size(), 100u);
    ASSERT_TRUE(a.seek(key(300)));
    EXPECT_EQ(a.check().entries, b.check().entries);
}

TEST_F(NtxShare, AnIdleReaderIsNotFooledByTheCounterComingRound) {
    // a caches the pages on its way to a key; b then makes exactly 65,536 changes, so the
    // 16-bit counter is where a saw it, and the root and free list are the same too.
    ASSERT_TRUE(a.seek(key(100)));
    ASSERT_TRUE(b.insert(key(101), 102));
    for (int i = 1; i < 65535; i += 2) {
        ASSERT_TRUE(b.insert("ZZZZZZ", 900));
        ASSERT_TRUE(b.remove("ZZZZZZ", 900));
    }
    ASSERT_TRUE(b.insert(key(103), 104));
    EXPECT_TRUE(a.seek(key(101)));
    EXPECT_EQ(a.recno(), 102u);
    // a's own change must not write back pages that lack b's keys.
    ASSERT_TRUE(a.insert(key(105), 106));
    std::vector<std::string> keys;
    for (const wb::NtxEntry& e : b.check().entries) keys.push_back(e.key);
    for (int k : {101, 103, 105})
        EXPECT_NE(std::find(keys.begin(), keys.end(), key(k)), keys.end()) << k;
    EXPECT_EQ(keys.size(), 203u);
}

TEST_F(NtxShare, ReadOnlyOpenRefusesChanges) {
    NtxIndex ro;
    ro.open(path, NtxIndex::Share::Shared, true);
    EXPECT_TRUE(ro.seek(key(10)));
    try {
        ro.insert(key(11), 12);
        FAIL() << "insert on a read-only open";
    } catch (const wb::Error& e) {
        EXPECT_EQ(e.info().genCode, wb::EG_WRITE);
    }
    EXPECT_EQ(ntxtest::walk(ro).size(), 200u);
}

}  // namespace
