// PassUserForm: the logic of the password-change dialog (PASSUSER) for the employee on
// which the employee editor stands.
//
// The dialog (kWidth x kHeight, titled title()) has three masked entries of six characters
// in upper case: the old password, the new one and the new one repeated (controls
// kControls, labels kLabels). An entry cannot be left while it is all blanks (mayLeave).
//
// ok(old, new, repeat) closes the dialog and decides, each refusal with tone 900 of one
// tick and a warning box titled kTitle:
//   - new differs from repeat: kRepeatWrong, whatever the old entry; nothing is written;
//   - the old entry is the password kept when the dialog opened, or no password was set
//     then (PASS_W blank: how a first password is given): PASS_W := encrypt(new) under the
//     record lock, committed; kChanged in an information box, without the tone;
//   - otherwise kOldWrong; nothing is written.
// An entry left all blanks (never visited: OK was pressed from an earlier one) is not an
// answer: ok() focuses the first such entry and the dialog stays open, so a blank password
// can never be stored. cancel() closes the dialog and changes nothing.
// Entries are code page 874 bytes; they are taken in upper case, cut and padded to six.
// Thread rule: user-interface thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/view.h"
#include "storage/table_access.h"
#include "users/employee_record.h"

namespace wb::users {

class PassUserForm {
  public:
    static constexpr int kWidth = 280, kHeight = 170;
    static constexpr int kEntryLength = 6;
    static constexpr const char* kPicture = "!!!!!!";
    static constexpr std::array<const char*, 3> kControls = {"OOLDPASS", "ONEWPASS", "OREPASS"};
    static constexpr std::array<const char*, 3> kLabels = {"รหัสเ&ดิม", "รหัสใ&หม่", "&ทวนรหัสใหม่"};
    static constexpr const char* kOk = "&ตกลง";
    static constexpr const char* kCancel = "&ยกเลิก";

    static constexpr const char* kTitle = "  ส่วนการกำหนดรหัสผ่าน";
    static constexpr const char* kRepeatWrong = "การทวนรหัสใหม่ไม่ถูกต้อง";
    static constexpr const char* kChanged = "การเปลี่ยนรหัสใหม่เรียบร้อย";
    static constexpr const char* kOldWrong = "ระบุรหัสเดิมไม่ถูกต้อง";

    enum class Outcome { Open, Changed, RepeatWrong, OldWrong, Cancelled };

    // Keeps the selected employee's PASS_W. REQUIRES: as EmployeeRecord.
    PassUserForm(TableAccess& access, Prompt& prompt, View& view);

    // "  CODE - NAME", trimmed, UTF-8.
    std::string title() const { return record_.title(" - "); }

    // An entry as the dialog holds it: upper case, at most six characters, blank-padded.
    static std::string entryText(std::string_view typed);
    // False while the entry is all blanks (the focus stays in it).
    static bool mayLeave(std::string_view entry);

    Outcome ok(std::string_view oldEntry, std::string_view newEntry, std::string_view repeat);
    void cancel();

  private:
    void warn(const char* text);

    EmployeeRecord record_;
    Prompt& prompt_;
    View& view_;
    std::string kept_;  // PASS_W when the dialog opened
};

}  // namespace wb::users
