// The nested dialogs of the document forms, each a function a form is handed:
//
// truckEntryDialog: the truck entry "  กรุณาระบุทะเบียนรถ" (360 x 105): the registration OTRK
//   bound to CTRK of `values` (upper case, refused when left empty, except towards "..." and
//   cancel), "&ตกลง" (also Enter), "&ยกเลิก" (also Esc) and "..." beside the entry, which runs
//   `waiting` (the waiting-trucks list, setting CTRK) and shows the entry again. Returns the
//   registration typed, or nullopt when cancelled.
// waitingTrucksDialog: "  รายการรถบรรทุกรอการชั่งออก" (602 x 356), the pending tickets given and
//   "เ&ลือก"; Enter, the button or a double click choose the highlighted row, Esc closes
//   without one.
// findListDialog: the find list of a FindList (PROCMOVE 5 to 8) over WDATA: browse, OK, top,
//   bottom, search and the search text; Enter, double or right click accept the row.
// orderListDialog: the order list of POPORDER over the ORDER area, with "เ&ลือก".
// Each dialog is parented to the active modal dialog and shown modally in the screen font.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/registry.h"
#include "storage/workspace.h"
#include "weighing/find_list.h"
#include "weighing/poporder.h"
#include "weighing/weighing_form.h"

namespace wb::ui {
class Dialog;
}

namespace wb::weighing {

inline constexpr const char* kTruckEntryTitle = "  กรุณาระบุทะเบียนรถ";
inline constexpr const char* kWaitingTitle = "  รายการรถบรรทุกรอการชั่งออก";

// Called with each nested dialog once it is built, before it shows (tests drive it).
using DialogHook = std::function<void(ui::Dialog&)>;

std::optional<std::string> truckEntryDialog(Registry& values, const std::function<void()>& waiting,
                                            const QFont* font, const DialogHook& hook = {});

std::optional<size_t> waitingTrucksDialog(const std::vector<PendingTruck>& rows, const QFont* font,
                                          const DialogHook& hook = {});

void findListDialog(FindList& list, Workspace& ws, const QFont* font, const DialogHook& hook = {});

void orderListDialog(OrderList& list, Workspace& ws, const QFont* font,
                     const DialogHook& hook = {});

}  // namespace wb::weighing
