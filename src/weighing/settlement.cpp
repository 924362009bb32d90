/*
 * Divides a document's amount into cash, on account and cheque. splitPayment and wholeOn compute
 * on a Split value only. screenSplit reads that value from the registry and setScreenSplit writes
 * the three parts back. payment and paybutton chain read, compute, write and redraw.
 */
#include "weighing/settlement.h"

#include <algorithm>

#include "weighing/doc_values.h"

namespace wb::weighing {
namespace {

// Clamps at 0, so an entry larger than the amount never leaves another part negative.
double rest(double v) {
    return std::max(v, 0.0);
}

void redraw(View& view, int screen, bool cheque) {
    view.refresh("OCASH");
    if (screen != 3) view.refresh("ODRCR");
    if (cheque) view.refresh("OCHEQUE");
}

}  // namespace

Split splitPayment(Split s, int screen, int edited) {
    // With amount 1000 on screen 1 and cash typed as 1200, cash is capped at 1000 and the other
    // two parts become 0. On screen 3, cash 300 leaves drcr 0 and the cheque takes 700.
    const double a = s.amount;
    if (screen == 2) s.cheque = 0;
    if (screen == 3) s.drcr = 0;
    switch (edited) {
        case 1:
            if (s.cash > a) s.cash = a;
            // A form without the on-account field never hides the rest there.
            if (screen != 3) s.drcr = rest(a - s.cash - s.cheque);
            s.cheque = rest(a - s.cash - s.drcr);
            break;
        case 2:
            if (s.drcr > a) s.drcr = a;
            // With amount 1000, drcr 400 and cheque 100, cash becomes 500 and the cheque stays
            // 100.
            s.cash = rest(a - s.drcr - s.cheque);
            s.cheque = rest(a - s.cash - s.drcr);
            break;
        case 3:
            if (s.cheque > a) s.cheque = a;
            s.cash = rest(a - s.cheque - s.drcr);
            s.drcr = rest(a - s.cash - s.cheque);
            break;
        default:
            break;
    }
    return s;
}

Split wholeOn(double amount, int method) {
    // Split starts all zero, so a method other than 1 to 3 sets only the amount.
    Split s;
    s.amount = amount;
    if (method == 1) s.cash = amount;
    if (method == 2) s.drcr = amount;
    if (method == 3) s.cheque = amount;
    return s;
}

Split screenSplit(const Registry& r) {
    return {number(r, "CAMOUNT"), number(r, "CCASH"), number(r, "CDRCR"), number(r, "CCHEQUE")};
}

void setScreenSplit(Registry& r, const Split& s) {
    setNumber(r, "CCASH", s.cash);
    setNumber(r, "CDRCR", s.drcr);
    setNumber(r, "CCHEQUE", s.cheque);
}

bool payment(DocContext& ctx, int screen, int edited) {
    setScreenSplit(ctx.values(), splitPayment(screenSplit(ctx.values()), screen, edited));
    redraw(ctx.view, screen, screen != 2);
    return true;
}

bool paybutton(DocContext& ctx, int screen, int method) {
    // The split does not depend on the screen; the screen only decides which fields are redrawn.
    setScreenSplit(ctx.values(), wholeOn(number(ctx.values(), "CAMOUNT"), method));
    redraw(ctx.view, screen, screen != 2 && screen != 5);
    return true;
}

}  // namespace wb::weighing
