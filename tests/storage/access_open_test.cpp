// Opening, locking and appending through the table-access routines, with another station
// holding the table or the record, missing and foreign index files.
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "storage/access_fixture.h"
#include "storage/maintenance.h"

namespace wb::wstest {
namespace {

const std::vector<std::string> kTrkIndexes = {"WDATA1", "WDATA12", "WDATA13"};

class OpenTest : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        Create("WDATA1");
        Fill("WDATA1", {
                           Ticket("1", "000001", "TRK-A", "F01", Day(2024, 1, 2), "08:00:00"),
                           Ticket("2", "000002", "TRK-B", "F02", Day(2024, 1, 1), "09:00:00"),
                       });
        Create("FARMER");
        Fill("FARMER", {{{"CODE", Text("F02")}}, {{"CODE", Text("F01")}}});
    }
};

TEST_F(OpenTest, NetUseGivesUpAfterItsLimitWhileAnotherStationHoldsTheTable) {
    {
        dbf::DbfTable other = Station("WDATA1", dbf::OpenMode::Exclusive);
        EXPECT_FALSE(access_->net_use(Path("WDATA1"), false, 5));
        EXPECT_GE(clock_.elapsed(), 5.0);
        EXPECT_LT(clock_.elapsed(), 5.1);
        EXPECT_GT(clock_.pauses(), 100);  // it kept trying
        EXPECT_EQ(ws_->current(), nullptr);
    }
    {
        // An exclusive open waits for every shared one to go.
        dbf::DbfTable other = Station("WDATA1");
        EXPECT_FALSE(access_->net_use(Path("WDATA1"), true, 1));
    }
    EXPECT_TRUE(prompt_.messages().empty());  // callers report

    // No limit: it waits until the other station closes.
    dbf::DbfTable other = Station("WDATA1", dbf::OpenMode::Exclusive);
    clock_.after(500, [&] { other.close(); });
    ASSERT_TRUE(access_->net_use(Path("wdata1"), false, 0));
    EXPECT_EQ(ws_->current()->alias(), "WDATA1");

    // A missing file is not waited for.
    long before = clock_.pauses();
    EXPECT_FALSE(access_->net_use(Path("NOSUCH"), false, 0));
    EXPECT_EQ(clock_.pauses(), before);
}

TEST_F(OpenTest, RecLockAndAddRecWaitForAnotherStation) {
    ASSERT_TRUE(access_->opentrk(dir_, "WDATA1", "WDATA"));
    WorkArea& w = *ws_->current();
    w.goTo(1);
    dbf::DbfTable other = Station("WDATA1");
    ASSERT_TRUE(other.lockRecord(1));
    EXPECT_FALSE(access_->rec_lock(3));
    EXPECT_GE(clock_.elapsed(), 3.0);
    clock_.after(50, [&] { other.unlockRecord(1); });
    EXPECT_TRUE(access_->rec_lock(0));
    w.unlock();

    // The record an append would take is held: no record is added until it is free.
    ASSERT_TRUE(other.lockRecord(3));
    EXPECT_FALSE(access_->add_rec(2));
    EXPECT_EQ(w.recCount(), 2u);
    clock_.after(10, [&] { other.unlockRecord(3); });
    ASSERT_TRUE(access_->add_rec(0));
    EXPECT_EQ(w.recno(), 3u);
    w.replace("TICKET", Text("000003"));
    access_->commit_all();
    access_->unlock_all();
    for (const std::string& ix : kTrkIndexes) ExpectIndexMatchesTable("WDATA1", ix);

    ws_->select(0);
    EXPECT_EQ(ErrorOf([&] { access_->rec_lock(1); }).genCode, EG_NOALIAS);
}

TEST_F(OpenTest, OpentrkCreatesTheThreeIndexesAndFocusesTheSecond) {
    // A settings path ending with a backslash, a file name in another case.
    ASSERT_TRUE(access_->opentrk(dir_ + "\\", "wdata1", "WDATA"));
    EXPECT_TRUE(prompt_.messages().empty());
    WorkArea& w = *ws_->current();
    EXPECT_EQ(w.alias(), "WDATA");
    ASSERT_EQ(w.indexCount(), 3);
    EXPECT_EQ(w.order(), 2);
    EXPECT_EQ(w.indexKey(1), "STAT+TRUCK");
    EXPECT_EQ(w.indexKey(2), "DTOS(DAYIN)+TMIN+TICKET");
    EXPECT_EQ(w.indexKey(3), "COMPANY+ACCOUNT");
    for (const std::string& ix : kTrkIndexes) {
        EXPECT_EQ(::access(Path(ix + ".NTX").c_str(), F_OK), 0) << ix;
        ExpectIndexMatchesTable("WDATA1", ix);
    }
    EXPECT_EQ(Order(w), (std::vector<uint32_t>{2, 1}));
    // Every lock was released: another station can take the whole table.
    dbf::DbfTable other = Station("WDATA1");
    EXPECT_TRUE(other.lockFile());
    other.unlockAll();

    // Opening the alias again replaces the area.
    Open("FARMER", "FARMER");
    ASSERT_TRUE(access_->opentrk(dir_, "WDATA1", "WDATA"));
    int areas = 0;
    for (int n = 1; n <= Workspace::kMaxAreas; ++n) areas += ws_->area(n) != nullptr;
    EXPECT_EQ(areas, 2);
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
}

