// The maintenance jobs on real files: rebuild, backup, deletion by date and restore.
#include <filesystem>
#include <fstream>
#include <iterator>

#include "maint/maint_tables.h"
#include "maint_fixture.h"
#include "storage/fsname.h"

namespace wb::maint::testing {
namespace {

using Kind = wb::testing::ScriptedPrompt::Kind;
namespace fs = std::filesystem;

// Reads the whole file as raw bytes so tables can be compared byte for byte.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Counts messages exactly equal to text, since said() only tells whether one occurred.
size_t CountSaid(const wb::testing::ScriptedPrompt& p, const std::string& text) {
    size_t n = 0;
    for (const auto& m : p.messages()) n += m.text == text;
    return n;
}

// The shared open of WDATA1 yields one in-use message and one skip for each of its three indexes.
// WDATA1 is not packed, so its deleted record stays with a leading '*', while WDATA2's deleted
// record is packed away. Every finished or skipped step sounds one tone.
TEST_F(MaintTest, RebuildSkipsATableInUseOncePerIndexAndPacksTheOthers) {
    Add("WDATA2", "000001", D(1, 1, 2026), true);
    Add("WDATA2", "000002", D(1, 1, 2026));
    Add("WDATA1", "000009", D(1, 1, 2026), true);
    dbf::DbfTable other;  // another station's open of WDATA1
    ASSERT_EQ(other.open(path("WDATA1"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);

    JobReport r = maint_->fgindex2({true, true, true, true});

    EXPECT_EQ(CountSaid(prompt_, std::string("WDATA1") + kInUse), 3u);
    EXPECT_EQ(r.skipped, 3);
    EXPECT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"*000009"}));
    EXPECT_EQ(Tickets(path("WDATA2")), (std::multiset<std::string>{"000002"}));
    // The FARMER index is looked for under /code, the others under /data, chosen by the first
    // letter.
    for (const char* ix : {"WDATA2.NTX", "WDATA22.NTX", "WDATA23.NTX", "AUDIT.NTX", "STOCK.NTX",
                           "FARMER.NTX", "DETAIL3.NTX"})
        EXPECT_TRUE(fsname::findFile(root_ + (ix[0] == 'F' ? "/code" : "/data"), ix)) << ix;
    EXPECT_FALSE(fsname::findFile(root_ + "/data", "WDATA12.NTX"));
    EXPECT_EQ(prompt_.tones().size(), static_cast<size_t>(r.done + r.skipped));
}

// With only the second group selected, the absent MONEY3 is reported as kNotFound followed by the
// name and counted as one skip. Seven steps finish, and group one's WDATA1 index is never built.
TEST_F(MaintTest, RebuildOfOneGroupLeavesTheOthersAndReportsAMissingTable) {
    fs::remove(path("MONEY3"));
    JobReport r = maint_->fgindex2({false, true, false, false});
    EXPECT_TRUE(prompt_.said(std::string(kNotFound) + "MONEY3"));
    EXPECT_EQ(r.done, 7);
    EXPECT_EQ(r.skipped, 1);
    EXPECT_FALSE(fsname::findFile(root_ + "/data", "WDATA1.NTX"));
    EXPECT_TRUE(fsname::findFile(root_ + "/data", "DETAIL1.NTX"));
}

// Only undeleted records dated inside the inclusive range are copied. WDATA1 goes to the copy
// ending in 1 and DETAIL2 to the one ending in C. STOCK is copied whole, byte for byte. No
// overwrite question is asked because no copy existed yet.
TEST_F(MaintTest, BackupCopiesTheRangeWithoutDeletedRecordsAndBalancesWhole) {
    Add("WDATA1", "000001", D(31, 12, 2025));
    Add("WDATA1", "000002", D(1, 1, 2026));
    Add("WDATA1", "000003", D(31, 1, 2026), true);
    Add("WDATA1", "000004", D(31, 1, 2026));
    Add("WDATA1", "000005", D(1, 2, 2026));
    Add("DETAIL2", "000007", D(15, 1, 2026));
    Add("STOCK", "X", D(1, 1, 2000), false, "");

    JobReport r = maint_->fgbackup(1, {D(1, 1, 2026), D(31, 1, 2026)}, "JAN26");

    EXPECT_EQ(r.done, 17);
    EXPECT_EQ(Tickets(backupPath("JAN261")), (std::multiset<std::string>{"000002", "000004"}));
    EXPECT_EQ(Tickets(backupPath("JAN26C")), (std::multiset<std::string>{"000007"}));
    EXPECT_EQ(Bytes(backupPath("STOCK")), Bytes(path("STOCK")));
    EXPECT_EQ(prompt_.count(Kind::NoYes), 0u);
}

// A range holding no records still writes all thirteen suffixed copies, each empty, and skips
// none.
TEST_F(MaintTest, BackupOfAnEmptyRangeStillWritesEveryTableEmpty) {
    Add("WDATA3", "000001", D(1, 1, 2026));
    JobReport r = maint_->fgbackup(1, {D(1, 6, 2026), D(2, 6, 2026)}, "EMPTY");
    EXPECT_EQ(r.skipped, 0);
    for (char c : std::string("123456789ABCD"))
        EXPECT_TRUE(Tickets(backupPath(std::string("EMPTY") + c)).empty()) << c;
}

// The second run asks before overwriting each of its 17 files. The first scripted answer, No, is
// the one that leaves SET1 as it was and counts the single skip.
TEST_F(MaintTest, BackupAsksBeforeOverwritingAndKeepsTheOldCopyOnNo) {
    Add("WDATA1", "000001", D(1, 1, 2026));
    maint_->fgbackup(1, {D(1, 1, 2026), D(1, 1, 2026)}, "SET");
    const std::string before = Bytes(backupPath("SET1"));
    Add("WDATA1", "000002", D(1, 1, 2026));
    prompt_.clear();
    for (int i = 0; i < 17; ++i) prompt_.answer(i == 0 ? false : true);

    JobReport r = maint_->fgbackup(1, {D(1, 1, 2026), D(1, 1, 2026)}, "SET");

    EXPECT_EQ(prompt_.count(Kind::NoYes), 17u);
    EXPECT_TRUE(prompt_.said("เขียนทับแฟ้ม "));
    EXPECT_EQ(r.skipped, 1);
    EXPECT_EQ(Bytes(backupPath("SET1")), before);
}

// Group 2 backs up and restores 12 files. Restore replaces CONSEC whole, leaving one record at the
// saved size, and rebuilds its index in the codes folder.
TEST_F(MaintTest, CodeTablesGoOutAndComeBackWholeWithFreshIndexes) {
    Add("CONSEC", "X", D(1, 1, 2026), false, "");
    EXPECT_EQ(maint_->fgbackup(2).done, 12);
    const std::string saved = Bytes(path("CONSEC"));
    Add("CONSEC", "Y", D(1, 1, 2026), false, "");
    prompt_.clear();
    for (int i = 0; i < 12; ++i) prompt_.answer(true);

    EXPECT_EQ(maint_->fgrestore(2).done, 12);
    EXPECT_EQ(Tickets(path("CONSEC")).size(), 1u);
    EXPECT_EQ(Bytes(path("CONSEC")).size(), saved.size());
    EXPECT_TRUE(fsname::findFile(folders_.codes, "CONSEC.NTX"));
}

// Three WDATA1 records on consecutive days, one MONEY2 and one STOCK record are backed up under
// BK. Prompts are then cleared so each test counts only its own messages.
class RestoreTest : public MaintTest {
  protected:
    void SetUp() override {
        MaintTest::SetUp();
        Add("WDATA1", "000001", D(5, 1, 2026));
        Add("WDATA1", "000002", D(6, 1, 2026));
        Add("WDATA1", "000003", D(7, 1, 2026));
        Add("MONEY2", "000010", D(6, 1, 2026));
        Add("STOCK", "P1", D(1, 1, 2000), false, "");
        maint_->fgbackup(1, {D(1, 1, 2026), D(31, 1, 2026)}, "BK");
        prompt_.clear();
    }
};

// The second restore merges the same records again without doubling any ticket, and STOCK's bytes
// are unchanged.
TEST_F(RestoreTest, RestoringTheSameBackupTwiceAddsNothing) {
    const std::string stock = Bytes(path("STOCK"));
    EXPECT_EQ(maint_->fgrestore(1, "BK").done, 13);
    EXPECT_EQ(maint_->fgrestore(1, "BK").done, 13);
    EXPECT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"000001", "000002", "000003"}));
    EXPECT_EQ(Tickets(path("MONEY2")), (std::multiset<std::string>{"000010"}));
    EXPECT_EQ(Bytes(path("STOCK")), stock);  // nothing posted to balances
    EXPECT_EQ(prompt_.count(Kind::Alert), 0u);
}

