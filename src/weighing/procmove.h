// PROCMOVE: moves the shown document of a form, the record pointer of the WDATA area.
//
// Modes 1 next, 2 previous, 3 last, 4 first, in the area's current order. Next that runs
// off the end steps back, so the last document stays shown; previous on the first stays on
// it. Modes 5 to 8 open the find list of their kind (FindList, find_list.h) through
// `dialog`, which shows it until the person closes it: WDATA is then left on the row the
// person accepted, or back on the document it showed when the list was closed without a
// choice. Without a dialog modes 5 to 8 do nothing; other modes are ignored.
// Ends with WDATA selected; the caller redisplays.
// Thread rule: user-interface thread only.
#pragma once

#include <functional>

#include "weighing/doc_context.h"

namespace wb::weighing {

class FindList;
using FindDialog = std::function<void(FindList&)>;

void procmove(DocContext& ctx, int mode, const FindDialog& dialog = {});

}  // namespace wb::weighing
