// userchk: the check of a user code and password against the employee table (USERCHK).
//
// Both are taken in upper case and blank-padded (the code to the 15 characters of
// EMPLOYEE CODE, the password to 6), so a code matches only the whole code: "AB" never
// logs in as "ABC". The table is opened through the table-access routines from the code
// table directory CDRV1 (file "Employee", index "Employee" on "code", shared); when it
// cannot be opened, the open routine has shown why and the result is false.
//
// A user logs in when a record of that code, not marked deleted, holds a password that is
// set (not blank) and equals encrypt() of the padded password. Then CUSER becomes the
// record's CODE trimmed and CTRUSTEE its TRUSTEE as stored, and the result is true.
// Otherwise nothing changes and the result is false; userchk itself shows no message.
// Either way the employee table is closed again and the area selected before is selected.
// Called at the login, when no table is open: an area already open under the alias EMPLOYEE
// would be closed by the open.
// Thread rule: user-interface thread only.
#pragma once

#include <string_view>

#include "storage/table_access.h"

namespace wb::users {

// Program-wide values are those of access.workspace().values(). `user` and `password` are
// code page 874 bytes.
bool userchk(TableAccess& access, std::string_view user, std::string_view password);

}  // namespace wb::users
