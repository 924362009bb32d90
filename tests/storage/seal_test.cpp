// The weighing record seal: check sums over the covered fields, the seal key, the generator,
// and what a change made outside the program does to the check.
#include "storage/seal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "storage/catalogue.h"
#include "storage/clock.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"

namespace wb {
namespace {

// Adds each byte as an unsigned value, so a code page 874 Thai byte such as 0xA1 counts 161 and
// not a negative number; "AB" gives 65 + 66 = 131.
double Sum(std::string_view s) {
    double n = 0;
    for (unsigned char c : s) n += c;
    return n;
}

// Each case gives a value, its type letter and the exact text chkbyte must sum, which fixes width,
// alignment and date layout byte for byte: 12.5 in width 7 with 2 decimals must read as two blanks
// then 12.50.
TEST(ChkbyteTest, SumsTheBytesOfTheValueAsText) {
    struct Case {
        const char* name;
        Value v;
        const char* type;
        std::string text;
    } cases[] = {
        {"text keeps its blanks", Value::text("AB  "), "C", "AB  "},
        {"Thai bytes count as code page 874", Value::text(T("ก")), "C", "\xA1"},
        {"number right-aligned in its width", Value::number(12.5, 7, 2), "N", "  12.50"},
        {"whole weight in a 7-wide field", Value::number(12345, 7, 0), "N", "  12345"},
        {"date as dd/mm/yyyy", Value::date(date::fromYmd(2024, 1, 15)), "D", "15/01/2024"},
        {"empty date", Value::date(date::kEmpty), "D", "  /  /    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chkbyte(c.v, c.type), Sum(c.text));
    }
}

TEST(ChkbyteTest, ATypeThatDoesNotMatchTheValueIsAnError) {
    EXPECT_THROW(chkbyte(Value::text("12"), "N"), Error);
}

TEST(RandomTest, DrawsFollowTheSeedAndTheSecondsSinceMidnight) {
    ManualClock clock;
    clock.setWallTime({date::fromYmd(2024, 1, 15), 10000});  // 100.00 s after midnight
    Random r(clock);
    // seed 100: x = 100 * 100 mod 65536; the seed becomes x + 100.
    EXPECT_EQ(r.draw(), 10000);
    EXPECT_EQ(r.draw(), (10100.0 * 100) - 15 * 65536);     // 26960
    clock.setWallTime({date::fromYmd(2024, 1, 15), 250});  // 2.50 s
    // With the clock now at 2.50 s the multiplier is 2.5: 27060 × 2.5 = 67650, and 67650 mod 65536
    // = 2114.
    EXPECT_EQ(r.draw(), std::floor(std::fmod((26960.0 + 100) * 2.5, 65536)));
}

// Each test gets a fresh WDATA1 table laid out from the catalogue and opened shared as WDATA. The
// table access, the generator and the seal are all given one manual clock, so every draw and time
// is set by the test.
class SealTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_seal_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        path_ = dbf::DbfTable::create(dir_ + "/WDATA1.DBF",
                                      catalogue::dbfFields(*catalogue::findTable("WDATA1")));
        // 361234 hundredths of a second, that is 3612.34 s after midnight.
        clock_.setWallTime({date::fromYmd(2024, 1, 15), 3600 * 100 + 1234});
        ws_ = std::make_unique<Workspace>(values_);
        ASSERT_EQ(ws_->use(path_, dbf::OpenMode::Shared, "WDATA"), dbf::OpenStatus::Ok);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_, clock_);
        random_ = std::make_unique<Random>(clock_);
        seal_ = std::make_unique<Seal>(*ws_, *random_, clock_);
    }
    // The seal and the table access are reset while the workspace they were built on still exists;
    // the scratch folder goes last.
    void TearDown() override {
        seal_.reset();
        access_.reset();
        ws_.reset();
        std::filesystem::remove_all(dir_);
    }

