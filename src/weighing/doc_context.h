// DocContext: what the document services (posting, deletion, settlement split, the ticket
// calculation) work through: the workspace with the document screen's tables open under
// their aliases (WDATA, DETAIL, STOCK, ACCOUNT, ORDER, DATA1, DATA2, UNIT, PRODUCT, AUDIT as
// the screen has them), the table-access routines, the person's Prompt, the screen's View,
// and the clock waits are paced by. Screen values and settings are read from the
// workspace's registry by their names.
// Thread rule: user-interface thread only.
#pragma once

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"

namespace wb::weighing {

struct DocContext {
    TableAccess& access;
    Prompt& prompt;
    View& view;
    Clock& clock = steadyClock();

    Workspace& ws() { return access.workspace(); }
    Registry& values() { return access.workspace().values(); }
};

}  // namespace wb::weighing
