// The NTX files other programs wrote (WB_SAMPLES_DIR): every one opens, walks forward and
// back to the same keys, and passes the checker; skipped when the folder is absent.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "ntx_test_util.h"
#include "storage/ntx.h"
#include "storage/ntx_key.h"

using wb::NtxEntry;
using wb::NtxIndex;
namespace fs = std::filesystem;

namespace {

const std::string kDir = WB_SAMPLES_DIR;

struct Sample {
    const char* file;
    const char* expr;
    int keyLen;
    size_t keys;
};

const Sample kSamples[] = {
    {"set1/CUSTNAME.NTX", "lastname + firstname", 20, 20},
    {"set1/CUSTNUM.NTX", "custnum", 5, 20},
    {"set2/Custname.ntx", "lastname + firstname", 20, 20},
    {"set2/Custnum.ntx", "custnum", 5, 20},
    {"set2/Ordcust.ntx", "custnum", 5, 93},  // stale: the table has 95 records
    {"set2/Ordernum.ntx", "ordernum", 5, 93},
    {"set3/test2Ansi1.ntx", "CHARFIELD", 10, 224},
    {"set3/test2Ansi2.ntx", "NUMFIELD", 3, 224},
    {"set3/test2Ansi3.ntx", "DATEFIELD", 8, 224},
    {"set4/test1Oem1.ntx", "CHARFIELD", 10, 255},
    {"set4/test1Oem2.ntx", "NUMFIELD", 3, 255},
    {"set4/test1Oem3.ntx", "DATEFIELD", 8, 255},
    {"set5/custlast.ntx", "FIELD->Last", 20, 251},
    {"set5/custname.ntx", "upper(FIELD->LAST+FIELD->FIRST)", 40, 578},
    {"set6/CASADO_IDX.ntx", "IF(CASADO,\"S\",\"N\")", 1, 1000},
    {"set6/IDADE_IDX.ntx", "STR(IDADE,3)", 3, 1000},
    {"set6/NASC_IDX.ntx", "DTOS(DT_NASC)", 8, 1000},
    {"set6/NOME_IDX.ntx", "NOME + STR(IDADE,3) + IF(CASADO,\"S\",\"N\")", 34, 1000},
};

// Built with a national collation, so its keys are not in byte order.
const std::string kNational = "set4/test1Oem1.ntx";

#define SKIP_WITHOUT_SAMPLES() \
    if (!fs::exists(kDir + "/set1")) GTEST_SKIP() << "no sample files in " << kDir

TEST(NtxSamples, EveryIndexOpensWalksAndChecks) {
    SKIP_WITHOUT_SAMPLES();
    for (const Sample& s : kSamples) {
        SCOPED_TRACE(s.file);
        NtxIndex ix;
        ix.open(kDir + "/" + s.file, NtxIndex::Share::Shared, true);
        EXPECT_EQ(ix.keyExpr(), s.expr);
        EXPECT_EQ(ix.keyLen(), s.keyLen);
        EXPECT_EQ(ix.header().version, 1);

        std::vector<NtxEntry> fwd = ntxtest::walk(ix);
        EXPECT_EQ(fwd.size(), s.keys);
        EXPECT_EQ(ntxtest::walkBack(ix), fwd);
        std::set<uint32_t> recnos;
        for (const NtxEntry& e : fwd) recnos.insert(e.recno);
        EXPECT_EQ(recnos.size(), fwd.size()) << "a record appears twice";
        EXPECT_EQ(recnos.count(0), 0u);

        wb::NtxCheckReport r = ix.check();
        EXPECT_EQ(r.entries, fwd);
        if (s.file == kNational) {
            // Followed as it is; only the order is reported.
            EXPECT_FALSE(r.problems.empty());
            for (const std::string& p : r.problems)
                EXPECT_NE(p.find("out of order"), std::string::npos) << p;
            continue;
        }
        for (const std::string& p : r.problems) ADD_FAILURE() << p;

        // Seeking each key lands on the first entry with that key.
        for (size_t i = 0; i < fwd.size(); i += 7) {
            size_t first = i;
            while (first > 0 && fwd[first - 1].key == fwd[i].key) --first;
            ASSERT_TRUE(ix.seek(fwd[i].key)) << i;
            EXPECT_EQ(ix.recno(), fwd[first].recno) << i;
        }
    }
}

TEST(NtxSamples, KeysOfOtherWritersMatchOurEncoding) {
    SKIP_WITHOUT_SAMPLES();
    NtxIndex ix;
    ix.open(kDir + "/set3/test2Ansi2.ntx", NtxIndex::Share::Shared, true);
    EXPECT_TRUE(ix.seek(wb::ntx::numberKey(0, 3, 0)));  // "  0" keyed as "000"
    ix.open(kDir + "/set2/Custnum.ntx", NtxIndex::Share::Shared, true);
    ix.top();
    EXPECT_EQ(ix.key(), wb::ntx::numberKey(1, 5, 0));
    EXPECT_EQ(ix.recno(), 1u);
    ix.open(kDir + "/set6/NASC_IDX.ntx", NtxIndex::Share::Shared, true);
    ix.top();
    ASSERT_FALSE(ix.eof());
    for (char c : ix.key()) EXPECT_TRUE(c >= '0' && c <= '9') << ix.key();
}

// set3's indexes were changed by inserts: permuted offsets tables and a free list whose
// page still shows stale keys. Growing a copy takes that page back into the tree.
TEST(NtxSamples, ForeignFreeListIsReusedWhenSound) {
    SKIP_WITHOUT_SAMPLES();
    ntxtest::TempDir tmp;
    std::string copy = tmp.file("T1.NTX");
    fs::copy_file(kDir + "/set3/test2Ansi1.ntx", copy);
    fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write);
    NtxIndex ix;
    ix.open(copy);
    ASSERT_EQ(ix.header().freeHead, 5120u);
    const auto size0 = fs::file_size(copy);
    std::vector<NtxEntry> before = ntxtest::walk(ix);
    uint32_t rec = 1000;
    for (; ix.header().freeHead != 0 && rec < 1400; ++rec)
        ASSERT_TRUE(ix.insert("ZZ" + std::to_string(rec), rec));
    EXPECT_EQ(ix.header().freeHead, 0u);
    EXPECT_EQ(fs::file_size(copy), size0);  // the split used the free page, not a new one
    wb::NtxCheckReport r = ix.check();
    for (const std::string& p : r.problems) ADD_FAILURE() << p;
    EXPECT_EQ(r.entries.size(), before.size() + (rec - 1000));
    ix.close();
    ix.open(copy);
    EXPECT_EQ(ix.header().version, 1 + (rec - 1000));
}

}  // namespace
