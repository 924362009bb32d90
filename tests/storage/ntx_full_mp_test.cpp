// Index inserts on a full disk, in a child process whose file writes stop at a size limit: an
// insert that cannot take the pages its splits need fails and leaves the file as it was, every
// key still reachable, and the same open index goes on working once there is room again.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "ntx_test_util.h"
#include "storage/ntx.h"
#include "support/child.h"
#include "support/gate.h"

using wb::NtxIndex;
using wb::testing::Gate;

namespace {

std::string key(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "K%05d", i);
    return buf;
}

std::string contents(const std::string& path) {
    struct stat st {};
    ::stat(path.c_str(), &st);
    return ntxtest::readBytes(path, 0, static_cast<size_t>(st.st_size));
}

struct FullCase {
    const char* name;
    int keyLen;
    int keys;       // built as K00000, K00002, ...: full pages on the leftmost path
    bool freePage;  // a free page on the list, so that the pages come from two places
    int room;       // pages the disk still takes
};
void PrintTo(const FullCase& c, std::ostream* os) {
    *os << c.name;
}

// keyLen 200 gives two keys a page, so 26 keys fill three levels and an insert on the left
// splits every level and needs four new pages; keyLen 8 gives 54 keys a page.
const FullCase kCases[] = {
    {"RootLeafNoRoom", 8, 54, false, 0},
    {"RootLeafOnePage", 8, 54, false, 1},
    {"ThreeLevelsOnePage", 200, 26, false, 1},
    {"ThreeLevelsThreePages", 200, 26, false, 3},
    {"FreeListThenFullDisk", 8, 54, true, 0},
    {"ThreeLevelsFreeListThenFullDisk", 200, 26, true, 1},
};

class NtxFullDisk : public ::testing::TestWithParam<FullCase> {};

TEST_P(NtxFullDisk, AFailedSplitChangesNothing) {
    const FullCase& c = GetParam();
    ntxtest::TempDir tmp;
    const std::string path = tmp.file("FULL.NTX");
    wb::NtxKeys keys(c.keyLen);
    std::vector<wb::NtxEntry> want;
    for (int i = 0; i < c.keys; ++i) keys.add(key(2 * i), static_cast<uint32_t>(i + 1));
    NtxIndex::build(path, "NAME", c.keyLen, 0, false, keys);
    if (c.freePage) {
        // An empty page at the end, made the head of the free list.
        const uint32_t at = static_cast<uint32_t>(contents(path).size());
        ntxtest::patch(path, at, std::string(wb::ntx::kPageSize, '\0'));
        ntxtest::patch(path, 8, ntxtest::le32(at));
    }
    {
        NtxIndex ix;
        ix.open(path);
        want = ntxtest::walk(ix);
        ASSERT_TRUE(ix.check().ok());
    }
    const std::string before = contents(path);

    Gate failed, resume;
    pid_t pid = wb::testing::spawn([&] {
        NtxIndex ix;
        ix.open(path);
        wb::testing::limitFileSize(static_cast<long long>(before.size()) + 1024LL * c.room);
        try {
            ix.insert(key(1), 999);
            ::_exit(2);
        } catch (const wb::Error& e) {
            if (e.info().genCode != wb::EG_WRITE) ::_exit(3);
        }
        failed.go();
        resume.wait();
        wb::testing::limitFileSize(-1);
        if (!ix.insert(key(1), 999)) ::_exit(4);
    });
    failed.wait();
    EXPECT_TRUE(contents(path) == before) << "the failed insert changed the file";
    {
        NtxIndex ix;
        ix.open(path, NtxIndex::Share::Shared, true);
        wb::NtxCheckReport r = ix.check();
        EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.problems);
        EXPECT_TRUE(r.entries == want)
            << r.entries.size() << " keys reachable after the failed insert, " << want.size()
            << " before it";
    }
    resume.go();
    ASSERT_EQ(wb::testing::reap(pid), 0)
        << "2: the insert did not fail, 3: not a write error, 4: the retry failed";

    // The same open index, with room again, inserted the key into a sound tree.
    NtxIndex ix;
    ix.open(path, NtxIndex::Share::Shared, true);
    wb::NtxCheckReport r = ix.check();
    EXPECT_TRUE(r.ok()) << ::testing::PrintToString(r.problems);
    std::string added = key(1);
    added.resize(static_cast<size_t>(c.keyLen), ' ');
    want.insert(want.begin() + 1, wb::NtxEntry{added, 999});
    EXPECT_TRUE(r.entries == want)
        << r.entries.size() << " keys reachable, " << want.size() << " expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, NtxFullDisk, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
