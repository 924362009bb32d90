// TrusteeForm: the logic of the rights editor (TRUSTEE) for the employee on which the
// employee editor stands, and TRUSCHK, the check of one of its entries.
//
// The editor works on the 42 values of the employee's TRUSTEE made sound by
// normaliseRights() (letters, blanks and 7-9 show as "0"). The dialog (kWidth x kHeight,
// titled title()) shows positions 1 to 33 as a label (areaLabel) and a one-digit entry
// (picture "9", control control(k)) in three columns of eleven, in position order down each
// column (cell()); positions 34 to 42 are not shown and are saved as normalised.
//
// leave(k, entry) is the entry's check when it is left: it keeps the entry and, unless it is
// one digit 0 to 6, shows the level legend and returns false (the focus stays in it).
// ok() checks every shown entry the same way (the first one that fails gets the legend and
// the focus, and the dialog stays open); then it writes the 42 values as TRUSTEE under the
// record lock, committed, closes the dialog and, when the employee is the logged-in user
// (trimmed CODE equal to CUSER, not merely beginning with it), sets CTRUSTEE to the new text
// so that the new rights hold for the next commands of this run. cancel() changes nothing.
// Thread rule: user-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "base/view.h"
#include "storage/table_access.h"
#include "users/employee_record.h"
#include "users/user_dialogs.h"

namespace wb::users {

// TRUSCHK: true for one of the digits 0 to 6; otherwise shows the legend and returns false.
bool truschk(std::string_view digit, UserDialogs& dialogs);

class TrusteeForm {
  public:
    static constexpr int kWidth = 680, kHeight = 410;
    static constexpr int kRows = 11;  // entries per column
    static constexpr const char* kPicture = "9";
    static constexpr const char* kOk = "&ตกลง";
    static constexpr const char* kCancel = "&ยกเลิก";

    struct Cell {
        int column;  // 0..2
        int row;     // 0..10
    };

    // REQUIRES: as EmployeeRecord.
    TrusteeForm(TableAccess& access, View& view, UserDialogs& dialogs);

    // "  CODE : NAME", trimmed, UTF-8.
    std::string title() const { return record_.title(" : "); }
    // The entry of position k (1..33): "OTRUST_01" to "OTRUST_33".
    static std::string control(int position);
    static Cell cell(int position);

    // The entry of position k (1..42) as it stands: one character.
    std::string entry(int position) const;
    // The 42 values joined, as ok() would write them once every entry is valid.
    const std::string& rights() const { return rights_; }

    bool leave(int position, std::string_view entry);
    bool ok();
    void cancel();

  private:
    EmployeeRecord record_;
    View& view_;
    UserDialogs& dialogs_;
    std::string rights_;  // one character per position; may hold an invalid entry until ok()
};

}  // namespace wb::users
