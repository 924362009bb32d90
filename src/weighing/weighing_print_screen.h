// printWeighingTicket: the weighing screens' one way to print: the shown ticket (WDATA's
// current record) with the form file `layout` ("Ticket12", "Print31", ...), through the
// program's document printing (ui/print_job.h: the ticket printer or the preview, counted
// and audited), the seal checked when `checkSeal`. True when the ticket came out.
// Thread rule: the user-interface thread only.
#pragma once

#include <string>

#include "base/prompt.h"
#include "storage/table_access.h"

class QWidget;

namespace wb::weighing {

bool printWeighingTicket(TableAccess& access, Prompt& prompt, const std::string& layout,
                         bool checkSeal, QWidget* parent = nullptr);

}  // namespace wb::weighing
