// The settlement split of a document's amount into cash, on account and cheque.
//
// splitPayment(split, screen, edited) is PAYMENT's rule on plain numbers: screen 2 (no cheque
// field) zeroes the cheque and screen 3 (no on-account field) the on-account part first;
// then the part just edited (1 cash, 2 on account, 3 cheque) is capped at the amount, and the
// two others take what remains, never below 0, in the order cash/on account/cheque after the
// edited one; on screen 3 the on-account part stays 0, so there the cheque takes the rest
// of a cash entry. It never refuses: the save checks that the parts add up.
// wholeOn(amount, method) is PAYBUTTON's: the whole amount on one method (1 cash, 2 on
// account, 3 cheque), the others 0.
//
// payment(ctx, screen, edited) and paybutton(ctx, screen, method) do the same on the screen
// values CAMOUNT, CCASH, CDRCR, CCHEQUE and redraw OCASH, ODRCR unless screen 3, and OCHEQUE
// unless screen 2 (or 5, weighing for hire, for paybutton). Both return true.
// Thread rule: user-interface thread only.
#pragma once

#include "weighing/doc_context.h"

namespace wb::weighing {

struct Split {
    double amount = 0;
    double cash = 0;
    double drcr = 0;
    double cheque = 0;
    bool operator==(const Split&) const = default;
};

Split splitPayment(Split s, int screen, int edited);
Split wholeOn(double amount, int method);

bool payment(DocContext& ctx, int screen, int edited);
bool paybutton(DocContext& ctx, int screen, int method);

// The split held in the screen values, and writing it back (without redrawing).
Split screenSplit(const Registry& r);
void setScreenSplit(Registry& r, const Split& s);

}  // namespace wb::weighing
