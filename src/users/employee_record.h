// EmployeeRecord: the employee record that the password and rights dialogs edit.
//
// Both dialogs are opened from the employee editor with the employee table selected and
// positioned on one employee. EmployeeRecord remembers that area and record when the
// dialog opens, and writes one field of that same record later: it selects the area, goes
// back to the record if the area has moved, locks it (waiting until the lock is granted),
// writes, commits and releases every lock.
// Thread rule: user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "storage/table_access.h"

namespace wb::users {

class EmployeeRecord {
  public:
    // REQUIRES: the selected area holds a table and stands on a record (not at its end);
    // otherwise Error EG_ARG is thrown.
    explicit EmployeeRecord(TableAccess& access);

    // CODE and NAME as read when the dialog opened (code page 874, as stored).
    const std::string& code() const { return code_; }
    const std::string& name() const { return name_; }
    // A text field of the remembered record as it reads now; "" for a field that is not
    // text. Throws Error EG_NOFIELD when the table has no such field.
    std::string field(std::string_view name);

    // "  " + trimmed CODE + separator + trimmed NAME, as UTF-8 (the dialogs' titles).
    std::string title(std::string_view separator) const;

    // Writes the field of the remembered record as described above. Throws Error EG_NOALIAS
    // when the area has been closed meanwhile.
    void write(std::string_view field, const std::string& value);

    TableAccess& access() { return access_; }

  private:
    WorkArea& area();

    TableAccess& access_;
    int area_;
    uint32_t recno_;
    std::string code_, name_;
};

std::string trimRight(std::string s);

}  // namespace wb::users