    // A finished ticket, saved and sealed the way the weighing screens do.
    void SaveTicket() {
        // Fills the nine covered fields plus PRICE, which the sum leaves out. Commit and unlock
        // come before make, so a lock left afterwards could only be the seal's; the first TEST_F
        // checks that none is left.
        ASSERT_TRUE(access_->add_rec(0));
        WorkArea& a = *ws_->area("WDATA");
        a.replace("STAT", Value::text("2"));
        a.replace("TICKET", Value::text("000017"));
        a.replace("TRUCK", Value::text(T("81-2345 นม")));
        a.replace("DAYIN", Value::date(date::fromYmd(2024, 1, 15)));
        a.replace("TMIN", Value::text("08:15:20"));
        a.replace("WIN", Value::number(25340, 0));
        a.replace("DAYOUT", Value::date(date::fromYmd(2024, 1, 15)));
        a.replace("TMOUT", Value::text("09:02:47"));
        a.replace("WOUT", Value::number(11480, 0));
        a.replace("PRICE", Value::number(15.5, 3));
        access_->commit_all();
        access_->unlock_all();
        ASSERT_TRUE(seal_->make(*access_));
    }

    // Changes one byte of a field of record 1 in the file, as a table editor would.
    void EditOutside(const std::string& field, char replacement = 0) {
        dbf::DbfTable probe;
        ASSERT_EQ(probe.open(path_, dbf::OpenMode::Shared, dbf::Access::ReadOnly),
                  dbf::OpenStatus::Ok);
        const dbf::Field& f = probe.fields()[static_cast<size_t>(probe.fieldIndex(field))];
        // The last byte of the field, counted from the start of the file; for a right-aligned
        // number this is its last digit.
        const off_t at = probe.headerLength() + f.offset + f.width - 1;
        int fd = ::open(path_.c_str(), O_RDWR);
        ASSERT_GE(fd, 0);
        char c = 0;
        ASSERT_EQ(::pread(fd, &c, 1, at), 1);
        // With no byte given, a digit 0 to 8 goes up by one, 9 wraps to 0 and anything else
        // becomes X, so the byte always differs: the final 0 of WIN's "  25340" becomes 1.
        if (replacement == 0) replacement = c >= '0' && c <= '8' ? c + 1 : c == '9' ? '0' : 'X';
        ASSERT_EQ(::pwrite(fd, &replacement, 1, at), 1);
        ::close(fd);
    }

    // Shows record 1 again, as the display step does.
    bool Check() {
        ws_->area("WDATA")->goTo(1);
        // The first argument is the create flag and the second switches the check on, as the
        // inactive test below shows.
        return seal_->verify(false, true);
    }
    double Num(const char* name) { return values_.get(name).num(); }

    std::string dir_, path_;
    Registry values_;
    testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<TableAccess> access_;
    std::unique_ptr<Random> random_;
    std::unique_ptr<Seal> seal_;
};

TEST_F(SealTest, TheCheckSumCoversTheNineFieldsAsTextInTheirDeclaredWidths) {
    SaveTicket();
    // TRUCK is 20 bytes wide, so the blanks that fill it out are summed too; each Thai letter is
    // one byte in code page 874.
    const std::string truck = T("81-2345 นม") + std::string(20 - T("81-2345 นม").size(), ' ');
    const double expected = Sum("2") + Sum(truck) + Sum("000017") + Sum("15/01/2024") +
                            Sum("08:15:20") + Sum("  25340") + Sum("15/01/2024") + Sum("09:02:47") +
                            Sum("  11480");
    // Only the nine covered fields are summed, the weights as their 7-wide text, and the total is
    // taken modulo 63715.
    EXPECT_EQ(Num("NCHKSUM"), std::fmod(expected, 63715));
    // The key adds the random number modulo 81 and the constant 40617 to the check sum.
    EXPECT_EQ(Num("NCHKKEY"), Num("NCHKSUM") + std::fmod(Num("NRANDNO"), 81) + 40617);

    // What was written is what another station reads.
    dbf::DbfTable other;
    ASSERT_EQ(other.open(path_, dbf::OpenMode::Shared, dbf::Access::ReadOnly), dbf::OpenStatus::Ok);
    other.read(1);
    // DATA1, DATA2 and DATA3 hold the check sum, the random number and the key in the file itself.
    EXPECT_EQ(other.get(other.fieldIndex("DATA1")).num(), Num("NCHKSUM"));
    EXPECT_EQ(other.get(other.fieldIndex("DATA2")).num(), Num("NRANDNO"));
    EXPECT_EQ(other.get(other.fieldIndex("DATA3")).num(), Num("NCHKKEY"));
    EXPECT_FALSE(ws_->area("WDATA")->table().recordLocked(1)) << "the seal releases its lock";
}

TEST_F(SealTest, TheRandomNumberIsADrawPlusTheWholeSecondsSinceMidnight) {
    ManualClock twin;
    twin.setWallTime(clock_.wallTime());
    Random expected(twin);
    SaveTicket();
    // The twin clock starts at the same instant, so its first draw equals the seal's; 3612 is the
    // whole seconds of 3612.34.
    EXPECT_EQ(Num("NRANDNO"), expected.draw() + 3612);
}

