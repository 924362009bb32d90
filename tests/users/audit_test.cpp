// Writing the audit log: which comparisons write an entry, and what the entry holds.
#include "users/audit.h"

#include "base/cp874.h"
#include "base/date.h"
#include "storage/access_fixture.h"

namespace wb::users {
namespace {

using wstest::Text;

class AuditTest : public wstest::AccessTest {
  protected:
    // CUSER is declared as CLERK, which is the STAFF value the entry is expected to hold.
    void SetUp() override {
        AccessTest::SetUp();
        reg_.declare("CUSER", Text("CLERK"));
        ws_->select(0);
        Create("AUDIT");
        // The audit table is opened with its key expression DTOS(DATE)+TIME.
        ASSERT_TRUE(access_->open(dir_ + "/", "AUDIT", "DTOS(DATE)+TIME", false, "AUDIT", "AUDIT",
                                  "AUDIT"));
    }
    // Trailing blanks are stripped, so expected values are written without the field's padding.
    std::string Field(const char* name) {
        std::string s = ws_->area("AUDIT")->get(name).str();
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }
    uint32_t Count() { return ws_->area("AUDIT")->recCount(); }
};

// A write happens only when the part of the key before "-" is one of `kinds` and the two values'
// texts differ beyond trailing blanks.
TEST_F(AuditTest, WritesOnlyForItsKindsAndOnlyWhatDiffers) {
    struct Case {
        const char* name;
        const char* key;
        const char* oldExpr;
        const char* newExpr;
        const char* kinds;
        bool writes;
    };
    // str(5,10,2) and str(5.001,10,2) both round to 5.00, so "same number text" writes nothing;
    // "line kind" shows MON_1 keys work as TRK keys do.
    const Case cases[] = {
        {"other kind", "TRK03-000123", "'M1'", "'M2'", "TRK01,TRK02", false},
        {"same value", "TRK01-000123", "'M1'", "'M1'", "TRK01,TRK02", false},
        {"trailing blanks", "TRK01-000123", "'80-1234   '", "'80-1234'", "TRK01", false},
        {"same number text", "TRK01-000123", "str(5,10,2)", "str(5.001,10,2)", "TRK01", false},
        {"changed", "TRK02-000123", "'M1'", "'M2'", "TRK01,TRK02", true},
        {"line kind", "MON_1-000007", "'REC'", "'INV'", "MON_1,MON_2", true},
    };
    uint32_t expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The return value says whether an entry was written.
        EXPECT_EQ(auditadd(*access_, c.key, c.oldExpr, c.newExpr, "ค่าความชื้น", c.kinds), c.writes);
        // Each case that writes must add exactly one record; after all six the table holds 2.
        expected += c.writes;
        EXPECT_EQ(Count(), expected);
    }
}

TEST_F(AuditTest, EntryHoldsWhoWhenWhatAndBothValues) {
    // str(cWOut,10,2) makes "   4570.00": 10 wide with two decimals, like the old value from 4560.
    reg_.declare("cWOut", Value::number(4570));
    const std::string longText(80, 'x');
    reg_.declare("cRemark1", Text(longText));
    ASSERT_TRUE(auditadd(*access_, "TRK01-000123", "str(4560,10,2)", "str(cWOut,10,2)", "นน.ชั่งออก",
                         "TRK01,TRK02"));
    WorkArea& a = *ws_->area("AUDIT");
    // auditadd leaves the AUDIT area selected and its record unlocked.
    EXPECT_EQ(ws_->current(), &a);
    EXPECT_FALSE(a.shared() && a.table().recordLocked(a.recno()));
    EXPECT_EQ(a.get("DATE").day(), date::today());
    // TIME is 8 characters with a colon as the third.
    EXPECT_EQ(Field("TIME").size(), 8u);
    EXPECT_EQ(Field("TIME")[2], ':');
    EXPECT_EQ(Field("TICKET"), "TRK01-000123");
    EXPECT_EQ(Field("STAFF"), "CLERK");
    // DESCRIP is stored in CP874 and converted back to compare.
    EXPECT_EQ(cp874::toUtf8(Field("DESCRIP")), "นน.ชั่งออก");
    EXPECT_EQ(Field("OLDDATA"), "   4560.00");
    EXPECT_EQ(Field("NEWDATA"), "   4570.00");

    // A value longer than the field is cut to its width.
    ASSERT_TRUE(auditadd(*access_, "TRK01-000123", "''", "cRemark1", "หมายเหตุ 1", "TRK01"));
    // An 80-character value is stored as its first 60.
    EXPECT_EQ(Field("NEWDATA"), longText.substr(0, 60));
}

}  // namespace
}  // namespace wb::users
