// The login: userchk against a real employee table, and the login form around it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "users/login_form.h"
#include "users/userchk.h"
#include "users/users_fixture.h"

namespace wb::users {
namespace {

using testing::UsersTest;
using wb::testing::ScriptedPrompt;

// 42 rights, each at level 6.
const std::string kAllRights(42, '6');

class UserchkTest : public UsersTest {
  protected:
    // NEWBIE has no password and no rights; GONE is marked deleted under a record lock, and every
    // table is closed so userchk opens EMPLOYEE itself.
    void SetUp() override {
        UsersTest::SetUp();
        CreateEmployees();
        AddEmployee("BOSS", "ผู้ดูแลระบบ", "s3cret", kAllRights);
        AddEmployee("AB", "สมชาย", "xyz", "1");
        AddEmployee("ABC", "สมหญิง", "qqq", "2");
        AddEmployee("NEWBIE", "พนักงานใหม่", "", "");
        AddEmployee("GONE", "ลาออกแล้ว", "pw", kAllRights);
        WorkArea& gone = StandOn("GONE");
        ASSERT_TRUE(gone.lock());
        gone.setDeleted(true);
        gone.commit();
        gone.unlock();
        access_->close_all();
    }
};

// Codes and passwords are matched without regard to case or trailing blanks, but a code must match
// whole, a password longer than six fails, and an employee with no password or marked deleted
// cannot log in.
TEST_F(UserchkTest, WhoLogsIn) {
    struct Case {
        const char* name;
        std::string user, password;
        bool ok;
    } cases[] = {
        {"lower-case entries", "boss", "s3cret", true},
        {"entries padded as the dialog passes them", "BOSS           ", "S3CRET", true},
        {"mixed case", "Boss", "S3cReT", true},
        {"wrong password", "BOSS", "secret", false},
        {"unknown user", "NOBODY", "s3cret", false},
        {"blank user", "", "s3cret", false},
        {"code that is only the start of another", "A", "xyz", false},
        {"another user's password", "AB", "qqq", false},
        {"the longer code, its own password", "ABC", "qqq", true},
        {"the shorter code, its own password", "AB", "xyz", true},
        {"no password set yet, blank entry", "NEWBIE", "", false},
        {"no password set yet, blanks", "NEWBIE", "      ", false},
        {"employee marked deleted", "GONE", "pw", false},
        {"password longer than six", "BOSS", "s3cret7", false},
        {"user code longer than the field", "BOSS           X", "s3cret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared afresh for each case, so one case's login cannot carry into the next.
        declareUserValues(values_);
        EXPECT_EQ(userchk(*access_, c.user, c.password), c.ok);
        if (c.ok) {
            // The expected code is the entry upper-cased with trailing blanks cut: "BOSS
            // " becomes "BOSS".
            std::string code = cp874::upper(c.user);
            code.erase(code.find_last_not_of(' ') + 1);
            EXPECT_EQ(User(), code);
        } else {
            EXPECT_EQ(User(), "");
            EXPECT_EQ(Rights(), "");
        }
        // userchk shows no message on success or failure when the table exists.
        EXPECT_TRUE(prompt_.messages().empty());
    }
}

TEST_F(UserchkTest, SuccessSetsUserAndRightsAsStored) {
    ASSERT_TRUE(userchk(*access_, "ab", "xyz"));
    EXPECT_EQ(User(), "AB");
    // The stored field is 42 wide, so "1" comes back followed by 41 blanks.
    EXPECT_EQ(Rights(), "1" + std::string(41, ' '));  // as stored, not normalised
}

// Whether it succeeds or fails, userchk closes EMPLOYEE (area number 0) and selects the area
// selected before.
TEST_F(UserchkTest, ClosesTheTableAndSelectsTheAreaSelectedBefore) {
    ws_->select(7);
    EXPECT_TRUE(userchk(*access_, "BOSS", "S3CRET"));
    EXPECT_EQ(ws_->selected(), 7);
    EXPECT_EQ(ws_->areaNumber("EMPLOYEE"), 0);
    EXPECT_FALSE(userchk(*access_, "BOSS", "WRONG!"));
    EXPECT_EQ(ws_->selected(), 7);
    EXPECT_EQ(ws_->areaNumber("EMPLOYEE"), 0);
}

// Without the employee table userchk refuses and shows exactly one message.
TEST_F(UsersTest, UserchkWithoutAnEmployeeTableSaysWhyAndRefuses) {
    EXPECT_FALSE(userchk(*access_, "BOSS", "S3CRET"));
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบแฟ้ม Employee");
    EXPECT_EQ(User(), "");
}

class LoginTest : public UserchkTest {
  protected:
    // The callback records each sound file the form plays instead of playing it.
    LoginForm Form() {
        return LoginForm({*access_, prompt_, view_, dialogs_,
                          [this](const std::string& f) { played_.push_back(f); }});
    }
    std::vector<std::string> played_;
};

// Each wrong try shows one message and keeps the dialog open; the right try closes it without a
// further message.
TEST_F(LoginTest, WrongTriesKeepTheDialogOpenUntilARightOne) {
    LoginForm form = Form();
    form.opened();
    EXPECT_EQ(prompt_.sounds, std::vector<int>{1});
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(form.ok("boss", "wrong"));
        EXPECT_EQ(view_.closes, 0);
    }
    ASSERT_EQ(prompt_.messages().size(), 3u);
    for (const ScriptedPrompt::Message& m : prompt_.messages()) {
        EXPECT_EQ(m.text, "ชื่อและรหัสผ่านไม่ถูกต้อง");
        EXPECT_EQ(m.title, "ส่วนบันทึกรหัสผ่าน");
    }
    EXPECT_TRUE(form.ok("boss", "s3cret"));
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(prompt_.messages().size(), 3u);

    // finish selects area 1 whatever area was selected before.
    ws_->select(9);
    EXPECT_TRUE(form.finish());
    EXPECT_EQ(User(), "BOSS");
    EXPECT_EQ(Rights(), kAllRights);
    EXPECT_EQ(ws_->selected(), 1);
    EXPECT_TRUE(played_.empty());  // no loop1.wav in this installation
}

TEST_F(LoginTest, SuccessPlaysTheLoopSoundWhenItExists) {
    // The file name differs in case from loop1.wav, and it is played with its path as it is on
    // disk.
    WriteFile("SOUNDS/Loop1.WAV", "RIFF");
    LoginForm form = Form();
    ASSERT_TRUE(form.ok("ab", "xyz"));
    EXPECT_TRUE(form.finish());
    ASSERT_EQ(played_.size(), 1u);
    EXPECT_EQ(played_[0], dir_ + "/SOUNDS/Loop1.WAV");
}

// Cancel closes the dialog, and finish then returns false and plays nothing, even with the sound
// file present.
TEST_F(LoginTest, CancelEndsWithoutAUser) {
    WriteFile("sounds/loop1.wav", "RIFF");
    LoginForm form = Form();
    form.cancel();
    EXPECT_EQ(view_.closes, 1);
    EXPECT_FALSE(form.finish());
    EXPECT_TRUE(played_.empty());
    EXPECT_EQ(User(), "");
}

// A failed try leaves no rights behind for finish.
TEST_F(LoginTest, ATryAfterAFailureDoesNotKeepTheFailedUser) {
    LoginForm form = Form();
    EXPECT_FALSE(form.ok("abc", "xyz"));
    form.cancel();
    EXPECT_FALSE(form.finish());
    EXPECT_EQ(Rights(), "");
}

// Both the missing-table message and the login refusal are shown, and finish returns false.
TEST_F(UsersTest, LoginWithoutAnEmployeeTableCanOnlyBeCancelled) {
    LoginForm form({*access_, prompt_, view_, dialogs_, nullptr});
    EXPECT_FALSE(form.ok("BOSS", "S3CRET"));
    ASSERT_EQ(prompt_.messages().size(), 2u);
    EXPECT_EQ(prompt_.messages()[0].text, "ไม่พบแฟ้ม Employee");
    EXPECT_EQ(prompt_.messages()[1].text, "ชื่อและรหัสผ่านไม่ถูกต้อง");
    EXPECT_FALSE(form.finish());
}

TEST_F(UsersTest, NoticeShowsDocFileInThai) {
    LoginForm form({*access_, prompt_, view_, dialogs_, nullptr});
    // welmess returns false both when DOCFILE.txt is absent and when it is shown.
    EXPECT_FALSE(form.welmess());
    EXPECT_TRUE(dialogs_.notices.empty());

    WriteFile("DOCFILE.txt", T("ประกาศ: ปิดปรับปรุงวันเสาร์") + "\r\nline 2\r\n");
    EXPECT_FALSE(form.welmess());
    ASSERT_EQ(dialogs_.notices.size(), 1u);
    // The notice is shown as UTF-8 with its CRLF line ends kept.
    EXPECT_EQ(dialogs_.notices[0], "ประกาศ: ปิดปรับปรุงวันเสาร์\r\nline 2\r\n");
}

TEST_F(UsersTest, WelcomePictureFoundWhateverItsCase) {
    LoginForm form({*access_, prompt_, view_, dialogs_, nullptr});
    // An empty string when no welcome picture exists; otherwise the path as it is on disk,
    // whatever the case of its name.
    EXPECT_EQ(form.welcomePicture(), "");
    WriteFile("LIBRARY/Welcome.BMP", "BM");
    EXPECT_EQ(form.welcomePicture(), dir_ + "/LIBRARY/Welcome.BMP");
}

}  // namespace
}  // namespace wb::users