TEST_F(RestoreTest, ADeletedTicketComesBackAndAMarkedOneIsUnmarked) {
    // Deleting 05/01 removes ticket 1 for good (keeping no copy); ticket 2 is only marked.
    prompt_.answer(true);
    ASSERT_TRUE(maint_->confirmDeletion());
    // Of the thirteen per-table questions, only the first, for WDATA1, is answered Yes.
    for (int i = 0; i < 13; ++i) prompt_.answer(i == 0);
    maint_->fgdelete({D(5, 1, 2026), D(5, 1, 2026)}, "");
    ASSERT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"000002", "000003"}));
    {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(path("WDATA1"), dbf::OpenMode::Exclusive), dbf::OpenStatus::Ok);
        // After the deletion packed the table, record 1 is ticket 000002, now marked by hand.
        t.read(1);
        t.setDeleted(true);
        t.write();
    }
    EXPECT_EQ(maint_->fgrestore(1, "BK").done, 13);
    // The restore brings back the removed ticket and clears the mark on the marked one.
    EXPECT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"000001", "000002", "000003"}));
}

TEST_F(RestoreTest, AMissingBackupTableIsReportedAndSkipped) {
    fs::remove(backupPath("BK6"));
    JobReport r = maint_->fgrestore(1, "BK");
    EXPECT_EQ(r.skipped, 1);
    // This message has a space between kNotFound and the name, unlike the MONEY3 message above.
    EXPECT_TRUE(prompt_.said(std::string(kNotFound) + " BK6"));
}

