// The report chooser's list moves (SACTION) over the report code table.
//
// saction(ws, alias, action, text, expression, prompt): remembers the record of `alias`;
// action 1 goes to the first record, 2 to the last; 3 upper-cases and trims `text`, then
// moves forward one record at a time from the record after the current one until the
// upper-cased value of `expression` (evaluated with the area selected) contains it. When
// the end is reached it goes back to the remembered record and says "ไม่พบข้อความที่ระบุ"
// titled "  ส่วนค้นหาข้อมูล". Always returns true (the list is redrawn by the caller).
// Thread rule: user-interface thread only.
#pragma once

#include <string>

#include "base/prompt.h"
#include "storage/workspace.h"

namespace wb::reports {

inline constexpr const char* kReportSearch = "RepList->code+RepList->name";

bool saction(Workspace& ws, const std::string& alias, int action, const std::string& text,
             const std::string& expression, Prompt& prompt);

}  // namespace wb::reports
