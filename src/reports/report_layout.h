// The report layout engine: walks the report's main table (alias "detail") in its order and
// prints the records that belong in the report through the layout lines of the definition.
//
// layoutReport(env, def) expects the definition checked (checkDefinition empty), the
// work table RepPrn and every table of the report open, `detail` selected.
//   - No record passes env.belongs: the Thai message "ไม่มีข้อมูลตามเงื่อนไขที่ระบุ", no job,
//     returns false.
//   - Otherwise one job on env.device titled "RIGEL Report" (preview, pages kept in CDRV4).
//     A page holds NMAXL (setting PageL, CPAGEL, default 60) lines of NLSPACE pixels:
//     the whole part of the printable height / (NMAXL + Feed (CPLENGHT, default 5)).
//     Sections: H at every page top; G and B when the group / block value changes (the
//     group is looked at only when the block changes), E and S when they end, D for every
//     record, T once after the last, F at the end of every page followed by another. A page
//     break is tested between records only.
//   - Kinds LF NF LO NH LH LV LX SM NA as the definition's header tells; SM adds to the
//     three total sets CSUB CSUM CTOT (1..30, other numbers ignored), NA stores CDNAME
//     (1..10). Text expressions must give text; REPLINE(n) advances the line by n.
//   - An expression that fails while printing drops the job (nothing comes out) and is told
//     in Thai with the definition file and line; returns false.
// The report values (OPRN, NVERT, NHORZ, NVGRAPH, NHGRAPH, NMAXL, NLSPACE, NLINE, NPAGE,
// NPGNO, NITEM, NSUM, NSUB, CSUB, CSUM, CTOT, CDNAME, NMINLH, NMAXLH) live in the registry
// only during the call; NACTUAL (declared by the caller) gets the progress 0..100 and
// env.progress is called with it whenever it changes.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "base/prompt.h"
#include "documents/proprn.h"
#include "reports/report_definition.h"
#include "storage/workspace.h"

namespace wb::reports {

inline constexpr const char* kReportTitle = "  ส่วนจัดทำรายงาน";
inline constexpr const char* kJobName = "RIGEL Report";

struct LayoutEnv {
    Workspace& ws;
    Prompt& prompt;
    documents::PrintDevice& device;
    // Whether the current record of `detail` belongs in the report.
    std::function<bool()> belongs;
    std::function<void(int percent)> progress = {};
    // The printable area in pixels; 0: an A4 sheet at the canvas's resolution.
    int printableHeight = 0;
    int printableWidth = 0;
};

bool layoutReport(LayoutEnv& env, const Definition& def);

}  // namespace wb::reports