// A shared open of the live WDATA1 makes the restore skip it with an in-use message rather than
// merge.
TEST_F(RestoreTest, ALiveTableInUseIsNotMergedInto) {
    dbf::DbfTable other;
    ASSERT_EQ(other.open(path("WDATA1"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    JobReport r = maint_->fgrestore(1, "BK");
    EXPECT_EQ(r.skipped, 1);
    EXPECT_TRUE(prompt_.said(std::string("WDATA1") + kInUse));
}

// Indexes for the first two groups are built first so their erasure can be seen.
TEST_F(MaintTest, DeletionAsksTwiceKeepsACopyAndErasesWeighingIndexes) {
    Add("WDATA1", "000001", D(31, 12, 2025));
    Add("WDATA1", "000002", D(1, 1, 2026));
    Add("WDATA1", "000003", D(31, 1, 2026));
    Add("WDATA1", "000004", D(1, 2, 2026));
    Add("MONEY1", "000005", D(15, 1, 2026));
    const std::string stock = Bytes(path("STOCK"));
    ASSERT_TRUE(maint_->fgindex2({true, true, false, false}).skipped == 0);
    prompt_.clear();

    prompt_.answer(true);
    ASSERT_TRUE(maint_->confirmDeletion());
    // Yes for WDATA1 and MONEY1, No for every other table.
    for (int i = 0; i < 13; ++i) prompt_.answer(i == 0 || i == 5);
    JobReport r = maint_->fgdelete({D(1, 1, 2026), D(31, 1, 2026)}, "D260201");

    EXPECT_EQ(r.done, 2);
    EXPECT_EQ(r.skipped, 11);
    EXPECT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"000001", "000004"}));
    EXPECT_TRUE(Tickets(path("MONEY1")).empty());
    EXPECT_EQ(Tickets(backupPath("D2602011")), (std::multiset<std::string>{"000002", "000003"}));
    EXPECT_EQ(Tickets(backupPath("D2602016")), (std::multiset<std::string>{"000005"}));
    EXPECT_FALSE(fs::exists(backupPath("D2602012")));  // declined tables are not copied
    EXPECT_FALSE(fsname::findFile(folders_.transactions, "WDATA12.NTX"));
    EXPECT_TRUE(fsname::findFile(folders_.transactions, "MONEY1.NTX"));
    EXPECT_EQ(Bytes(path("STOCK")), stock);

    // The next weighing screen's open makes the indexes again.
    ASSERT_TRUE(access_->opentrk(folders_.transactions, "WDATA1", "WDATA"));
    access_->close_all();
    EXPECT_TRUE(fsname::findFile(folders_.transactions, "WDATA12.NTX"));
}

// KEEP1 already exists, so the deletion's copy step asks to overwrite it. Refusing leaves WDATA1
// untouched; the other twelve tables are declined, so nothing is done.
TEST_F(MaintTest, DeletionWithoutItsCopyDeletesNothingFromThatTable) {
    Add("WDATA1", "000002", D(1, 1, 2026));
    maint_->fgbackup(1, {D(1, 1, 2026), D(1, 1, 2026)}, "KEEP");
    prompt_.clear();
    prompt_.answer(true);   // delete WDATA1
    prompt_.answer(false);  // but do not overwrite the old copy KEEP1
    for (int i = 1; i < 13; ++i) prompt_.answer(false);
    JobReport r = maint_->fgdelete({D(1, 1, 2026), D(1, 1, 2026)}, "KEEP");
    EXPECT_EQ(r.done, 0);
    EXPECT_EQ(Tickets(path("WDATA1")), (std::multiset<std::string>{"000002"}));
}

// With No, confirmDeletion returns false, and its question is the last message recorded.
TEST_F(MaintTest, DeletionFirstQuestionDefaultsToNo) {
    prompt_.answer(false);
    EXPECT_FALSE(maint_->confirmDeletion());
    EXPECT_EQ(prompt_.messages().back().text, kDeleteAsk);
}

// Names are trimmed and upper-cased and may be one to seven characters. An empty name, eight
// characters, a dot, an inner space or a slash gives an empty result. The deletion copy name is D
// followed by yymmdd.
TEST(MaintNames, BackupBaseNames) {
    struct Case {
        const char* typed;
        const char* name;
    } cases[] = {{"jan26", "JAN26"}, {" SET1 ", "SET1"}, {"ABCDEFG", "ABCDEFG"},
                 {"ABCDEFGH", ""},   {"A.B", ""},        {"", ""},
                 {"A B", ""},        {"../X", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(backupBaseName(c.typed), c.name);
    }
    EXPECT_EQ(deletionCopyName(D(1, 2, 2026)), "D260201");
}

}  // namespace
}  // namespace wb::maint::testing