TEST_F(OpenTest, OpentrkReportsAMissingOrBusyTable) {
    EXPECT_FALSE(access_->opentrk(dir_ + "/", "WDATA9"));
    EXPECT_EQ(Said(), std::make_pair(std::string("ไม่พบแฟ้ม WDATA9"), std::string("  ส่วนการเปิดแฟ้ม")));
    EXPECT_EQ(clock_.pauses(), 0);
    prompt_.clear();

    dbf::DbfTable other = Station("WDATA1", dbf::OpenMode::Exclusive);
    EXPECT_FALSE(access_->opentrk(dir_ + "/", "WDATA1"));
    EXPECT_EQ(Said(),
              std::make_pair(std::string("ไม่สามารถเปิดแฟ้ม WDATA1"), std::string("  ส่วนการเปิดแฟ้ม")));
    EXPECT_GE(clock_.elapsed(), 10.0);
    EXPECT_LT(clock_.elapsed(), 10.1);
}

TEST_F(OpenTest, OpenCreatesAMissingIndexAndTheNextExclusiveOpenRebuildsIt) {
    ASSERT_TRUE(access_->open(dir_ + "/", "Farmer", "CODE", false, "ตารางรหัสผู้ขาย", "Farmer"));
    EXPECT_TRUE(prompt_.messages().empty());
    ExpectIndexMatchesTable("FARMER", "FARMER");
    WorkArea& f = *ws_->current();
    EXPECT_EQ(f.alias(), "FARMER");
    EXPECT_TRUE(f.seek(Text("F02")));
    EXPECT_EQ(f.recno(), 1u);
    ws_->closeAll();

    // A station that writes around the index leaves it stale...
    {
        dbf::DbfTable raw = Station("FARMER");
        ASSERT_TRUE(raw.lockRecord(1));
        raw.read(1);
        raw.put(raw.fieldIndex("CODE"), Text("F99"));
        raw.write();
    }
    // ...and an exclusive open makes it again from the table.
    ASSERT_TRUE(access_->open(dir_ + "/", "FARMER", "CODE", true, "ตารางรหัสผู้ขาย", "FARMER"));
    EXPECT_TRUE(ws_->current()->seek(Text("F99")));
    ws_->closeAll();
    ExpectIndexMatchesTable("FARMER", "FARMER");
}

TEST_F(OpenTest, ASharedOpenKeepsTheStoredKeyAndAnExclusiveOneTakesTheCallersKey) {
    Create("ORACC");
    Fill("ORACC", {{{"CODE", Text("PO2")}, {"COMPANY", Text("C1")}, {"PRODUCT", Text("P1")}},
                   {{"CODE", Text("PO1")}, {"COMPANY", Text("C2")}, {"PRODUCT", Text("P1")}}});
    Index("ORACC", "ORACC", "COMPANY+PRODUCT+CODE");
    // The order status screen names "code" but must keep the file's key.
    ASSERT_TRUE(access_->open(dir_ + "/", "ORACC", "code", false, "ใบสั่งซื้อ", "ORACC", "STATUS"));
    EXPECT_EQ(ws_->current()->indexKey(1), "COMPANY+PRODUCT+CODE");
    EXPECT_EQ(Order(*ws_->current()), (std::vector<uint32_t>{1, 2}));
    ws_->closeAll();
    // An exclusive open rebuilds with the key named, one run after another.
    ASSERT_TRUE(access_->open(dir_ + "/", "ORACC", "code", true, "ใบสั่งซื้อ", "ORACC"));
    EXPECT_EQ(ws_->current()->indexKey(1), "code");
    EXPECT_EQ(Order(*ws_->current()), (std::vector<uint32_t>{2, 1}));
    ws_->closeAll();
    ASSERT_TRUE(
        access_->open(dir_ + "/", "ORACC", "COMPANY+PRODUCT+CODE", true, "ใบสั่งซื้อ", "ORACC"));
    EXPECT_EQ(Order(*ws_->current()), (std::vector<uint32_t>{1, 2}));
    ws_->closeAll();
    // An index that cannot be read is made again from the key named.
    std::ofstream(Path("ORACC.NTX"), std::ios::trunc) << "not an index";
    ASSERT_TRUE(access_->open(dir_ + "/", "ORACC", "code", true, "ใบสั่งซื้อ", "ORACC"));
    EXPECT_EQ(ws_->current()->indexKey(1), "code");
    EXPECT_EQ(Order(*ws_->current()), (std::vector<uint32_t>{2, 1}));
}

