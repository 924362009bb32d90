// LoginForm: the logic of the start-up login (PASSWC) and its notice (WELMESS).
//
// PASSWC is: make a LoginForm, show its dialog until it closes, return finish(). The
// dialog (kWidth x kHeight, centred, in the base font, titled kTitle) calls opened() when
// it appears (the prompt's sound 1). It shows the welcome picture welcomePicture() at 5, 5 (175 x
// 100, hand cursor; a click calls welmess()), the user entry (15 characters, picture "@!") and the
// masked password entry (6 characters, picture "!!!!!!"), and the buttons kOk and kCancel (also
// Esc).
//
// ok(user, password) checks them with userchk(): on success the dialog closes and the
// result is true; otherwise the message kWrong (titled kWrongTitle) is shown and the dialog
// stays open for another try, as many as the person likes. cancel() closes the dialog.
//
// finish(), after the dialog has closed: when CUSER is set the login succeeded, the sound
// file sounds/loop1.wav of the code table directory CDRV1 is played without waiting (when
// it exists), every table is closed, area 1 is selected and the result is true. Otherwise
// every table is closed and the result is false (start-up then ends the program).
//
// welmess() shows the text of DocFile.TXT of CDRV1 (code page 874) in the notice dialog,
// when that file exists and can be read; it always returns false. A very long file is cut
// at kNoticeLimit bytes.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/view.h"
#include "storage/table_access.h"
#include "users/user_dialogs.h"

namespace wb::users {

struct LoginServices {
    TableAccess& access;  // its workspace's values hold CDRV1, CUSER and CTRUSTEE
    Prompt& prompt;       // messages and the opening sound
    View& view;           // the login dialog
    UserDialogs& dialogs;
    std::function<void(const std::string&)> play;  // a wave file, without waiting; may be empty
};

class LoginForm {
  public:
    static constexpr int kWidth = 370, kHeight = 330;
    static constexpr const char* kTitle = "  ส่วนการระบุชื่อผู้ใช้โปรแกรม";
    static constexpr const char* kUserLabel = "ผู้ใช้โปรแกรม";
    static constexpr const char* kPasswordLabel = "รหัสผ่าน";
    static constexpr int kUserLength = 15, kPasswordLength = 6;
    static constexpr const char* kUserPicture = "@!";
    static constexpr const char* kPasswordPicture = "!!!!!!";
    static constexpr const char* kUserControl = "OUSER";
    static constexpr const char* kPasswordControl = "OPASS";
    static constexpr const char* kOk = "&ตกลง";
    static constexpr const char* kCancel = "&ยกเลิก";
    static constexpr const char* kWrong = "ชื่อและรหัสผ่านไม่ถูกต้อง";
    static constexpr const char* kWrongTitle = "ส่วนบันทึกรหัสผ่าน";
    static constexpr int kOpenSound = 1;
    static constexpr size_t kNoticeLimit = 1 << 20;

    explicit LoginForm(LoginServices services);

    void opened();
    // The welcome picture library/welcome.bmp of CDRV1 (found whatever its case); "" when
    // there is none, and the picture area stays empty.
    std::string welcomePicture() const;
    bool welmess();

    // `user` and `password` are the entries as typed (code page 874).
    bool ok(std::string_view user, std::string_view password);
    void cancel();
    bool finish();

  private:
    std::string codeDir() const;

    LoginServices s_;
};

}  // namespace wb::users
