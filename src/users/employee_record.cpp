/*
 * Pins one employee record. The constructor stores the selected area number and the record number
 * and reads CODE and NAME once. area() finds that area again and moves back to the record before
 * each read or write. write() selects the area, locks the record, replaces one field, commits and
 * unlocks.
 */
#include "users/employee_record.h"

#include "base/cp874.h"
#include "base/error.h"

namespace wb::users {

std::string trimRight(std::string s) {
    // find_last_not_of gives npos for an empty or all-blank text, and npos + 1 wraps to 0, so the
    // whole text is erased.
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

EmployeeRecord::EmployeeRecord(TableAccess& access)
    : access_(access), area_(access.workspace().selected()) {
    WorkArea* a = access.workspace().current();
    if (!a || a->eof())
        raise(EG_ARG, "USERS", 1, "no employee record is selected", "EmployeeRecord");
    recno_ = a->recno();
    code_ = field("CODE");
    name_ = field("NAME");
}

WorkArea& EmployeeRecord::area() {
    WorkArea* a = access_.workspace().area(area_);
    if (!a) raise(EG_NOALIAS, "USERS", 2, "the employee table has been closed", "EmployeeRecord");
    // goTo is called only when the area has moved off the record.
    if (a->recno() != recno_) a->goTo(recno_);
    return *a;
}

std::string EmployeeRecord::field(std::string_view name) {
    const Value v = area().get(name);
    return v.isText() ? v.str() : std::string();
}

std::string EmployeeRecord::title(std::string_view separator) const {
    return "  " + cp874::toUtf8(trimRight(code_)) + std::string(separator) +
           cp874::toUtf8(trimRight(name_));
}

void EmployeeRecord::write(std::string_view name, const std::string& value) {
    Workspace& ws = access_.workspace();
    WorkArea& a = area();
    ws.select(area_);
    access_.rec_lock(0);
    a.replace(name, Value::text(value));
    access_.commit_all();
    access_.unlock_all();
}

}  // namespace wb::users
