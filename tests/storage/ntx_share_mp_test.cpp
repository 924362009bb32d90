// Forked processes sharing one index file through the lock byte: writers inserting and
// removing while a reader walks, seeks and keeps a cursor across lock periods. The reader
// must always see a sound tree and, at the end, every key.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <set>

#include "base/error.h"
#include "ntx_test_util.h"
#include "storage/ntx.h"
#include "support/child.h"

using wb::NtxIndex;
using wb::testing::spawn;

namespace {

std::string key(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%08d", i);
    return buf;
}

// Inserts keys[i] with record number value+1 in the given order, one lock each, then
// removes every entry whose value is a multiple of removeEvery (0: none).
void writer(const std::string& path, std::vector<int> values, int removeEvery, uint32_t seed) {
    std::mt19937 rng(seed);
    std::shuffle(values.begin(), values.end(), rng);
    NtxIndex ix;
    ix.open(path);
    for (int v : values)
        if (!ix.insert(key(v), static_cast<uint32_t>(v + 1))) throw std::runtime_error("insert");
    if (removeEvery > 0)
        for (int v : values)
            if (v % removeEvery == 0 && !ix.remove(key(v), static_cast<uint32_t>(v + 1)))
                throw std::runtime_error("remove " + key(v));
}

bool running(std::vector<pid_t>& pids, std::vector<int>& codes) {
    for (size_t i = 0; i < pids.size(); ++i) {
        if (pids[i] == 0) continue;
        int st = 0;
        if (::waitpid(pids[i], &st, WNOHANG) == pids[i]) {
            codes.push_back(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
            pids[i] = 0;
        }
    }
    return std::any_of(pids.begin(), pids.end(), [](pid_t p) { return p != 0; });
}

class NtxShareMp : public ::testing::Test {
  protected:
    ntxtest::TempDir tmp;
    std::string path = tmp.file("MP.NTX");
    NtxIndex walker, cursor;
    int lastCount = 0;
    std::string cursorKey;
    size_t walks = 0, cursorSteps = 0;

    void SetUp() override {
        wb::NtxKeys none(8);
        NtxIndex::build(path, "TICKET", 8, 0, false, none);
        walker.open(path);
        cursor.open(path);
    }

    // One whole walk under one reading lock: keys strictly ascending, each with its own
    // record number, no key that was never written.
    int consistentWalk(int maxValue, bool growing) {
        NtxIndex::Lock g(walker, NtxIndex::Lock::Read);
        int n = 0;
        std::string prev;
        for (walker.top(); !walker.eof(); walker.skip(1), ++n) {
            const std::string& k = walker.key();
            EXPECT_LT(prev, k);
            int v = std::stoi(k);
            EXPECT_LE(v, maxValue);
            EXPECT_EQ(walker.recno(), static_cast<uint32_t>(v + 1));
            prev = k;
        }
        if (growing) {
            EXPECT_GE(n, lastCount);
        }
        lastCount = n;
        ++walks;
        return n;
    }

    // A cursor moved one key per lock period while others change the tree: with inserts
    // only, it must see ever greater keys until eof.
    void cursorStep() {
        if (cursor.eof()) {
            cursor.top();
            cursorKey.clear();
        } else {
            cursor.skip(1);
        }
        if (!cursor.eof()) {
            EXPECT_LT(cursorKey, cursor.key());
            cursorKey = cursor.key();
            ++cursorSteps;
        }
    }
};

TEST_F(NtxShareMp, ReaderSeesASoundTreeWhileAWriterInserts) {
    const int n = 3000;
    std::vector<int> values(n);
    for (int i = 0; i < n; ++i) values[i] = i;
    uint32_t seed = ntxtest::seed("NtxShareMp writer");
    std::vector<pid_t> pids{spawn([&] { writer(path, values, 0, seed); })};
    std::vector<int> codes;
    std::mt19937 rng(seed + 1);
    while (running(pids, codes)) {
        consistentWalk(n - 1, true);
        for (int i = 0; i < 20; ++i) {
            cursorStep();
            int v = std::uniform_int_distribution<int>(0, n - 1)(rng);
            if (walker.seek(key(v))) {
                EXPECT_EQ(walker.recno(), static_cast<uint32_t>(v + 1));
            }
        }
        if (HasFailure()) break;
    }
    while (running(pids, codes)) {
    }
    EXPECT_EQ(codes, std::vector<int>{0});
    EXPECT_EQ(consistentWalk(n - 1, true), n);
    wb::NtxCheckReport r = walker.check();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.entries.size(), static_cast<size_t>(n));
    std::printf("[ info     ] %zu whole walks, %zu cursor steps during the inserts\n", walks,
                cursorSteps);
    EXPECT_GT(walks, 1u);
}

TEST_F(NtxShareMp, TwoWritersAndAReaderAgreeOnTheFinalSet) {
    const int n = 2000;
    std::vector<int> even, odd;
    for (int i = 0; i < n; ++i) (i % 2 ? odd : even).push_back(i);
    uint32_t seed = ntxtest::seed("NtxShareMp two writers");
    std::vector<pid_t> pids{spawn([&] { writer(path, even, 3, seed); }),
                            spawn([&] { writer(path, odd, 3, seed + 7); })};
    std::vector<int> codes;
    while (running(pids, codes)) {
        consistentWalk(n - 1, false);
        if (HasFailure()) break;
    }
    while (running(pids, codes)) {
    }
    EXPECT_EQ(codes, (std::vector<int>{0, 0}));
    std::vector<wb::NtxEntry> want;
    for (int i = 0; i < n; ++i)
        if (i % 3 != 0) want.push_back({key(i), static_cast<uint32_t>(i + 1)});
    wb::NtxCheckReport r = walker.check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.entries, want);
    EXPECT_EQ(ntxtest::walk(cursor), want);
}

}  // namespace
