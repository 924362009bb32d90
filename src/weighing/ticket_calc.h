// The numbers of a weighing ticket (kinds 1 to 4): WEIGHCALC and the calculation part of
// TRPROCSAY.
//
// netWeight(w, halfUp) on plain numbers: net = |weight in - weight out|; remaining weight =
// net - the three weight deductions (not rounded); amount = remaining / rate x price - the
// three money deductions, rounded to 2 decimals by XROUND (halfUp: CDECCOR "Y"); a zero rate
// makes the quotient 0.
//
// weighcalc(ctx, formulas, redraw): on the screen values. When CSTEP is 2 or WDATA's current
// ticket is finished (STAT "2"): CNET as above, CQTY by the "Qty" formula when there is one,
// CAMOUNT by the "Amount" formula when there is one (each stored as the formula gives it);
// otherwise all three 0. With redraw, ONET, OQTY and OAMOUNT are redrawn. Ends with WDATA
// selected. Formula errors are the evaluator's exceptions (the error handler's business).
//
// trprocsay(ctx, formulas, kind, trigger): the recalculation when a field is left. trigger:
// 0 code fields, 1-3 remarks, 4-5 weights, 6-8 weight deductions, 9 price, 10-12 money
// deductions. A formula runs only when the trigger is below its field's number, so the
// value just typed is never overwritten. Price: when order control is off or CPRICE is 0,
// the "Price" formula, else the product's price list (PRICE1/2/3 of the PRODUCT row of
// CPRODUCT whose UNIT1/2/3 is CUNIT) when CPRICE is 0 or product or unit differ from the
// stored ticket. CRATE from the UNIT area's current row when its RATE is above 0. When the
// ticket is finished or being weighed out and CCASH + CDRCR + CCHEQUE is not CAMOUNT, the
// whole amount goes to the default settlement of CPAYCASE ("2" on account, "3" cheque, else
// cash). Returns true.
//
// Weighing for hire (kind 5) has neither goods nor price: weighcalc with kind 5 sets only
// CNET (|weight in - weight out| when weighing out or finished, else 0) and redraws ONET;
// the fee CAMOUNT is typed or comes from the "Amount5" formula. trprocsay with kind 5: the
// net weight, the "Var5" formulas, with trigger 0 the "Remark51" formula, the net weight
// again, and when weighing out or finished the "Amount5" formula into the fee and the
// default settlement when cash + on account + cheque is not the fee. Having no cheque field,
// it settles CPAYCASE "3" in cash.
//
// The form supplies: the screen values of the weighing form, CSTEP, the settings CORCTRL,
// CPAYCASE and CDECCOR, WDATA on the stored ticket (the new-record position for a new one),
// the UNIT area on the unit's row (its relation or the unit field's lookup) and a PRODUCT
// area indexed on CODE. Missing UNIT or PRODUCT areas leave rate and price alone.
// Thread rule: user-interface thread only.
#pragma once

#include "weighing/doc_context.h"
#include "weighing/formulas.h"

namespace wb::weighing {

struct Weights {
    double win = 0, wout = 0;
    double adjustWeight[3] = {0, 0, 0};
    double rate = 1, price = 0;
    double adjustMoney[3] = {0, 0, 0};
};

struct NetResult {
    double net = 0, qty = 0, amount = 0;
};

NetResult netWeight(const Weights& w, bool halfUp);
// The amount of a remaining weight at w's rate, price and money deductions, rounded.
double amountOf(double qty, const Weights& w, bool halfUp);

bool weighcalc(DocContext& ctx, const Formulas& formulas, bool redraw);
// The same for a kind, 1 to 5.
bool weighcalc(DocContext& ctx, const Formulas& formulas, int kind, bool redraw);
bool trprocsay(DocContext& ctx, const Formulas& formulas, int kind, int trigger);
// The same when the field being left may be remark 4 (kinds 3, 4): then its own formula is
// not applied over what was just typed or picked.
bool trprocsay(DocContext& ctx, const Formulas& formulas, int kind, int trigger,
               bool leavingRemark4);

// Whether XROUND rounds halves up: CDECCOR "Y", or not declared (its default).
bool halvesUp(const Registry& r);

}  // namespace wb::weighing
