// Running numbers (CONSEC) and link keys (INDENT).
#include <fstream>
#include <iterator>

#include "storage/access_fixture.h"

namespace wb::wstest {
namespace {

// The four records sit around the six-digit boundary (41, 999999, 1000000, 1234567), and CDRV1
// ends with a backslash, the way a site's settings may write it.
class ConsecTest : public AccessTest {
  protected:
    void SetUp() override {
        AccessTest::SetUp();
        reg_.declare("CDRV1", Text(dir_ + "\\"));
        Create("CONSEC", "Consec");
        Fill("Consec", {{{"CODE", Text("TRK01")}, {"CSNO", Num(41)}},
                        {{"CODE", Text("TRK02")}, {"CSNO", Num(999999)}},
                        {{"CODE", Text("TRK03")}, {"CSNO", Num(1000000)}},
                        {{"CODE", Text("MON01")}, {"CSNO", Num(1234567)}}});
    }

    // Reads through a separate table object on the file, so it sees what consec stored on disk.
    double Csno(uint32_t recno) {
        dbf::DbfTable t = Station("Consec");
        t.read(recno);
        return t.get(t.fieldIndex("CSNO")).num();
    }

    std::string Bytes(const std::string& name) {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

// The cases run in order and each depends on the last: "R" returns the number without changing
// CSNO, while "W" returns it and stores one more. The result is the last six digits, zero-padded:
// 1000000 gives "000000" and 1234567 gives "234567".
TEST_F(ConsecTest, ReadLooksAndWriteTakes) {
    struct Case {
        const char* code;
        const char* mode;
        const char* result;
        uint32_t recno;
        double after;  // CSNO afterwards
    } cases[] = {
        {"TRK01", "R", "000041", 1, 41},
        {"TRK01", "W", "000041", 1, 42},
        {"TRK01", "R", "000042", 1, 42},
        {"TRK0", "R", "000042", 1, 42},  // a code that begins the record's code matches
        {"TRK02", "W", "999999", 2, 1000000},
        {"TRK02", "R", "000000", 2, 1000000},  // 999999 is followed by 000000
        {"TRK03", "W", "000000", 3, 1000001},
        {"MON01", "R", "234567", 4, 1234567},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.mode);
        EXPECT_EQ(access_->consec(c.code, c.mode), c.result);
        EXPECT_EQ(Csno(c.recno), c.after);
        // The CONSEC area is closed and its area stays selected.
        EXPECT_EQ(ws_->area("CONSEC"), nullptr);
        EXPECT_EQ(ws_->current(), nullptr);
    }
    EXPECT_TRUE(prompt_.messages().empty());
    ExpectIndexMatchesTable("Consec", "CONSEC");
}

TEST_F(ConsecTest, AnUnknownCodeChangesNothing) {
    // The first call creates the index, so the bytes saved below are taken with the index already
    // in place.
    access_->consec("TRK01", "R");  // makes the index
    const std::string before = Bytes("CONSEC.DBF");
    // An unknown code returns "000000", shows one message and leaves every byte of the table
    // unchanged.
    EXPECT_EQ(access_->consec("XXX99", "W"), "000000");
    EXPECT_EQ(Said(), std::make_pair(std::string("ไม่พบเลขลำดับของระบบ XXX99"),
                                     std::string("  ส่วนกำหนดเลขใบชั่ง")));
    EXPECT_EQ(Bytes("CONSEC.DBF"), before);
}

TEST_F(ConsecTest, AMissingTableIsReportedTwice) {
    // The folder does not exist: the open reports the missing file first, then consec adds its own
    // message under its own title.
    reg_.set("CDRV1", Text(dir_ + "/nowhere/"));
    EXPECT_EQ(access_->consec("TRK01", "W"), "000000");
    ASSERT_EQ(prompt_.messages().size(), 2u);
    EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบแฟ้ม Consec");
    EXPECT_EQ(prompt_.messages()[0].title, "ส่วนการเปิดแฟ้ม");
    EXPECT_EQ(prompt_.messages()[1].text, "แฟ้มเลขใบชั่งไม่สามารถเปิดได้");
    EXPECT_EQ(prompt_.messages()[1].title, "  ส่วนกำหนดเลขใบชั่ง");
}

// Another station holds record 1 while consec waits. Consec must read the record again once it
// holds the lock, so it returns the 42 written meanwhile and stores 43.
TEST_F(ConsecTest, WriteWaitsForTheRecordAndReadsItUnderTheLock) {
    access_->consec("TRK01", "R");
    dbf::DbfTable other = Station("Consec");
    ASSERT_TRUE(other.lockRecord(1));
    other.read(1);
    clock_.after(30, [&] {
        // The other station takes number 41 meanwhile.
        other.put(other.fieldIndex("CSNO"), Num(42));
        other.write();
        other.unlockRecord(1);
    });
    EXPECT_EQ(access_->consec("TRK01", "W"), "000042");
    EXPECT_GE(clock_.pauses(), 30);
    EXPECT_EQ(Csno(1), 43);
}

TEST_F(ConsecTest, ANarrowNumberFieldWrapsInsteadOfOverflowing) {
    // CSNO is recreated six digits wide, so 999999 + 1 cannot be stored; it wraps to 0, and the
    // next write then returns "000000" and stores 1.
    dbf::DbfTable::create(Path("CONSEC.DBF"), {{"CODE", 'C', 10, 0}, {"CSNO", 'N', 6, 0}});
    Fill("CONSEC", {{{"CODE", Text("TRK01")}, {"CSNO", Num(999999)}}});
    EXPECT_EQ(access_->consec("TRK01", "W"), "999999");
    EXPECT_EQ(Csno(1), 0);
    EXPECT_EQ(access_->consec("TRK01", "W"), "000000");
    EXPECT_EQ(Csno(1), 1);
}

class IndentTest : public AccessTest {};

// The key is the date digits followed by hundredths of a second since midnight, padded to seven
// digits: 360005 gives "0360005". That key already exists in DETAIL1, so indent waits one
// hundredth and returns "…0360006" after a single pause.
TEST_F(IndentTest, AKeyInUseIsNeverHandedOut) {
    Create("DETAIL1");
    Fill("DETAIL1", {{{"INDENT", Text("202403050360005")}, {"RECORD", Text("202403050360005")}}});
    Index("DETAIL1", "DETAIL1", "INDENT+RECORD");
    Create("MONEY1");
    Open("MONEY1", "WDATA");
    Open("DETAIL1", "DETAIL", {"DETAIL1"});
    clock_.setWallTime({date::fromYmd(2024, 3, 5), 360005});  // 01:00:00.05

    EXPECT_EQ(access_->indent(), "202403050360006");  // .05 is a document's: wait a hundredth
    // indent leaves WDATA as the current area, whatever it opened or searched on the way.
    EXPECT_EQ(ws_->current()->alias(), "WDATA");
    EXPECT_EQ(clock_.pauses(), 1);
    // Same moment again: this station handed it out already.
    EXPECT_EQ(access_->indent(), "202403050360007");
}

}  // namespace
}  // namespace wb::wstest
