// Damaged index files: a bad header fails the open, a bad page fails the walk that reaches
// it, the checker names every fault, and nothing loops or crashes. Each case damages a
// fresh three-level index (3000 keys, 50 per page).
#include <gtest/gtest.h>

#include <filesystem>

#include "base/error.h"
#include "ntx_test_util.h"
#include "storage/ntx.h"

using ntxtest::le16;
using ntxtest::le32;
using wb::NtxIndex;

namespace {

// Each page starts with a 2-byte key count and then 51 two-byte slot offsets (m + 1 for m = 50),
// so the first item slot begins at byte 104 of the page.
constexpr uint32_t kItemBase = 2 + 2 * 51;  // keyLen 10: m = 50
// An item holds a 4-byte child page offset, a 4-byte record number and the 10 key bytes; the
// patches at +4 and +8 below rely on this layout.
constexpr uint32_t kItemSize = 18;

// Each test gets its own temporary directory with a freshly built three-level index and the file
// offsets of the leftmost page on every level.
class NtxDamage : public ::testing::Test {
  protected:
    ntxtest::TempDir tmp;
    std::string path = tmp.file("DAMAGE.NTX");
    uint32_t root = 0, branch = 0, leaf = 0;  // the leftmost page of each level

    static std::string key(int i) { return "K" + std::to_string(100000 + i); }

    // SetUp follows the child pointer in item slot 0 from the root downward, which assumes a fresh
    // build puts each page's first item in slot 0.
    void SetUp() override {
        wb::NtxKeys keys(10);
        for (int i = 0; i < 3000; ++i) keys.add(key(i), static_cast<uint32_t>(i + 1));
        NtxIndex::build(path, "CODE", 10, 0, false, keys);
        // Header offset 4 holds the root page offset.
        root = u32(4);
        branch = u32(root + kItemBase);
        leaf = u32(branch + kItemBase);
        // The leftmost leaf is the first page after the 1024-byte header.
        ASSERT_EQ(leaf, 1024u);
        ASSERT_NE(u32(leaf + kItemBase), branch);  // a leaf: child 0
    }

