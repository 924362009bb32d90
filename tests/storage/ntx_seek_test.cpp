// Seek, skip, find and the bulk build on small hand-made indexes.
#include <gtest/gtest.h>

#include "base/error.h"
#include "ntx_test_util.h"
#include "storage/ntx.h"

using wb::NtxEntry;
using wb::NtxIndex;

namespace {

class NtxSeek : public ::testing::Test {
  protected:
    ntxtest::TempDir tmp;
    std::string path = tmp.file("SEEK.NTX");
    NtxIndex ix;

    void SetUp() override {
        wb::NtxKeys keys(6);
        // Given out of order; the build sorts by key, then record number.
        keys.add("ABD", 4);
        keys.add("ABC", 3);
        keys.add("AB", 1);
        keys.add("\xA1XX", 6);  // a Thai byte sorts after every ASCII letter
        keys.add("ABC", 2);
        keys.add("B", 5);
        NtxIndex::build(path, "NAME", 6, 0, false, keys);
        ix.open(path);
    }
};

TEST_F(NtxSeek, PrefixLongerTextSoftAndNotFound) {
    struct Case {
        const char* name;
        std::string text;
        bool soft;
        bool found;
        uint32_t recno;  // 0: eof
    } cases[] = {
        {"exact key, first of equal keys", "ABC   ", false, true, 2},
        {"shorter text matches a key beginning with it", "ABC", false, true, 2},
        {"prefix of a key with trailing blanks", "AB", false, true, 1},
        {"one byte", "A", false, true, 1},
        {"empty text finds the first key", "", false, true, 1},
        {"longer text compares the key's length only", "ABC   EXTRA", false, true, 2},
        {"longer text, last key", "\xA1XX   \x01", false, true, 6},
        {"not found goes to eof", "ABCX", false, false, 0},
        {"soft stops on the next greater key", "ABCX", true, false, 4},
        {"soft before the first key", "AA", true, false, 1},
        {"not found before the first key", "AA", false, false, 0},
        {"soft stops on a Thai key after ASCII", "C", true, false, 6},
        {"soft past the last key is eof", "\xFF", true, false, 0},
        {"found with soft set", "B", true, true, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ix.top();
        EXPECT_EQ(ix.seek(c.text, c.soft), c.found);
        EXPECT_EQ(ix.eof(), c.recno == 0);
        EXPECT_EQ(ix.recno(), c.recno);
        if (c.recno == 0) {
            EXPECT_EQ(ix.key(), "");
        }
    }
}

TEST_F(NtxSeek, SkipCountsStopsAtBothEndsAndComesBackFromEof) {
    ix.top();
    EXPECT_FALSE(ix.bof());
    EXPECT_EQ(ix.recno(), 1u);
    EXPECT_EQ(ix.skip(-1), 0);  // before the first key: stays on it, bof set
    EXPECT_TRUE(ix.bof());
    EXPECT_EQ(ix.recno(), 1u);
    EXPECT_EQ(ix.skip(2), 2);
    EXPECT_FALSE(ix.bof());
    EXPECT_EQ(ix.recno(), 3u);
    EXPECT_EQ(ix.skip(10), 3);  // three keys left, then eof
    EXPECT_TRUE(ix.eof());
    EXPECT_EQ(ix.skip(1), 0);
    EXPECT_EQ(ix.skip(-1), 1);  // from eof back to the last key
    EXPECT_EQ(ix.recno(), 6u);
    EXPECT_EQ(ix.skip(-10), 5);
    EXPECT_TRUE(ix.bof());
    EXPECT_EQ(ix.recno(), 1u);
    ix.bottom();
    EXPECT_EQ(ix.recno(), 6u);
    EXPECT_EQ(ix.key(), "\xA1XX   ");
}

TEST_F(NtxSeek, FindPositionsOnOneEntryOfEqualKeys) {
    EXPECT_TRUE(ix.find("ABC", 3));
    EXPECT_EQ(ix.recno(), 3u);
    EXPECT_EQ(ix.skip(-1), 1);
    EXPECT_EQ(ix.recno(), 2u);
    EXPECT_FALSE(ix.find("ABC", 7));  // no such entry: stands on what follows it
    EXPECT_EQ(ix.recno(), 4u);
    EXPECT_FALSE(ix.find("ABC", 1));
    EXPECT_EQ(ix.recno(), 2u);
}

TEST_F(NtxSeek, EqualKeysInsertedAfterExistingOnes) {
    ASSERT_TRUE(ix.insert("ABC", 1));  // smaller record number, still after 2 and 3
    ASSERT_TRUE(ix.insert("ABC", 9));
    std::vector<uint32_t> order;
    for (const NtxEntry& e : ntxtest::walk(ix)) order.push_back(e.recno);
    EXPECT_EQ(order, (std::vector<uint32_t>{1, 2, 3, 1, 9, 4, 5, 6}));
    EXPECT_TRUE(ix.find("ABC", 1));  // the second entry of record 1, found by walking the run
    EXPECT_EQ(ix.skip(-1), 1);
    EXPECT_EQ(ix.recno(), 3u);
    EXPECT_TRUE(ix.remove("ABC", 1));
    EXPECT_TRUE(ix.find("AB", 1));  // the other entry of record 1 is untouched
    EXPECT_FALSE(ix.remove("ABC", 1));
}

TEST(NtxBuild, HeaderAndFullPagesWithTheRootLast) {
    ntxtest::TempDir tmp;
    std::string path = tmp.file("BUILD.NTX");
    wb::NtxKeys keys(10);
    for (uint32_t i = 1000; i >= 1; --i) keys.add(std::to_string(100000 + i), i);
    NtxIndex::build(path, "DTOS(DAYIN)+TMIN", 10, 0, false, keys);

    // 1000 keys with 50 per page: 19 full leaves, 1 more and a root of 19 keys.
    std::string raw = ntxtest::readBytes(path, 0, 1 << 20);
    ASSERT_EQ(raw.size(), 22u * 1024);
    EXPECT_EQ(raw.substr(0, 4), ntxtest::le16(6) + ntxtest::le16(1));
    EXPECT_EQ(raw.substr(4, 4), ntxtest::le32(21 * 1024));  // root is the last page
    EXPECT_EQ(raw.substr(8, 14), ntxtest::le32(0) + ntxtest::le16(18) + ntxtest::le16(10) +
                                     ntxtest::le16(0) + ntxtest::le16(50) + ntxtest::le16(25));
    EXPECT_EQ(raw.substr(22, 17), std::string("DTOS(DAYIN)+TMIN\0", 17));
    EXPECT_EQ(raw[278], 0);                             // not unique
    EXPECT_EQ(raw.substr(1024, 2), ntxtest::le16(50));  // first leaf is full
    // Offsets table in slot order: 2 + 2 * 51 = 104, then steps of 18.
    EXPECT_EQ(raw.substr(1026, 4), ntxtest::le16(104) + ntxtest::le16(122));

    NtxIndex ix;
    ix.open(path);
    wb::NtxCheckReport r = ix.check();
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.pages, 21u);
    EXPECT_EQ(r.depth, 2);
    ASSERT_EQ(r.entries.size(), 1000u);
    EXPECT_EQ(r.entries.front(), (NtxEntry{"100001    ", 1}));
    EXPECT_EQ(r.entries.back(), (NtxEntry{"101000    ", 1000}));
    EXPECT_EQ(ix.keyExpr(), "DTOS(DAYIN)+TMIN");
}

TEST(NtxBuild, EmptyAndUniqueIndexes) {
    ntxtest::TempDir tmp;
    NtxIndex ix;
    wb::NtxKeys none(4);
    NtxIndex::build(tmp.file("E.NTX"), "CODE", 4, 0, false, none);
    ix.open(tmp.file("E.NTX"));
    ix.top();
    EXPECT_TRUE(ix.eof());
    EXPECT_TRUE(ix.bof());
    EXPECT_FALSE(ix.seek("A", true));
    EXPECT_TRUE(ix.eof());
    EXPECT_EQ(ix.skip(-1), 0);
    EXPECT_TRUE(ix.check().ok());

    wb::NtxKeys keys(4);
    keys.add("B", 7);
    keys.add("A", 5);
    keys.add("B", 2);
    keys.add("A", 9);
    NtxIndex::build(tmp.file("U.NTX"), "CODE", 4, 0, true, keys);
    ix.open(tmp.file("U.NTX"));
    EXPECT_TRUE(ix.unique());
    EXPECT_EQ(ntxtest::walk(ix), (std::vector<NtxEntry>{{"A   ", 5}, {"B   ", 2}}));
    EXPECT_FALSE(ix.insert("A", 1));  // a unique index keeps the first record of a key
    EXPECT_TRUE(ix.insert("C", 1));
    EXPECT_EQ(ntxtest::walk(ix).size(), 3u);
    EXPECT_TRUE(ix.check().ok());
}

TEST(NtxBuild, RejectsBadShapes) {
    ntxtest::TempDir tmp;
    wb::NtxKeys keys(10);
    EXPECT_THROW(NtxIndex::build(tmp.file("X.NTX"), "K", 251, 0, false, keys), wb::Error);
    EXPECT_THROW(NtxIndex::build(tmp.file("X.NTX"), "K", 9, 0, false, keys), wb::Error);
    EXPECT_THROW(NtxIndex::build(tmp.file("X.NTX"), "", 10, 0, false, keys), wb::Error);
    EXPECT_THROW(NtxIndex::build(tmp.file("NO/DIR/X.NTX"), "K", 10, 0, false, keys), wb::Error);
    EXPECT_THROW(wb::NtxKeys(0), wb::Error);
}

}  // namespace
