// printWeighingTicket: the weighing screens' one way to print: the shown ticket (WDATA's
// current record) with the form file `layout` ("Ticket12", "Print31", ...) through proprn,
// counted and audited as every desktop print is, the seal checked when `checkSeal`.
// Straight to the printer whose name holds "Ticket" (else the system's default printer) when
// printing is not previewed and a printer exists; otherwise the pages go to a PDF file in the
// user's work folder (CDRV4), which is opened with the desktop's viewer. True when the ticket was
// printed. Thread rule: the user-interface thread only.
#pragma once

#include <string>

#include "base/prompt.h"
#include "storage/table_access.h"

namespace wb::weighing {

bool printWeighingTicket(TableAccess& access, Prompt& prompt, const std::string& layout,
                         bool checkSeal);

}  // namespace wb::weighing
