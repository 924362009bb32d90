// The audit-log report (AUDITREP) on a Canvas: the records of a date range as a framed
// columnar report on A4 pages.
//
// Title "รายงานบันทึกการแก้ไขข้อมูล ช่วงวันที่ " + from + " ถึง " + until centred at the top;
// below it at the left "วันที่ " + today + " , " + the time; then the column headings and one
// framed row per record, in the column font; "หน้า " + the page number at the left of each
// page's foot. Columns, in characters of the column font: date 12, time 8, document 10,
// staff 8, item 15, old value 15, new value 15; a cell's text is cut to its column. Margins
// 0.2 inch left, right and top, 1 inch at the bottom. Lines are drawn with pen 1.
// Rows are UTF-8 (as AuditListForm::reportRows gives them); the canvas gets code page 874.
// Returns the number of pages; the canvas is finished by the caller.
#pragma once

#include <string>
#include <vector>

#include "documents/canvas.h"
#include "maint/file_maint.h"

namespace wb::maint {

struct AuditReportLook {
    documents::Font title;    // report font 3
    documents::Font heading;  // report font 2
    documents::Font columns;  // report font 1
    documents::Pen pen;       // pen 1
    std::string today;        // "dd/mm/yyyy"
    std::string time;         // "hh:mm:ss"
};

int auditReport(documents::Canvas& canvas, DateRange range,
                const std::vector<std::vector<std::string>>& rows, const AuditReportLook& look);

}  // namespace wb::maint
