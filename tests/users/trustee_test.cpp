// The rights editor and its entry check on a real employee table.
#include <gtest/gtest.h>

#include <string>

#include "users/trustee_form.h"
#include "users/users_fixture.h"

namespace wb::users {
namespace {

using testing::UsersTest;

// AB holds 42 sixes; AB2's string mixes digits with letters, blanks and 7–9 at both shown and
// reserved positions, so normalisation can be checked.
class TrusteeTest : public UsersTest {
  protected:
    void SetUp() override {
        UsersTest::SetUp();
        CreateEmployees();
        AddEmployee("AB", "สมชาย", "xyz", std::string(42, '6'));
        // Letters, blanks and 7-9 among the levels, reserved positions included.
        AddEmployee("AB2", "สมศรี", "xyz", "1A 7" + std::string(29, '2') + "34X6 9 01");
        // Logging AB in with full rights lets the own-rights test see its change at once; AB2,
        // whose code begins with AB, checks that another code leaves those rights alone.
        values_.set(kUserValue, Value::text("AB"));
        values_.set(kRightsValue, Value::text(std::string(42, '6')));
    }
};

// 'A', ' ', '7', 'X' and '9' all show as '0': "1A 7" reads "1000" and "34X6 9 01" reads
// "340600001"; OK writes the normalised string even when nothing was edited.
TEST_F(TrusteeTest, ShowsAndSavesForeignCharactersAsZero) {
    StandOn("AB2");
    TrusteeForm form(*access_, view_, dialogs_);
    EXPECT_EQ(form.title(), "  AB2 : สมศรี");
    const std::string sound = "1000" + std::string(29, '2') + "340600001";
    EXPECT_EQ(form.rights(), sound);
    EXPECT_EQ(form.entry(2), "0");
    EXPECT_EQ(form.entry(42), "1");
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(Stored("AB2", "TRUSTEE"), sound);
}

// Edits at 1 and 33 land in place. Position 33 is the last of the 29 twos, so 28 twos and then '0'
// remain; positions 34–42 keep their normalised values.
TEST_F(TrusteeTest, EditedLevelsAreWrittenWithTheReservedPositionsKept) {
    StandOn("AB2");
    TrusteeForm form(*access_, view_, dialogs_);
    EXPECT_TRUE(form.leave(1, "5"));
    EXPECT_TRUE(form.leave(33, "0"));
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(Stored("AB2", "TRUSTEE"), "5000" + std::string(28, '2') + "0" + "340600001");
    EXPECT_EQ(dialogs_.legends, 0);
}

// Every refused entry, blank or empty included, shows the legend once and leaves the entry in
// place.
TEST_F(TrusteeTest, AnEntryOutsideZeroToSixShowsTheLegendAndKeepsTheFocus) {
    StandOn("AB2");
    TrusteeForm form(*access_, view_, dialogs_);
    for (const char* bad : {"7", "9", " ", ""}) {
        SCOPED_TRACE(bad);
        const int before = dialogs_.legends;
        EXPECT_FALSE(form.leave(12, bad));
        EXPECT_EQ(dialogs_.legends, before + 1);
    }
    // OK with the entry still wrong: the legend again, the entry focused, nothing written.
    view_.focused.clear();
    EXPECT_FALSE(form.ok());
    EXPECT_EQ(view_.focused, std::vector<std::string>{"OTRUST_12"});
    EXPECT_EQ(view_.closes, 0);
    // The file still holds the raw string, because nothing was written while the entry was wrong.
    EXPECT_EQ(Stored("AB2", "TRUSTEE").substr(0, 4), "1A 7");
    EXPECT_TRUE(form.leave(12, "4"));
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(Stored("AB2", "TRUSTEE")[11], '4');
}

// Each refusal shows the legend once, so the four refusals leave the count at 4.
TEST_F(TrusteeTest, TruschkTakesZeroToSix) {
    for (const char* d : {"0", "3", "6"}) EXPECT_TRUE(truschk(d, dialogs_)) << d;
    EXPECT_EQ(dialogs_.legends, 0);
    for (const char* d : {"7", "8", "9", " "}) EXPECT_FALSE(truschk(d, dialogs_)) << d;
    EXPECT_EQ(dialogs_.legends, 4);
}

// Saving the logged-in employee's own record also updates the current rights, so authchk refuses
// position 1 straight away.
TEST_F(TrusteeTest, OwnRightsTakeEffectAtOnce) {
    StandOn("AB");
    TrusteeForm form(*access_, view_, dialogs_);
    EXPECT_TRUE(form.leave(1, "0"));
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(Rights(), "0" + std::string(41, '6'));
    EXPECT_FALSE(authchk(1, 1, prompt_, values_));
}

// AB2's code starts with AB, but saving its record must leave the logged-in rights unchanged.
TEST_F(TrusteeTest, AnotherEmployeeWhoseCodeBeginsWithOursLeavesOurRights) {
    StandOn("AB2");
    TrusteeForm form(*access_, view_, dialogs_);
    EXPECT_TRUE(form.leave(1, "0"));
    ASSERT_TRUE(form.ok());
    EXPECT_EQ(Rights(), std::string(42, '6'));
    EXPECT_EQ(Stored("AB2", "TRUSTEE")[0], '0');
}

TEST_F(TrusteeTest, CancelChangesNothing) {
    StandOn("AB2");
    TrusteeForm form(*access_, view_, dialogs_);
    EXPECT_TRUE(form.leave(1, "6"));
    form.cancel();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(Stored("AB2", "TRUSTEE").substr(0, 4), "1A 7");
}

// Positions fill each column top to bottom, eleven rows to a column; every case fits column =
// (p−1)/11 and row = (p−1)%11, so 12 gives column 1, row 0. Control names pad the position to two
// digits.
TEST(TrusteeLayoutTest, ThreeColumnsOfElevenDownEachColumn) {
    struct Case {
        int position, column, row;
    } cases[] = {{1, 0, 0}, {11, 0, 10}, {12, 1, 0}, {22, 1, 10}, {23, 2, 0}, {33, 2, 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(TrusteeForm::cell(c.position).column, c.column);
        EXPECT_EQ(TrusteeForm::cell(c.position).row, c.row);
    }
    EXPECT_EQ(TrusteeForm::control(7), "OTRUST_07");
    EXPECT_EQ(TrusteeForm::control(33), "OTRUST_33");
}

}  // namespace
}  // namespace wb::users
