// PDELETE: marks the shown document deleted, or takes the mark back, with its posting.
//
// The document is WDATA's current record, of kind `code` ("TRK01".."TRK05", "MON01".."MON04",
// "STK01"). The person is asked first (No is the default): "ยกเลิกการสั่งลบข้อมูลนี้" for a
// marked document, else "สั่งทำเครื่องหมายลบข้อมูลนี้"; No changes nothing and returns false.
//
// After Yes the document's mark is read again under its record lock: when another station
// changed it meanwhile, the person is told ("ข้อมูลนี้ถูกเปลี่ยนจากเครื่องอื่นแล้ว ...") and
// nothing changes (false). Otherwise the mark is set or taken back first, then posted; each
// line's mark likewise is read again under its lock and a line already so is not posted.
//
// Marking: the document's effect is taken back (upstatus -1, deleting) when it has one: a
// weighing only when finished (STAT "2"), a money document always, production never. For
// MON01, MON02 and STK01 every live line (DETAIL rows with the document's INDENT) is taken
// back under its line code (MON_1, MON_2, STK_1) and marked deleted; a money document's
// AMOUNT becomes 0. Taking the mark back: its marked lines are unmarked and posted +1; a money
// document's AMOUNT becomes the sum of its lines; then the document is posted +1 under the same
// conditions.
//
// Either way one audit entry is written whatever CAUDITR says: key code + "-" + TICKET, old
// value the TICKET, new value ten blanks, "สั่งลบข้อมูล" or "สั่งยกเลิการลบ". Every write
// is under the record's lock (waiting without limit), committed and unlocked. Ends with
// WDATA selected; returns true when it changed the document.
// Thread rule: user-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "weighing/doc_context.h"

namespace wb::weighing {

bool pdelete(DocContext& ctx, std::string_view code);

// "MON01" -> "MON_1": the code of a document's lines.
std::string lineCode(std::string_view code);

}  // namespace wb::weighing