    // Decodes a little-endian 32-bit value from the raw file bytes, so page offsets are found
    // without going through NtxIndex.
    uint32_t u32(uint64_t off) {
        std::string b = ntxtest::readBytes(path, off, 4);
        return static_cast<uint32_t>(static_cast<unsigned char>(b[0])) |
               static_cast<uint32_t>(static_cast<unsigned char>(b[1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(b[2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(b[3])) << 24;
    }
    // Gives the file offset of item slot i; for example, item(1024, 5) = 1024 + 104 + 5 * 18 =
    // 1218.
    uint64_t item(uint32_t page, int i) { return page + kItemBase + uint64_t(i) * kItemSize; }

    // The corruption error of f(), or a failure when it does not throw one.
    template <class F>
    std::string corruption(F f) {
        // If f throws, the error must be a corruption whose description names the file. If it does
        // not throw, the test fails and the empty string returned also makes the caller's find
        // check fail.
        try {
            f();
        } catch (const wb::Error& e) {
            EXPECT_EQ(e.info().genCode, wb::EG_CORRUPTION) << e.what();
            EXPECT_NE(e.info().description.find(path), std::string::npos) << e.what();
            return e.info().description;
        }
        ADD_FAILURE() << "no error";
        return {};
    }
};

// Each header fault is written onto a fresh copy of the pristine file, so damage from earlier
// cases never accumulates.
TEST_F(NtxDamage, BadHeadersFailTheOpen) {
    const std::string pristine = tmp.file("PRISTINE.NTX");
    std::filesystem::copy_file(path, pristine);
    // A case gives the header offset to patch, the bytes to write there, and a phrase the error
    // description must contain.
    struct Case {
        const char* name;
        uint64_t off;
        std::string bytes;
        const char* says;
    } cases[] = {
        {"signature", 0, le16(0x99), "bad signature"},
        {"key length 0", 14, le16(0), "key length 0"},
        {"key length 300", 14, le16(300), "key length 300"},
        {"item size", 12, le16(17), "item size"},
        {"items per page too many", 18, le16(200), "items per page"},
        {"half page 0", 20, le16(0), "half page"},
        {"half page above m/2", 20, le16(40), "half page"},
        {"root off a page boundary", 4, le32(1000), "root page 1000"},
        {"root past the end", 4, le32(1 << 30), "root page"},
        {"root is the header", 4, le32(0), "root page 0"},
        {"free head off a page boundary", 8, le32(1500), "free-list head 1500"},
        {"free head past the end", 8, le32(1 << 30), "free-list head"},
        {"no key expression", 22, std::string(1, '\0'), "no key expression"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(pristine, path,
                                   std::filesystem::copy_options::overwrite_existing);
        ntxtest::patch(path, c.off, c.bytes);
        NtxIndex ix;
        std::string what = corruption([&] { ix.open(path); });
        EXPECT_NE(what.find(c.says), std::string::npos) << what;
        // A failed open must leave the index closed.
        EXPECT_FALSE(ix.isOpen());
    }
    // 500 bytes is shorter than the 1024-byte header.
    std::filesystem::resize_file(path, 500);
    NtxIndex ix;
    EXPECT_NE(corruption([&] { ix.open(path); }).find("no header"), std::string::npos);
    std::filesystem::remove(path);
    // Once the file is removed, the open must still throw, but any wb::Error is accepted here, not
    // only a corruption.
    EXPECT_THROW(ix.open(path), wb::Error);  // missing file: an open error
}

// Each page fault is caught twice: by walking the keys forward and backward, and by the checker,
// which must list a problem containing the given phrase.
TEST_F(NtxDamage, BadPagesFailTheWalkAndTheCheckerNamesThem) {
    const std::string pristine = tmp.file("PRISTINE.NTX");
    std::filesystem::copy_file(path, pristine);
    struct Case {
        const char* name;
        std::function<void()> damage;
        const char* walkSays;  // nullptr: the walk itself still ends
        // This is a phrase that at least one of the checker's problems must contain.
        const char* checkSays;
    } cases[] = {
        {"key count above m", [&] { ntxtest::patch(path, leaf, le16(0xFFFF)); }, "more than 50",
         "more than 50"},
        {"offset not on a slot", [&] { ntxtest::patch(path, leaf + 2, le16(3)); },
         "not an item slot", "not an item slot"},
        {"two offsets on one slot",
         [&] { ntxtest::patch(path, leaf + 4, ntxtest::readBytes(path, leaf + 2, 2)); },
         "share the slot", "share the slot"},
        {"root points to itself", [&] { ntxtest::patch(path, item(root, 0), le32(root)); }, "cycle",
         "reached more than once"},
        {"leaf turned into a branch pointing back to the root",
         [&] {
             // All 51 slots get a child pointer back to the root, so the leaf reads as a branch
             // and descending from it leads back to the root.
             for (int i = 0; i <= 50; ++i) ntxtest::patch(path, item(leaf, i), le32(root));
         },
         "cycle", "reached more than once"},
        {"one leaf under two branch items",
         [&] { ntxtest::patch(path, item(branch, 1), le32(leaf)); }, "reached twice",
         "reached more than once"},
        {"child off a page boundary", [&] { ntxtest::patch(path, item(branch, 0), le32(1500)); },
         "1500", "not a page inside the file"},
        {"child past the end", [&] { ntxtest::patch(path, item(branch, 0), le32(1 << 30)); },
         "past the end", "not a page inside the file"},
        {"branch item without a child", [&] { ntxtest::patch(path, item(branch, 3), le32(0)); },
         "no child", "mixes items"},
        {"keys out of order", [&] { ntxtest::patch(path, item(leaf, 5) + 8, "Z"); }, nullptr,
         "out of order"},
        {"record number 0", [&] { ntxtest::patch(path, item(leaf, 5) + 4, le32(0)); }, nullptr,
         "record number 0"},
        {"page below the minimum", [&] { ntxtest::patch(path, leaf, le16(3)); }, nullptr,
         "fewer than the minimum 25"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(pristine, path,
                                   std::filesystem::copy_options::overwrite_existing);
        c.damage();
        NtxIndex ix;
        // Page damage must not make the open fail, because the open validates only the header.
        ix.open(path);
        if (c.walkSays) {
            // Both walk directions run in one call, so the fault may surface in either one.
            std::string what = corruption([&] {
                ntxtest::walk(ix);
                ntxtest::walkBack(ix);
            });
            EXPECT_NE(what.find(c.walkSays), std::string::npos) << what;
        } else {
            // For these faults the forward walk ends normally, so only the checker can report
            // them.
            EXPECT_NO_THROW(ntxtest::walk(ix));
        }
        wb::NtxCheckReport r = ix.check();
        bool named = false;
        for (const std::string& p : r.problems) {
            // rfind(path, 0) == 0 means the problem text begins with the file path.
            EXPECT_EQ(p.rfind(path, 0), 0u) << p;  // each problem names the file
            named = named || p.find(c.checkSays) != std::string::npos;
        }
        EXPECT_TRUE(named) << c.checkSays << " not among " << r.problems.size() << " problems";
    }
}

// The inserts reuse keys 0 to 299 with new record numbers, which forces splits that need new
// pages. The tree must still hold all 3300 entries, and the bogus head must be cleared rather than
// handed out.
TEST_F(NtxDamage, FreeListPointingIntoTheTreeIsNotUsed) {
    // The header says a live leaf is free; taking it would overwrite 50 keys.
    ntxtest::patch(path, 8, le32(leaf));
    NtxIndex ix;
    ix.open(path);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(ix.insert(key(i), 5000 + i));  // many splits
    wb::NtxCheckReport r = ix.check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.entries.size(), 3300u);
    EXPECT_EQ(ix.header().freeHead, 0u);
}

TEST_F(NtxDamage, FreeListCycleIsDropped) {
    NtxIndex ix;
    ix.open(path);
    // A removal names both the key and its record number, which was i + 1 at build time.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(ix.remove(key(i), i + 1));
    uint32_t head = ix.header().freeHead;
    ASSERT_NE(head, 0u);
    ASSERT_TRUE(ix.check().ok());
    ix.close();
    // The free-list link is stored in the child field of item slot 0, so the head page now links
    // to itself.
    ntxtest::patch(path, item(head, 0), le32(head));  // the free page links to itself
    ix.open(path);
    bool reported = false;
    for (const std::string& p : ix.check().problems)
        reported = reported || p.find("free-page list returns") != std::string::npos;
    EXPECT_TRUE(reported);
    // Reinserting 2000 keys needs pages again; these inserts must finish and leave a sound tree of
    // 3000 entries despite the cycle.
    for (int i = 0; i < 2000; ++i) ASSERT_TRUE(ix.insert(key(i), i + 1));
    wb::NtxCheckReport r = ix.check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.entries.size(), 3000u);
}

}  // namespace
