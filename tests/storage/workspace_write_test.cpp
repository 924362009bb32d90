// Writing through a work area: the record lock a shared write needs, index maintenance on
// replace and append, what another station sees, and the lock trap of two opens in one
// process.
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "expr/expr.h"
#include "storage/workspace_fixture.h"

namespace wb::wstest {
namespace {

// The order numbers that setOrder takes follow this list: 1 is STAT+TRUCK, 2 is date and time, 3
// is COMPANY+ACCOUNT.
const std::vector<std::string> kIndexes = {"WDATA1", "WDATA12", "WDATA13"};

class WriteTest : public WorkspaceTest {
  protected:
    // Three tickets dated 2, 1 and 3 January, so in date order the records run 2, 1, 3. Each test
    // starts from these rows with all three indexes freshly built.
    void SetUp() override {
        WorkspaceTest::SetUp();
        Create("WDATA1");
        Fill("WDATA1", {
                           Ticket("1", "000001", "TRK-A", "F01", Day(2024, 1, 2), "08:00:00"),
                           Ticket("1", "000002", "TRK-B", "F02", Day(2024, 1, 1), "09:00:00"),
                           Ticket("2", "000003", "TRK-C", "F01", Day(2024, 1, 3), "07:00:00"),
                       });
        Index("WDATA1", "WDATA1", "STAT+TRUCK");
        Index("WDATA1", "WDATA12", "DTOS(DAYIN)+TMIN+TICKET");
        Index("WDATA1", "WDATA13", "COMPANY+ACCOUNT");
    }

    // Reads each index file and the table from disk afresh, so it sees only what has already been
    // written.
    void ExpectIndexesMatch() {
        for (const std::string& ix : kIndexes) ExpectIndexMatchesTable("WDATA1", ix);
    }