TEST_F(OpenTest, OpenReportsAMissingTableByItsDisplayName) {
    ws_->select(7);
    EXPECT_FALSE(access_->open(dir_ + "/", "NOPE", "CODE", false, "แฟ้มทดสอบ", "NOPE"));
    EXPECT_EQ(Said(), std::make_pair(std::string("ไม่พบแฟ้ม แฟ้มทดสอบ"), std::string("ส่วนการเปิดแฟ้ม")));
    EXPECT_EQ(ws_->selected(), 7);
}

TEST_F(OpenTest, ASharedOpenBuildsAMissingIndexOnlyWhenNoStationWrites) {
    dbf::DbfTable other = Station("FARMER");
    ASSERT_TRUE(other.lockRecord(2));
    EXPECT_FALSE(access_->open(dir_ + "/", "FARMER", "CODE", false, "ตารางรหัสผู้ขาย", "FARMER"));
    EXPECT_EQ(Said().first, "ไม่สามารถเปิดแฟ้ม ตารางรหัสผู้ขาย");
    EXPECT_NE(::access(Path("FARMER.NTX").c_str(), F_OK), 0);
    EXPECT_EQ(ws_->area("FARMER"), nullptr);

    prompt_.clear();
    clock_.after(20, [&] { other.unlockRecord(2); });
    ASSERT_TRUE(access_->open(dir_ + "/", "FARMER", "CODE", false, "ตารางรหัสผู้ขาย", "FARMER"));
    ExpectIndexMatchesTable("FARMER", "FARMER");
}

TEST_F(OpenTest, AFailedIndexBuildLeavesNoLockAndNoAreaBehind) {
    // The key names no field of the table: the build fails after the file lock was taken.
    ws_->select(7);
    ErrorInfo e = ErrorOf([&] {
        access_->open(dir_ + "/", "FARMER", "NOSUCHFIELD", false, "ตารางรหัสผู้ขาย", "FARMERX");
    });
    EXPECT_NE(e.genCode, 0);
    EXPECT_EQ(ws_->area("FARMER"), nullptr);
    // Every other station can still append and lock records.
    dbf::DbfTable other = Station("FARMER");
    EXPECT_NE(other.append(), 0u);
    EXPECT_TRUE(other.lockRecord(1));
    EXPECT_NE(::access(Path("FARMERX.NTX").c_str(), F_OK), 0);
}

TEST_F(OpenTest, AnIndexMadeByAStationTakesItsTablesPermissions) {
    // Stations of a site may run as different users of one group.
    ASSERT_EQ(::chmod(Path("FARMER.DBF").c_str(), 0664), 0);
    const mode_t old = ::umask(077);
    const bool opened =
        access_->open(dir_ + "/", "FARMER", "CODE", false, "ตารางรหัสผู้ขาย", "FARMER");
    ::umask(old);
    ASSERT_TRUE(opened);
    struct stat st;
    ASSERT_EQ(::stat(Path("FARMER.NTX").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0664u);
}

TEST_F(OpenTest, IndexesMissedByAPackAreMadeAgainWhenTheTableIsOpened) {
    ASSERT_TRUE(access_->opentrk(dir_, "WDATA1"));
    ws_->closeAll();
    // The table is packed and the crash comes before its indexes are rebuilt.
    {
        dbf::DbfTable t = Station("WDATA1", dbf::OpenMode::Exclusive);
        t.read(1);
        t.setDeleted(true);
        t.write();
        ASSERT_EQ(maint::pack(t).removed, 1u);
    }
    ASSERT_TRUE(access_->opentrk(dir_, "WDATA1"));
    EXPECT_TRUE(prompt_.messages().empty());
    WorkArea& w = *ws_->current();
    w.setOrder(1);
    ASSERT_TRUE(w.seek(Text("2TRK-B")));
    EXPECT_EQ(w.recno(), 1u);
    ws_->closeAll();
    for (const std::string& ix : kTrkIndexes) ExpectIndexMatchesTable("WDATA1", ix);
}

}  // namespace
}  // namespace wb::wstest
