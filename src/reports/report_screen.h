// The report function of the main window (menu 4.1, the tool-bar report button and the
// picture's report hot-spot): the report chooser, the selection dialog of the report's form
// with its ranges and progress meter, and the program's preview of the finished report
// (ui/print_preview: one page drawn at a time), from which the person prints or saves a PDF.
//
// reportScreen(access, prompt, font): closes every table, opens REPLIST, shows the chooser
// ("  กรุณาเลือกรายงานที่ต้องการ": the list, top, bottom, search, OK, cancel; sound 4), then
// runs the chosen report (reports/report.h) with the selection dialog as its ranges. A code
// range's entries are upper case and, with `pickers` given, a code not in its table opens
// that table's picker in `pickers`. The report is made once into memory and replayed on
// the preview and the printer. Reports print on the printer named "Report" (else one whose
// name contains it, else the printer chosen in the session, else the default; else the
// person picks one); with no printer the preview still saves PDF files.
// Thread rule: user-interface thread only.
#pragma once

#include "base/prompt.h"
#include "codes/code_pick.h"
#include "storage/table_access.h"

class QFont;

namespace wb::reports {

void reportScreen(TableAccess& access, Prompt& prompt, const QFont* font = nullptr,
                  codes::BrowserDialog pickers = {});

}  // namespace wb::reports