    // Another station's view of one field of a record.
    std::string Elsewhere(uint32_t recno, const std::string& field) {
        // A separate Workspace on the same registry opens its own shared handle, so it sees only
        // what the first workspace has written to the file. It closes when the function returns.
        Workspace other(reg_);
        EXPECT_EQ(other.use(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        other.current()->goTo(recno);
        return Field(*other.current(), field);
    }
};

// A shared area refuses to change a record it has not locked, whether through replace or through
// an expression assignment. An exclusive open needs no lock.
TEST_F(WriteTest, SharedWritesNeedTheRecordLock) {
    WorkArea& w = Open("WDATA1", "WDATA", kIndexes);
    w.goTo(2);
    ErrorInfo e = ErrorOf([&] { w.replace("TRUCK", Text("NEW")); });
    EXPECT_EQ(e.genCode, EG_LOCK);
    EXPECT_EQ(Field(w, "TRUCK"), "TRK-B");  // nothing changed
    expr::Context ctx = ws_->context();
    // An assignment to an aliased field through the workspace's expression context goes through
    // the same lock check.
    EXPECT_EQ(ErrorOf([&] { expr::assign("WDATA->TRUCK", Text("NEW"), ctx); }).genCode, EG_LOCK);

    // Past the last record the area stands on the blank record, which can neither be written
    // (EG_WRITE) nor locked (EG_LOCK).
    w.goTo(99);
    EXPECT_EQ(ErrorOf([&] { w.replace("TRUCK", Text("NEW")); }).genCode, EG_WRITE);
    EXPECT_EQ(ErrorOf([&] { w.lock(); }).genCode, EG_LOCK);

    // Exclusive: no lock needed.
    ws_->close("WDATA");
    WorkArea& x = Open("WDATA1", "WDATA", kIndexes, dbf::OpenMode::Exclusive);
    x.goTo(2);
    x.replace("TRUCK", Text("EXCL"));
    x.commit();
    EXPECT_EQ(Field(x, "TRUCK"), "EXCL");
    // With every area closed, another station's shared view reads the committed value.
    ws_->closeAll();
    EXPECT_EQ(Elsewhere(2, "TRUCK"), "EXCL");
    ExpectIndexesMatch();
}

TEST_F(WriteTest, ReplaceMovesTheKeysOfEveryIndex) {
    WorkArea& w = Open("WDATA1", "WDATA", kIndexes);
    w.setOrder(2);
    w.goTo(2);  // 2 [..] 1 3 by date
    ASSERT_TRUE(w.lock());
    // Each replace touches a key field of a different index, so all three must move record 2: STAT
    // for WDATA1, DAYIN for WDATA12, COMPANY and ACCOUNT for WDATA13.
    w.replace("STAT", Text("2"));
    w.replace("DAYIN", Day(2024, 1, 5));
    w.replace("COMPANY", Text("F07"));
    w.replace("ACCOUNT", Text("1"));
    // Not yet written: another station still reads the old record.
    EXPECT_EQ(Elsewhere(2, "COMPANY"), "F02");
    w.commit();
    // Only commit puts the changed record in the file.
    EXPECT_EQ(Elsewhere(2, "COMPANY"), "F07");
    w.unlock();
    ExpectIndexesMatch();

    // The area stays on the record, which now sorts last.
    EXPECT_EQ(w.recno(), 2u);
    w.skip(-1);
    // Stepping back from record 2, now dated 5 January, reaches record 3, dated 3 January, the key
    // before it.
    EXPECT_EQ(w.recno(), 3u);
    EXPECT_EQ(Order(w), (std::vector<uint32_t>{1, 3, 2}));
    w.setOrder(3);
    // The key is COMPANY padded with spaces to ten characters, then ACCOUNT.
    EXPECT_TRUE(w.seek(Text("F07       1")));
    EXPECT_EQ(w.recno(), 2u);
}

TEST_F(WriteTest, AMoveWritesThePendingChange) {
    WorkArea& w = Open("WDATA1", "WDATA", kIndexes);
    w.goTo(1);
    ASSERT_TRUE(w.lock());
    w.replace("TMIN", Text("06:00:00"));
    // The replace is never committed by hand; moving off the record writes it, so the other
    // station sees the new time at once.
    w.skip();
    EXPECT_EQ(Elsewhere(1, "TMIN"), "06:00:00");
    w.unlock();
    ExpectIndexesMatch();
}

TEST_F(WriteTest, AppendIndexesTheBlankRecordThenItsFields) {
    WorkArea& w = Open("WDATA1", "WDATA", kIndexes);
    w.setOrder(2);
    // append adds record 4, stands on it and holds its lock, and it puts the blank record's keys
    // into every index.
    ASSERT_TRUE(w.append());
    EXPECT_EQ(w.recno(), 4u);
    EXPECT_FALSE(w.eof());
    EXPECT_TRUE(w.table().recordLocked(4));
    w.commit();
    ExpectIndexesMatch();  // the blank keys are in
    w.top();
    EXPECT_EQ(w.recno(), 4u);  // an empty date sorts first

    w.goTo(4);
    ASSERT_TRUE(w.lock());
    for (const auto& [field, v] :
         Ticket("1", "000004", "TRK-D", "F03", Day(2024, 1, 4), "10:00:00"))
        w.replace(field, v);
    w.commit();
    w.unlock();
    ExpectIndexesMatch();
    // Dated 4 January, the record now sorts after the other three in order 2. unlock has released
    // the lock that append took.
    w.bottom();
    EXPECT_EQ(w.recno(), 4u);
    EXPECT_FALSE(w.table().recordLocked(4));
}

TEST_F(WriteTest, AFlushThatFailedHalfWayIsFinishedNotRepeatedWhenRetried) {
    // The record write fails (a file-size limit stands in for a failing disk) after the
    // index updates went through; the station retries once the disk is back.
    std::vector<Row> more;
    // Sixty more tickets make 63 records, so the last one lies far enough into the file for the
    // size limit below to cut off only its write.
    for (int i = 0; i < 60; ++i)
        more.push_back(Ticket("1", "1000" + std::to_string(10 + i), "TRK-X" + std::to_string(i),
                              "F09", Day(2024, 2, 1), "10:00:00"));
    Fill("WDATA1", more);
    // Fill goes past the indexes, so they are rebuilt to cover the new records.
    Index("WDATA1", "WDATA1", "STAT+TRUCK");
    Index("WDATA1", "WDATA12", "DTOS(DAYIN)+TMIN+TICKET");
    Index("WDATA1", "WDATA13", "COMPANY+ACCOUNT");
    const uint32_t last = 63;
    uint64_t limit;
    {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
        // The limit is the offset where record 63 begins, so no byte of that record can be
        // written. The assertion keeps WDATA13 below the limit with 4096 bytes to spare, so its
        // update still fits.
        limit = t.headerLength() + uint64_t{last - 1} * t.recordLength();
        ASSERT_LT(std::filesystem::file_size(Path("WDATA13.NTX")) + 4096, limit);
    }
    // The limit runs in a child so it never touches the test process. SIGXFSZ is ignored so that
    // passing the limit makes the write fail instead of ending the child.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        Workspace ws(reg_);
        ws.use(Path("WDATA1.DBF"), dbf::OpenMode::Shared, "WDATA");
        WorkArea& w = *ws.current();
        for (const std::string& ix : kIndexes) w.addIndex(Path(ix + ".NTX"));
        w.goTo(last);
        // Exit codes tell the parent what went wrong: 2 when the lock is refused, 3 when the
        // limited commit did not throw.
        if (!w.lock()) ::_exit(2);
        w.replace("STAT", Text("9"));
        w.replace("TRUCK", Text("RETRY"));
        w.replace("COMPANY", Text("F77"));
        struct rlimit old, lim;
        ::getrlimit(RLIMIT_FSIZE, &old);
        lim = old;
        lim.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &lim);
        bool failed = false;
        try {
            // Under the limit this commit throws a wb::Error. The retry below relies on the area
            // still holding the change and its lock.
            w.commit();
        } catch (const Error&) {
            failed = true;
        }
        ::setrlimit(RLIMIT_FSIZE, &old);
        if (!failed) ::_exit(3);
        // With the old limit back, the same commit finishes the write. The parent then checks that
        // each index holds every record once, so keys already moved were not added a second time.
        w.commit();
        w.unlock();
        ws.closeAll();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Read only after the child has exited: the record carries the retried values and each index
    // still matches the table.
    EXPECT_EQ(Elsewhere(last, "TRUCK"), "RETRY");
    ExpectIndexesMatch();
}

TEST_F(WriteTest, DeletedRecordsStayVisible) {
    WorkArea& w = Open("WDATA1", "WDATA", kIndexes);
    w.goTo(3);
    ASSERT_TRUE(w.lock());
    // setDeleted only marks the record: it still counts in Order and stays in every index.
    w.setDeleted(true);
    w.commit();
    w.unlock();
    EXPECT_EQ(Order(w).size(), 3u);
    w.goTo(3);
    EXPECT_TRUE(w.deleted());
    ExpectIndexesMatch();
}

TEST_F(WriteTest, ClosingOneOfTwoOpensKeepsTheOthersLocks) {
    // Two areas on one table in one process are two stations: their locks conflict, and
    // closing one leaves the other's lock in place.
    WorkArea& a = Open("WDATA1", "ONE", kIndexes);
    WorkArea& b = Open("WDATA1", "TWO", kIndexes);
    a.goTo(1);
    b.goTo(1);
    ASSERT_TRUE(a.lock());
    // The second area is refused the lock the first holds, even within one process.
    EXPECT_FALSE(b.lock());
    // Closing TWO must leave ONE's lock on record 1 in place.
    ws_->close("TWO");

    dbf::DbfTable third;
    ASSERT_EQ(third.open(Path("WDATA1.DBF"), dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    // A third handle, outside any workspace, still cannot lock record 1.
    EXPECT_FALSE(third.lockRecord(1));
    a.replace("TRUCK", Text("STILL-MINE"));
    a.commit();
    a.unlock();
    // Only unlock on ONE releases it.
    EXPECT_TRUE(third.lockRecord(1));
    third.read(1);
    // TRUCK comes back padded to its width, so only its first ten characters, the length of
    // STILL-MINE, are compared.
    EXPECT_EQ(third.get(third.fieldIndex("TRUCK")).str().substr(0, 10), "STILL-MINE");
    ExpectIndexesMatch();
}

}  // namespace
}  // namespace wb::wstest
