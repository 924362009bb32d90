// The password-change dialog on a real employee table.
#include <gtest/gtest.h>

#include <string>

#include "users/passuser_form.h"
#include "users/userchk.h"
#include "users/users_fixture.h"

namespace wb::users {
namespace {

using testing::UsersTest;
using Outcome = PassUserForm::Outcome;

// Builds on UsersTest, whose SetUp gives a fresh temporary folder, registry, workspace and table
// access; each test here then starts with three employees written to a real EMPLOYEE table and
// every table closed.
class PassUserTest : public UsersTest {
  protected:
    void SetUp() override {
        UsersTest::SetUp();
        CreateEmployees();
        // AB has the typed password xyz; NEWBIE gets an empty password, so AddEmployee leaves its
        // PASS_W blank; ZED sorts last by code, which is where a.bottom() lands in the moved-area
        // test.
        AddEmployee("AB", "สมชาย", "xyz", "1");
        AddEmployee("NEWBIE", "พนักงานใหม่", "", "");
        AddEmployee("ZED", "ซี", "zzz", "");
    }
    // The one message shown: a warning with its tone, or for a change made, a plain
    // information box without a tone (it once showed the warning icon); fails when there
    // were others.
    std::string Told(bool changed = false) {
        using Kind = wb::testing::ScriptedPrompt::Kind;
        // Exactly one message must have been shown: a change made gives no tone, and any refusal
        // gives exactly one.
        EXPECT_EQ(prompt_.messages().size(), 1u);
        EXPECT_EQ(prompt_.tones().size(), changed ? 0u : 1u);
        // With no message the count check above has already failed, so an empty string is returned
        // rather than indexing an empty list.
        if (prompt_.messages().empty()) return {};
        EXPECT_EQ(prompt_.messages()[0].kind, changed ? Kind::Info : Kind::Alert);
        EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนการกำหนดรหัสผ่าน");
        // Tone details are checked only when a tone is expected and present, so a missing tone is
        // reported once, by the count check.
        if (!changed && !prompt_.tones().empty()) {
            EXPECT_EQ(prompt_.tones()[0].freq, 900);
            EXPECT_EQ(prompt_.tones()[0].ticks, 1);
        }
        return prompt_.messages()[0].text;
    }
    // Closes every table and declares the user values again before calling userchk, so each
    // attempt does not start from tables the form left open; the result depends on the PASS_W
    // stored on file.
    bool LogsIn(const std::string& user, const std::string& password) {
        access_->close_all();
        declareUserValues(values_);
        return userchk(*access_, user, password);
    }
};

// Each case first resets AB's PASS_W to the encoded xyz, so a change made by an earlier case
// cannot carry into the next one.
TEST_F(PassUserTest, TheCasesOfAChange) {
    const std::string xyz = passwordField("xyz");
    // The last case shows the repeat check wins when both are wrong: the outcome is RepeatWrong,
    // not OldWrong, and every refusal leaves PASS_W at xyz.
    struct Case {
        const char* name;
        const char* oldEntry;
        const char* newEntry;
        const char* repeat;
        Outcome outcome;
        const char* message;
        std::string stored;  // PASS_W afterwards
    } cases[] = {
        {"old right, new repeated", "XYZ", "NEW1", "NEW1", Outcome::Changed,
         "การเปลี่ยนรหัสใหม่เรียบร้อย", passwordField("NEW1")},
        {"entries in lower case", "xyz", "new1", "NEW1", Outcome::Changed, "การเปลี่ยนรหัสใหม่เรียบร้อย",
         passwordField("NEW1")},
        {"old wrong", "XYW", "NEW1", "NEW1", Outcome::OldWrong, "ระบุรหัสเดิมไม่ถูกต้อง", xyz},
        {"repeat differs, old right", "XYZ", "NEW1", "NEW2", Outcome::RepeatWrong,
         "การทวนรหัสใหม่ไม่ถูกต้อง", xyz},
        {"repeat differs, old wrong", "QQQ", "NEW1", "NEW2", Outcome::RepeatWrong,
         "การทวนรหัสใหม่ไม่ถูกต้อง", xyz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        access_->close_all();
        {
            // Writes under a record lock and commits before unlocking; StandOn also leaves the
            // area on AB, which is the record the form opens on.
            WorkArea& a = StandOn("AB");
            ASSERT_TRUE(a.lock());
            a.replace("PASS_W", Value::text(xyz));
            a.commit();
            a.unlock();
        }
        // Clears what the previous case recorded, so Told and the close count see only this case.
        prompt_.clear();
        view_.closes = 0;
        PassUserForm form(*access_, prompt_, view_);
        EXPECT_EQ(form.title(), "  AB - สมชาย");
        EXPECT_EQ(form.ok(c.oldEntry, c.newEntry, c.repeat), c.outcome);
        // Every outcome, refusals included, closes the dialog exactly once.
        EXPECT_EQ(view_.closes, 1);
        EXPECT_EQ(Told(c.outcome == Outcome::Changed), c.message);
        // Stored reads the file afresh, so only data the form committed counts.
        EXPECT_EQ(Stored("AB", "PASS_W"), c.stored);
    }
}

// The new password is typed and stored as pa55, yet login with lower-case ab and pa55 is expected
// to succeed, and the old xyz must then fail.
TEST_F(PassUserTest, TheNewPasswordLogsInAndTheOldOneNoLonger) {
    StandOn("AB");
    PassUserForm form(*access_, prompt_, view_);
    ASSERT_EQ(form.ok("xyz", "pa55", "pa55"), Outcome::Changed);
    EXPECT_TRUE(LogsIn("ab", "pa55"));
    EXPECT_FALSE(LogsIn("ab", "xyz"));
}

// A blank PASS_W must not let in an entry of six blanks, yet with nothing stored the form accepts
// any old entry; login then succeeds with FIRST after first was typed.
TEST_F(PassUserTest, AFirstPasswordIsGivenWithAnyOldEntry) {
    EXPECT_FALSE(LogsIn("NEWBIE", "      "));
    StandOn("NEWBIE");
    PassUserForm form(*access_, prompt_, view_);
    EXPECT_EQ(form.title(), "  NEWBIE - พนักงานใหม่");
    EXPECT_EQ(form.ok("anything", "first", "first"), Outcome::Changed);
    EXPECT_EQ(Told(true), "การเปลี่ยนรหัสใหม่เรียบร้อย");
    EXPECT_TRUE(LogsIn("newbie", "FIRST"));
}

TEST_F(PassUserTest, ABlankEntryIsNoAnswerAndStoresNothing) {
    // A blank new password would let anyone in with a blank entry.
    StandOn("NEWBIE");
    PassUserForm form(*access_, prompt_, view_);
    // mayLeave refuses an entry of six blanks; one non-blank character anywhere is enough to
    // accept it.
    EXPECT_FALSE(PassUserForm::mayLeave("      "));
    EXPECT_TRUE(PassUserForm::mayLeave("  A   "));
    // Each case leaves the dialog open and focuses the first blank entry in the order old, new,
    // repeat; a new entry of blanks counts as blank.
    struct Case {
        const char *oldEntry, *newEntry, *repeat, *focused;
    } cases[] = {
        {"", "", "", "OOLDPASS"},
        {"OLD", "", "", "ONEWPASS"},
        {"OLD", "      ", "      ", "ONEWPASS"},
        {"OLD", "NEW", "", "OREPASS"},
    };
    for (const Case& c : cases) {
        view_.focused.clear();
        EXPECT_EQ(form.ok(c.oldEntry, c.newEntry, c.repeat), Outcome::Open);
        EXPECT_EQ(view_.focused, std::vector<std::string>{c.focused});
    }
    // No blank case closed the dialog, showed a message or wrote anything, so PASS_W is still six
    // blanks.
    EXPECT_EQ(view_.closes, 0);
    EXPECT_TRUE(prompt_.messages().empty());
    EXPECT_EQ(Stored("NEWBIE", "PASS_W"), std::string(6, ' '));
}

TEST_F(PassUserTest, CancelChangesNothing) {
    StandOn("AB");
    PassUserForm form(*access_, prompt_, view_);
    form.cancel();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_TRUE(prompt_.messages().empty());
    EXPECT_EQ(Stored("AB", "PASS_W"), passwordField("xyz"));
}

// Entries are upper-cased and then padded with blanks or cut to six characters: "abc" gives "ABC"
// plus three blanks, and an empty entry gives six blanks.
TEST_F(PassUserTest, EntriesAreCutToSixInUpperCase) {
    EXPECT_EQ(PassUserForm::entryText("abc"), "ABC   ");
    EXPECT_EQ(PassUserForm::entryText("abcdefgh"), "ABCDEF");
    EXPECT_EQ(PassUserForm::entryText(""), "      ");
}

// The form keeps the record it was opened on: moving the area to ZED after construction still
// writes AB, and ZED keeps zzz.
TEST_F(PassUserTest, WritesTheEmployeeItOpenedOnAfterTheAreaMoved) {
    WorkArea& a = StandOn("AB");
    PassUserForm form(*access_, prompt_, view_);
    a.bottom();  // ZED
    ASSERT_EQ(form.ok("xyz", "moved", "moved"), Outcome::Changed);
    EXPECT_EQ(Stored("AB", "PASS_W"), passwordField("MOVED"));
    EXPECT_EQ(Stored("ZED", "PASS_W"), passwordField("zzz"));
}

// A second handle holds a lock on AB's record, so ok must retry rather than fail; once it has
// written, it must release its own lock.
TEST_F(PassUserTest, WaitsForAnotherStationsLockOnTheRecord) {
    WorkArea& a = StandOn("AB");
    dbf::DbfTable other;
    ASSERT_EQ(other.open(dir_ + "/EMPLOYEE.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    ASSERT_TRUE(other.lockRecord(a.recno()));
    PassUserForm form(*access_, prompt_, view_);
    // The step clock runs the unlock after five ticks, so the form's retries must pause at least
    // five times before the write succeeds.
    clock_.after(5, [&] { other.unlockAll(); });
    ASSERT_EQ(form.ok("xyz", "later", "later"), Outcome::Changed);
    EXPECT_GE(clock_.pauses(), 5);
    EXPECT_EQ(Stored("AB", "PASS_W"), passwordField("LATER"));
    EXPECT_FALSE(a.table().recordLocked(a.recno()));
}

}  // namespace
}  // namespace wb::users