TEST_F(SealTest, ASavedRecordPassesWhenShownAgain) {
    SaveTicket();
    EXPECT_TRUE(Check());
    EXPECT_TRUE(values_.get("LVERIFY").truth());
}

TEST_F(SealTest, OneCharacterChangedOutsideFailsForCoveredFieldsOnly) {
    struct Case {
        const char* field;
        bool passes;
    } cases[] = {
        {"STAT", false}, {"TRUCK", false}, {"TICKET", false}, {"DAYIN", false},
        {"TMIN", false}, {"WIN", false},   {"DAYOUT", false}, {"TMOUT", false},
        {"WOUT", false}, {"PRICE", true},  {"COMPANY", true}, {"REMARK1", true},
    };
    SaveTicket();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // The field's raw bytes are kept first, so its last byte can be written back after the
        // edit and each case starts from the sealed record.
        const std::string before = [&] {
            dbf::DbfTable t;
            t.open(path_, dbf::OpenMode::Shared, dbf::Access::ReadOnly);
            t.read(1);
            return std::string(t.raw(t.fieldIndex(c.field)));
        }();
        EditOutside(c.field);
        // A covered field changes the sum and fails; PRICE, COMPANY and REMARK1 lie outside it and
        // still pass.
        EXPECT_EQ(Check(), c.passes);
        EXPECT_EQ(values_.get("LVERIFY").truth(), c.passes);
        EditOutside(c.field, before.back());  // put it back
        EXPECT_TRUE(Check());
    }
}

TEST_F(SealTest, ChangingTheRandomNumberAloneFailsThroughTheKey) {
    SaveTicket();
    ASSERT_TRUE(Check());
    const double data1 = Num("NCHKSUM");
    EditOutside("DATA2");
    EXPECT_FALSE(Check());
    // The DATA2 edit breaks only the tie between the random number and the key; the covered fields
    // still sum to DATA1.
    EXPECT_EQ(Num("NCHKSUM"), data1) << "the check sum itself still matches DATA1";
}

TEST_F(SealTest, ARecordNeverSealedAlwaysFails) {
    ASSERT_TRUE(access_->add_rec(0));
    access_->unlock_all();
    EXPECT_FALSE(Check()) << "a blank record";
    ws_->area("WDATA")->goTo(1);
    ASSERT_TRUE(access_->rec_lock(0));
    ws_->area("WDATA")->replace("TICKET", Value::text("000001"));
    access_->commit_all();
    access_->unlock_all();
    EXPECT_FALSE(Check()) << "a ticket saved without its seal";
    // Even a failing check leaves a computed key in the registry.
    EXPECT_GT(Num("NCHKKEY"), 0);
}

TEST_F(SealTest, AnInactiveCheckPassesAndLeavesTheNumbersAlone) {
    SaveTicket();
    EditOutside("WIN");
    EXPECT_FALSE(Check());
    const double sum = Num("NCHKSUM"), randno = Num("NRANDNO"), key = Num("NCHKKEY");
    for (bool create : {false, true}) {
        SCOPED_TRACE(create ? "create" : "check");
        // With the check off, both create and check return true and leave all three numbers as
        // they were, even on a record already shown to fail.
        EXPECT_TRUE(seal_->verify(create, false));
        EXPECT_TRUE(values_.get("LVERIFY").truth());
        EXPECT_EQ(Num("NCHKSUM"), sum);
        EXPECT_EQ(Num("NRANDNO"), randno);
        EXPECT_EQ(Num("NCHKKEY"), key);
    }
}

TEST_F(SealTest, ANewSealAfterAnEditMakesTheRecordPassAgain) {
    SaveTicket();
    EditOutside("WOUT");
    ASSERT_FALSE(Check());
    // Sealing again takes the record as it now stands, the edited byte included.
    ASSERT_TRUE(seal_->make(*access_));
    EXPECT_TRUE(Check());
}

TEST_F(SealTest, WithoutAWdataAreaVerifyIsAnError) {
    ws_->close("WDATA");
    // The active check needs the WDATA area and throws without it.
    EXPECT_THROW(seal_->verify(false, true), Error);
    EXPECT_TRUE(seal_->verify(false, false)) << "nothing is read when inactive";
}

}  // namespace
}  // namespace wb
