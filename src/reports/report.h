// A report from its code to the preview: what the report menu entry does after the person
// has chosen the report.
//
// runReport(env, code, name, ranges):
//   - closes every table; reads the definition CDRV1 + code + ".txt" (found whatever its
//     case). Missing: "ไม่พบรูปแบบรายงาน " + code. A required directive missing or empty:
//     "รูปแบบรายงานระบุเงื่อนไขไม่ครบ" with the file and what is missing. Any other fault of
//     the definition (an expression that does not compile, a bad command) is told with file
//     and line. In all these cases nothing is opened or printed.
//   - copies the definition into the user's work table RepPrn (R_ + CUSER in CDRV4, opened
//     exclusively within 5 seconds, else "แฟ้มรายงานกำลังถูกใช้งาน");
//   - declares CREPCODE, CREPNAME, the directive values (CFILE, CFORM, CINDEX, CFGROUP,
//     CFBLOCK, CFCOND, COFFSET) and the selection values, opens the report's tables, and
//     calls `ranges`, which sets the ranges (the selection dialog, or wbctl's options) and
//     returns false to cancel;
//   - prepares the report data and lays the report out (report_data.h, report_layout.h).
// Every table is closed and every value released when it returns. True when a report was
// made.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "base/prompt.h"
#include "documents/proprn.h"
#include "storage/clock.h"
#include "storage/table_access.h"

namespace wb::reports {

struct ReportEnv {
    TableAccess& access;
    Prompt& prompt;
    documents::PrintDevice& device;
    Clock& clock = steadyClock();
    std::function<void(int percent)> progress = {};
    int printableHeight = 0;  // 0: A4
};

bool runReport(ReportEnv& env, const std::string& code, const std::string& name,
               const std::function<bool()>& ranges);

}  // namespace wb::reports
