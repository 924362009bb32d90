// The audit log's writing side: one entry per changed field of an edited document, and the
// entries of deletes, undeletes and reprints.
//
// auditadd(access, key, oldExpression, newExpression, description, kinds): when the first
//   five characters of `key` occur in `kinds` and the two expressions (evaluated in the
//   workspace: fields by alias, program-wide values by name) give different values, appends
//   one record to the area open as AUDIT: DATE today, TIME now ("hh:mm:ss"), TICKET `key`,
//   STAFF CUSER, OLDDATA and NEWDATA the values as text, DESCRIP `description` (UTF-8,
//   stored as code page 874). Append and lock wait without limit; the record is committed
//   and its lock released. The AUDIT area stays selected. Returns true when it wrote.
//   Two texts that differ only in trailing blanks count as equal (a screen buffer need not
//   be padded to its field's width). Values longer than a field are cut to its width.
//   Throws Error EG_NOALIAS when no AUDIT area is open, and the evaluator's errors.
//
// auditFields(): the audited fields of documents, one row each: description, the stored
//   value's expression, the screen value's expression, and the kind codes it applies to.
// auditchanges(access, code, key): auditadd of every row of auditFields() with `key`,
//   for the document kind `code`; returns how many entries were written. The area that was
//   selected is selected again afterwards.
// Thread rule: user-interface thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "storage/table_access.h"

namespace wb::users {

inline constexpr const char* kAuditDeleted = "สั่งลบข้อมูล";
inline constexpr const char* kAuditUndeleted = "สั่งยกเลิการลบ";

bool auditadd(TableAccess& access, std::string_view key, std::string_view oldExpression,
              std::string_view newExpression, std::string_view description, std::string_view kinds);

struct AuditField {
    std::string_view description;  // UTF-8
    std::string_view oldExpression;
    std::string_view newExpression;
    std::string_view kinds;  // kind codes separated by commas
};

std::span<const AuditField> auditFields();

int auditchanges(TableAccess& access, std::string_view code, std::string_view key);

}  // namespace wb::users
