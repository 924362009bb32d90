// File maintenance primitives on real files: pack, index build, copies by date, file
// copies, the merge of a backup, and the checks that find stale or damaged indexes.
#include "storage/maintenance.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/maintenance_check.h"
#include "storage/ntx.h"
#include "storage/table_key.h"

namespace wb {
namespace {

using dbf::DbfTable;
using dbf::OpenMode;
using dbf::OpenStatus;

// Key expressions for the three indexes the tests build. DTOS turns the date into text, so the
// time index sorts by day, then time, then ticket.
constexpr const char* kByStatus = "STAT+TRUCK";
constexpr const char* kByTime = "DTOS(DAYIN)+TMIN+TICKET";
constexpr const char* kByParty = "COMPANY+ACCOUNT";

// Days of March 2024, so ordering tickets by day number gives the same order as their dates.
// Day(2) to Day(4) in the copy test spans three days.
int32_t Day(int d) {
    return date::fromYmd(2024, 3, d);
}

// One record to add. The ticket, day and deletion flag vary per test, and the truck can be
// overridden, as the key test does.
struct Ticket {
    std::string ticket;
    int day;
    bool deleted = false;
    std::string truck = "70-1122";
};

// Each test gets a fresh directory under /tmp, removed whole on teardown, so files left by one
// test never reach another.
class MaintenanceTest : public ::testing::Test {
  protected:
    // mkdtemp fills in the XXXXXX in place, so tmpl then holds the path it created.
    void SetUp() override {
        char tmpl[] = "/tmp/wb_maint_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string Path(const std::string& name) const { return dir_ + "/" + name; }

    // A weighing table holding these tickets, in this physical order.
    std::string MakeTable(const std::string& name, const std::vector<Ticket>& tickets) {
        // Creates the table with the catalogue's WDATA1 field layout, opens it exclusively and
        // appends the tickets in the given order. t goes out of scope before the path is returned.
        std::string p =
            DbfTable::create(Path(name), catalogue::dbfFields(*catalogue::findTable("WDATA1")));
        DbfTable t = Open(p, OpenMode::Exclusive);
        for (const Ticket& k : tickets) Add(t, k);
        return p;
    }
    // Every field is fixed except ticket, truck, day and deletion. WIN is 20000 plus the day,
    // which lets the pack test tell which ticket sits in a record (20005 is ticket 5).
    void Add(DbfTable& t, const Ticket& k) {
        ASSERT_NE(t.append(), 0u);
        t.put(t.fieldIndex("STAT"), Value::text("2"));
        t.put(t.fieldIndex("TICKET"), Value::text(k.ticket));
        t.put(t.fieldIndex("TRUCK"), Value::text(T(k.truck)));
        t.put(t.fieldIndex("COMPANY"), Value::text(T("S001")));
        t.put(t.fieldIndex("DAYIN"), Value::date(Day(k.day)));
        t.put(t.fieldIndex("TMIN"), Value::text("08:00:00"));
        t.put(t.fieldIndex("WIN"), Value::number(20000 + k.day, 0));
        t.setDeleted(k.deleted);
        t.write();
        t.unlockAll();
    }
    // Uses EXPECT rather than ASSERT, since gtest's ASSERT cannot be used in a function that
    // returns a value. A failed open is recorded, and the test goes on with the table as it is.
    DbfTable Open(const std::string& p, OpenMode mode = OpenMode::Shared) {
        DbfTable t;
        EXPECT_EQ(t.open(p, mode), OpenStatus::Ok);
        return t;
    }
    // Tickets in physical order, deleted ones marked with a leading '*'.
    std::vector<std::string> Tickets(const std::string& p) {
        DbfTable t = Open(p);
        std::vector<std::string> out;
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            t.read(r);
            // A deleted record still counts in recordCount and reads normally, so only the '*'
            // prefix tells it apart.
            out.push_back((t.deleted() ? "*" : "") + t.get(t.fieldIndex("TICKET")).str());
        }
        return out;
    }
    // Tickets in the order of an index.
    std::vector<std::string> InOrder(const std::string& table, const std::string& index) {
        // Each index entry is followed to its record by recno, so the result lists the tickets the
        // index points at, in key order.
        DbfTable t = Open(table);
        NtxIndex ix;
        ix.open(index);
        std::vector<std::string> out;
        // The read lock is held for the whole walk and released when hold leaves scope.
        NtxIndex::Lock hold(ix, NtxIndex::Lock::Read);
        for (ix.top(); !ix.eof(); ix.skip(1)) {
            t.read(ix.recno());
            out.push_back(t.get(t.fieldIndex("TICKET")).str());
        }
        return out;
    }
    // The whole file as a string, for byte-for-byte comparisons.
    std::string Bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A name containing '~' counts as a leftover here. Finding one means a pack, build or copy
    // left a file behind.
    bool LeftoversIn(const std::string& dir) {
        for (auto& e : std::filesystem::directory_iterator(dir))
            if (e.path().filename().string().find('~') != std::string::npos) return true;
        return false;
    }
    // Names follow base.NTX, base2.NTX and base3.NTX. With base WDATA1, these are the files Merge
    // opens.
    void BuildAll(DbfTable& t, const std::string& base) {
        maint::buildIndex(t, Path(base + ".NTX"), kByStatus);
        maint::buildIndex(t, Path(base + "2.NTX"), kByTime);
        maint::buildIndex(t, Path(base + "3.NTX"), kByParty);
    }
    // Opens the table read-only before checking. An empty vector means the index passed.
    std::vector<std::string> Problems(const std::string& table, const std::string& index) {
        DbfTable t;
        EXPECT_EQ(t.open(table, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
        return maint::checkIndex(t, index).problems;
    }

    std::string dir_;
};

// ---------------------------------------------------------------- pack

TEST_F(MaintenanceTest, PackRemovesDeletedRecordsKeepsTheRestInOrderAndTheTableExclusive) {
    std::string p = MakeTable(
        "WDATA1.DBF",
        {{"000001", 1}, {"000002", 2, true}, {"000003", 3}, {"000004", 4, true}, {"000005", 5}});
    DbfTable t = Open(p, OpenMode::Exclusive);
    // Of five records, tickets 2 and 4 are deleted, so 1, 3 and 5 remain. Record 3 is then ticket
    // 5, with WIN 20000 + 5.
    maint::PackResult r = maint::pack(t);
    EXPECT_EQ(r.kept, 3u);
    EXPECT_EQ(r.removed, 2u);
    EXPECT_EQ(t.path(), p);
    EXPECT_EQ(t.recordCount(), 3u);
    t.read(3);
    EXPECT_EQ(t.get(t.fieldIndex("WIN")).num(), 20005);

    // t still holds the packed table exclusively, so a second, shared open is refused with Busy.
    DbfTable other;
    EXPECT_EQ(other.open(p, OpenMode::Shared), OpenStatus::Busy)
        << "the packed table is still held exclusively";
    EXPECT_FALSE(LeftoversIn(dir_));
    t.close();
    EXPECT_EQ(Tickets(p), (std::vector<std::string>{"000001", "000003", "000005"}));
    // On disk the file ends in the end-of-file mark, and the header's count field, read at
    // kOffCount, holds 3.
    const std::string bytes = Bytes(p);
    EXPECT_EQ(bytes.back(), dbf::kEofMark);
    EXPECT_EQ(dbf::getU32(bytes.data() + dbf::kOffCount), 3u);
}

TEST_F(MaintenanceTest, PackWithNothingDeletedLeavesTheFileAsItWas) {
    std::string p = MakeTable("T.DBF", {{"000001", 1}, {"000002", 2}});
    // The pack removes nothing, and the later comparison shows every byte, header included, is as
    // it was.
    const std::string before = Bytes(p);
    DbfTable t = Open(p, OpenMode::Exclusive);
    EXPECT_EQ(maint::pack(t).removed, 0u);
    t.close();
    EXPECT_EQ(Bytes(p), before);
}

TEST_F(MaintenanceTest, PackAndMergeRefuseATableNotHeldExclusively) {
    std::string p = MakeTable("T.DBF", {{"000001", 1, true}});
    DbfTable t = Open(p, OpenMode::Shared);
    EXPECT_THROW(maint::pack(t), Error);
    // mergeRecords is given no indexes and the table as its own source. Both calls throw, and the
    // one deleted record is still there.
    EXPECT_THROW(maint::mergeRecords(t, {}, 0, t), Error);
    EXPECT_EQ(t.recordCount(), 1u);
}

TEST_F(MaintenanceTest, ReplacedFilesKeepTheirPermissionsSoOtherUsersCanStillWrite) {
    std::string p = MakeTable("T.DBF", {{"000001", 1, true}, {"000002", 2}});
    ::chmod(p.c_str(), 0660);
    DbfTable t = Open(p, OpenMode::Exclusive);
    maint::pack(t);
    struct stat st;
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    // A new index takes the table's 0660. After the chmod, a rebuilt index keeps the 0664 it
    // already had.
    maint::buildIndex(t, Path("T.NTX"), kByStatus);
    ASSERT_EQ(::stat(Path("T.NTX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u) << "a new index takes the table's permissions";
    ::chmod(Path("T.NTX").c_str(), 0664);
    maint::buildIndex(t, Path("T.NTX"), kByStatus);
    ASSERT_EQ(::stat(Path("T.NTX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

// ---------------------------------------------------------------- index build

TEST_F(MaintenanceTest, BuiltIndexHoldsEveryRecordInKeyOrderAndPassesTheCheck) {
    // Physical order is tickets 3, 1, 4, 2 on days 9, 2, 9, 5. Sorting by day then ticket gives 1,
    // 2, 3, 4, with the tie on day 9 broken by ticket.
    std::string p =
        MakeTable("WDATA1.DBF", {{"000003", 9}, {"000001", 2}, {"000004", 9, true}, {"000002", 5}});
    DbfTable t = Open(p, OpenMode::Exclusive);
    maint::IndexBuild b = maint::buildIndex(t, Path("wdata12.ntx"), kByTime);
    EXPECT_EQ(b.keys, 4u) << "deleted records are indexed too";
    // DTOS gives 8 characters, TMIN is 8 and TICKET is 6, so the key is 22 long.
    EXPECT_EQ(b.keyLen, 8 + 8 + 6);
    // The index is named in lower case when built and looked for in upper case.
    EXPECT_TRUE(std::filesystem::exists(Path("WDATA12.NTX"))) << "new index names are upper case";
    t.close();
    EXPECT_EQ(InOrder(p, Path("WDATA12.NTX")),
              (std::vector<std::string>{"000001", "000002", "000003", "000004"}));
    EXPECT_TRUE(Problems(p, Path("WDATA12.NTX")).empty());
    NtxIndex ix;
    ix.open(Path("WDATA12.NTX"));
    EXPECT_EQ(ix.keyExpr(), kByTime);

    // Equal keys (every ticket has the same party) follow the record order.
    {
        DbfTable again = Open(p, OpenMode::Exclusive);
        // COMPANY is the same in every record and ACCOUNT is never set, so all keys tie and the
        // index lists records in physical order: 3, 1, 4, 2.
        maint::buildIndex(again, Path("WDATA13.NTX"), kByParty);
    }
    EXPECT_EQ(InOrder(p, Path("WDATA13.NTX")),
              (std::vector<std::string>{"000003", "000001", "000004", "000002"}));
}

TEST_F(MaintenanceTest, KeysOfTheBuildEqualTheKeysAStationComputes) {
    // The first ticket uses a non-ASCII truck literal instead of the default, so the STAT+TRUCK
    // key covers more than plain text.
    std::string p = MakeTable("T.DBF", {{"000002", 3, false, "กข-99"}, {"000001", 1}});
    DbfTable t = Open(p, OpenMode::Exclusive);
    maint::buildIndex(t, Path("T.NTX"), kByStatus);
    NtxIndex ix;
    ix.open(Path("T.NTX"));
    TableKey key(t, kByStatus);
    // Shaping TableKey to the index's key length and decimals makes its key() directly comparable
    // with ix.key() for the record just read.
    key.setShape({ix.keyLen(), ix.keyDec()});
    NtxIndex::Lock hold(ix, NtxIndex::Lock::Read);
    int seen = 0;
    for (ix.top(); !ix.eof(); ix.skip(1), ++seen) {
        t.read(ix.recno());
        EXPECT_EQ(ix.key(), key.key());
    }
    EXPECT_EQ(seen, 2);
}

// With no records, the expected length is 8 + 8 + 6 = 22, the same as when records exist.
TEST_F(MaintenanceTest, AnEmptyTableGetsAnEmptyIndexShapedByTheBlankRecord) {
    std::string p = MakeTable("T.DBF", {});
    DbfTable t = Open(p, OpenMode::Exclusive);
    maint::IndexBuild b = maint::buildIndex(t, Path("T.NTX"), kByTime);
    EXPECT_EQ(b.keys, 0u);
    EXPECT_EQ(b.keyLen, 22);
    t.close();
    EXPECT_TRUE(Problems(p, Path("T.NTX")).empty());
}

// Both the unknown field and the unbalanced parenthesis throw. The unchanged bytes and the absence
// of '~' names show the old index stays and nothing is left over.
TEST_F(MaintenanceTest, AFailedBuildLeavesTheOldIndexInPlace) {
    std::string p = MakeTable("T.DBF", {{"000001", 1}});
    DbfTable t = Open(p, OpenMode::Exclusive);
    maint::buildIndex(t, Path("T.NTX"), kByStatus);
    const std::string before = Bytes(Path("T.NTX"));
    EXPECT_THROW(maint::buildIndex(t, Path("T.NTX"), "STAT+NOSUCHFIELD"), Error);
    EXPECT_THROW(maint::buildIndex(t, Path("T.NTX"), "STAT+("), Error);
    EXPECT_EQ(Bytes(Path("T.NTX")), before);
    EXPECT_FALSE(LeftoversIn(dir_));
}

// ---------------------------------------------------------------- copies

TEST_F(MaintenanceTest, CopyByDateTakesTheRangeWithBothEndsAndSkipsDeletedRecords) {
    // Days 2 to 4 include both ends. Ticket 3 on day 3 is deleted and skipped, so two records are
    // copied.
    std::string p = MakeTable(
        "WDATA1.DBF",
        {{"000001", 1}, {"000002", 2}, {"000003", 3, true}, {"000004", 4}, {"000005", 5}});
    DbfTable src = Open(p);
    EXPECT_EQ(maint::copyRecords(src, Path("BK1.DBF"), "DAYIN", Day(2), Day(4)), 2u);
    EXPECT_EQ(Tickets(Path("BK1.DBF")), (std::vector<std::string>{"000002", "000004"}));
    DbfTable copy = Open(Path("BK1.DBF"));
    ASSERT_EQ(copy.fields().size(), src.fields().size());
    for (size_t i = 0; i < copy.fields().size(); ++i) {
        EXPECT_EQ(copy.fields()[i].name, src.fields()[i].name);
        EXPECT_EQ(copy.fields()[i].width, src.fields()[i].width);
    }
    copy.close();

    // Days 20 to 25 match nothing, yet BK2.DBF is still written, with no records.
    EXPECT_EQ(maint::copyRecords(src, Path("BK2.DBF"), "DAYIN", Day(20), Day(25)), 0u);
    EXPECT_TRUE(Tickets(Path("BK2.DBF")).empty()) << "an empty range still writes the table";
}

TEST_F(MaintenanceTest, CopyByDateRefusesANonDateFieldAndATargetInUse) {
    std::string p = MakeTable("WDATA1.DBF", {{"000001", 1}});
    std::string q = MakeTable("OLD.DBF", {{"000009", 9}});
    DbfTable src = Open(p);
    // TICKET is a character field and NOFIELD does not exist; both are refused.
    EXPECT_THROW(maint::copyRecords(src, Path("X.DBF"), "TICKET", Day(1), Day(2)), Error);
    EXPECT_THROW(maint::copyRecords(src, Path("X.DBF"), "NOFIELD", Day(1), Day(2)), Error);

    // While holder keeps OLD.DBF open, the copy onto it throws and ticket 9 stays. Once holder is
    // closed, the copy replaces it with ticket 1.
    DbfTable holder = Open(q);
    EXPECT_THROW(maint::copyRecords(src, q, "DAYIN", Day(1), Day(2)), Error);
    holder.close();
    EXPECT_EQ(Tickets(q), std::vector<std::string>{"000009"});
    EXPECT_EQ(maint::copyRecords(src, q, "DAYIN", Day(1), Day(2)), 1u);
    EXPECT_EQ(Tickets(q), std::vector<std::string>{"000001"});
}

TEST_F(MaintenanceTest, CopyFileIsByteForByteWhateverTheCaseOfTheName) {
    std::string p = MakeTable("FARMER.DBF", {{"000001", 1}, {"000002", 2, true}});
    // The source is named in lower case though FARMER.DBF is on disk, and the copy is read back as
    // FARMER_BK.DBF.
    maint::copyFile(Path("farmer.dbf"), Path("farmer_bk.dbf"));
    EXPECT_EQ(Bytes(Path("FARMER_BK.DBF")), Bytes(p));
    // A missing source throws, and no target file is created.
    EXPECT_THROW(maint::copyFile(Path("NONE.DBF"), Path("X.DBF")), Error);
    EXPECT_FALSE(std::filesystem::exists(Path("X.DBF")));
}

// ---------------------------------------------------------------- merge (restore)

class MergeTest : public MaintenanceTest {
  protected:
    // Merges the backup into the live table with its three indexes, the second sought.
    maint::MergeResult Merge(const std::string& live, const std::string& backup) {
        // The table and all three indexes are held exclusively. The 1 passed to mergeRecords picks
        // the second entry, WDATA12 by day, time and ticket.
        DbfTable t = Open(live, OpenMode::Exclusive);
        NtxIndex a, b, c;
        a.open(Path("WDATA1.NTX"), NtxIndex::Share::Exclusive);
        b.open(Path("WDATA12.NTX"), NtxIndex::Share::Exclusive);
        c.open(Path("WDATA13.NTX"), NtxIndex::Share::Exclusive);
        NtxIndex* ix[] = {&a, &b, &c};
        DbfTable src = Open(backup);
        return maint::mergeRecords(t, ix, 1, src);
    }
    void ExpectIndexesSound(const std::string& live) {
        for (const char* ix : {"WDATA1.NTX", "WDATA12.NTX", "WDATA13.NTX"}) {
            SCOPED_TRACE(ix);
            EXPECT_EQ(Problems(live, Path(ix)), std::vector<std::string>{});
        }
    }
};

TEST_F(MergeTest, RestoreBringsBackPackedRecordsUnmarksDeletedOnesAndAddsNothingTwice) {
    std::string live =
        MakeTable("WDATA1.DBF", {{"000001", 1}, {"000002", 2}, {"000003", 3}, {"000004", 4}});
    {
        DbfTable src = Open(live);
        ASSERT_EQ(maint::copyRecords(src, Path("BKUP1.DBF"), "DAYIN", Day(1), Day(31)), 4u);
    }
    {
        // The deletion by date: 2 is packed away; 3 is only marked.
        DbfTable t = Open(live, OpenMode::Exclusive);
        // Record 2 is marked and packed away, so ticket 3 moves to record 2 and is then only
        // marked deleted.
        t.read(2);
        t.setDeleted(true);
        t.write();
        maint::pack(t);
        t.read(2);  // ticket 3 now
        t.setDeleted(true);
        t.write();
        // The indexes are built after the pack, from the records as they now stand.
        BuildAll(t, "WDATA1");
    }
    // Against a backup of all four tickets, ticket 2 is appended, ticket 3 is recalled, and 1 and
    // 4 are present. Physical order becomes 1, 3, 4, 2, while the time index lists 1 to 4.
    maint::MergeResult r = Merge(live, Path("BKUP1.DBF"));
    EXPECT_EQ(r.appended, 1u);
    EXPECT_EQ(r.recalled, 1u);
    EXPECT_EQ(r.present, 2u);
    EXPECT_EQ(Tickets(live), (std::vector<std::string>{"000001", "000003", "000004", "000002"}));
    ExpectIndexesSound(live);
    EXPECT_EQ(InOrder(live, Path("WDATA12.NTX")),
              (std::vector<std::string>{"000001", "000002", "000003", "000004"}));

    // A second merge finds all four tickets live and neither appends nor recalls any.
    maint::MergeResult again = Merge(live, Path("BKUP1.DBF"));
    EXPECT_EQ(again.appended + again.recalled, 0u);
    EXPECT_EQ(Tickets(live).size(), 4u);
}

TEST_F(MergeTest, AppendedRecordsCopyEveryFieldByNameAndSkipDeletedBackupRecords) {
    // The live table is empty but has all three indexes built, so the merged record must reach
    // each of them.
    std::string live = MakeTable("WDATA1.DBF", {});
    {
        DbfTable t = Open(live, OpenMode::Exclusive);
        BuildAll(t, "WDATA1");
    }
    // A backup with its fields in another order and one field fewer.
    std::string bk = DbfTable::create(Path("BK.DBF"), {{"WIN", 'N', 7, 0},
                                                       {"TMIN", 'C', 8, 0},
                                                       {"TICKET", 'C', 6, 0},
                                                       {"DAYIN", 'D', 8, 0},
                                                       {"TRUCK", 'C', 20, 0}});
    {
        DbfTable b = Open(bk, OpenMode::Exclusive);
        for (int i = 0; i < 2; ++i) {
            ASSERT_NE(b.append(), 0u);
            b.put(0, Value::number(100 + i, 0));
            b.put(1, Value::text("10:00:00"));
            b.put(2, Value::text(i == 0 ? "000007" : "000008"));
            b.put(3, Value::date(Day(7)));
            b.put(4, Value::text(T("ทะเบียน")));
            // The second backup record is deleted, so only ticket 000007 is appended.
            b.setDeleted(i == 1);
            b.write();
        }
    }
    EXPECT_EQ(Merge(live, bk).appended, 1u);
    DbfTable t = Open(live);
    ASSERT_EQ(t.recordCount(), 1u);
    t.read(1);
    EXPECT_EQ(t.get(t.fieldIndex("WIN")).num(), 100);
    EXPECT_EQ(t.get(t.fieldIndex("TICKET")).str(), "000007");
    // Only the leading part of TRUCK is compared with the value written; whatever follows it is
    // not checked.
    EXPECT_EQ(t.get(t.fieldIndex("TRUCK")).str().substr(0, T("ทะเบียน").size()), T("ทะเบียน"));
    EXPECT_EQ(t.get(t.fieldIndex("STAT")).str(), " ") << "a field the backup lacks stays blank";
    t.close();
    ExpectIndexesSound(live);
}

// ---------------------------------------------------------------- checks

TEST_F(MaintenanceTest, CheckFindsMissingChangedAndForeignRecordsAndCallsTheIndexStale) {
    std::string p = MakeTable("T.DBF", {{"000001", 1}, {"000002", 2}, {"000003", 3}});
    {
        DbfTable t = Open(p, OpenMode::Exclusive);
        maint::buildIndex(t, Path("T.NTX"), kByTime);
        // Record 4 reaches the table but not the index, and record 1's ticket changes, which
        // alters its time key. The index keeps the three keys it was built with.
        Add(t, {"000004", 4});  // appended behind the index's back
        t.read(1);
        t.put(t.fieldIndex("TICKET"), Value::text("000009"));  // changed behind its back
        t.write();
    }
    DbfTable t;
    ASSERT_EQ(t.open(p, OpenMode::Shared, dbf::Access::ReadOnly), OpenStatus::Ok);
    maint::IndexCheck c = maint::checkIndex(t, Path("T.NTX"));
    EXPECT_TRUE(c.stale);
    // keys counts the entries in the index, 3, not the table's 4 records.
    EXPECT_EQ(c.keys, 3u);
    std::string all;
    for (const std::string& s : c.problems) all += s + "\n";
    EXPECT_NE(all.find("1 record is missing from the index (records 4)"), std::string::npos) << all;
    EXPECT_NE(all.find("record 1: stored"), std::string::npos) << all;
    EXPECT_NE(all.find("T.NTX"), std::string::npos) << "problems name the file";
}

TEST_F(MaintenanceTest, CheckReportsAnUnreadableIndexAndAKeyThatDoesNotCompile) {
    std::string p = MakeTable("T.DBF", {{"000001", 1}});
    { std::ofstream(Path("JUNK.NTX"), std::ios::binary) << std::string(3000, 'x'); }
    EXPECT_EQ(Problems(p, Path("JUNK.NTX")).size(), 1u);
    {
        // Builds an index directly with one 5-byte key but an expression that cannot be parsed.
        // The check reports the expression as not compiling.
        NtxKeys keys(5);
        keys.add("00001", 1);
        NtxIndex::build(Path("BADKEY.NTX"), "STAT+(", 5, 0, false, keys);
    }
    std::vector<std::string> problems = Problems(p, Path("BADKEY.NTX"));
    ASSERT_FALSE(problems.empty());
    EXPECT_NE(problems[0].find("does not compile"), std::string::npos) << problems[0];
}

TEST_F(MaintenanceTest, CheckTableFindsADamagedDeletionFlag) {
    std::string p = MakeTable("T.DBF", {{"000001", 1}, {"000002", 2, true}});
    {
        DbfTable t = Open(p);
        maint::TableCheck c = maint::checkTable(t);
        EXPECT_TRUE(c.ok());
        EXPECT_EQ(c.records, 2u);
        EXPECT_EQ(c.deleted, 1u);
    }
    DbfTable t = Open(p);
    // The byte at header length plus one record length is the first byte of record 2, its deletion
    // flag.
    const off_t second = t.headerLength() + t.recordLength();
    t.close();
    int fd = ::open(p.c_str(), O_RDWR);
    // '#' is neither the blank nor the '*' that dBase tables use as the deletion flag, so the
    // check reports record 2.
    ASSERT_EQ(::pwrite(fd, "#", 1, second), 1);
    ::close(fd);
    t = Open(p);
    maint::TableCheck c = maint::checkTable(t);
    ASSERT_EQ(c.problems.size(), 1u);
    EXPECT_NE(c.problems[0].find("records 2"), std::string::npos) << c.problems[0];
}

}  // namespace
}  // namespace wb
