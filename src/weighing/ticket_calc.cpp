/*
 * Computes a weighing ticket's derived screen values: net weight, quantity, amount, price, remarks
 * and default settlement. weighcalc sets CNET, CQTY and CAMOUNT from the weights once the ticket
 * is finished or weighing out, and sets them to 0 otherwise. trprocsay evaluates the user formulas
 * for variables, remarks, adjustments and price, limited by t, and runs weighcalc before and after
 * them. Hire tickets, kind 5, take a shorter path that sets only the net. The calculation paths
 * end by reselecting WDATA when it is open.
 */
#include "weighing/ticket_calc.h"

#include <cmath>

#include "base/thai_format.h"
#include "weighing/doc_values.h"

namespace wb::weighing {
namespace {

// Evaluates a formula into a screen value; nothing when there is no formula.
void apply(DocContext& ctx, const std::string& formula, const std::string& name, bool redraw) {
    if (formula.empty()) return;
    ctx.values().set(name, ctx.ws().evaluate(formula, &ctx.prompt));
    // The output field's name swaps the leading letter: "CAMOUNT" redraws "OAMOUNT".
    if (redraw) ctx.view.refresh("O" + name.substr(1));
}

bool finishedOrWeighingOut(DocContext& ctx) {
    // Either CSTEP 2 or a stored STAT of "2" counts. A ticket that is neither has no net yet.
    if (number(ctx.values(), "CSTEP") == 2) return true;
    const WorkArea* t = ctx.ws().area("WDATA");
    return t && !t->eof() && fieldText(*t, "STAT") == "2";
}

std::string storedText(DocContext& ctx, std::string_view field) {
    const WorkArea* t = ctx.ws().area("WDATA");
    // Right-trimmed so it compares with the trimmed screen values. Returns an empty string when
    // WDATA is not open.
    return t ? trimRight(fieldText(*t, field)) : std::string();
}

// PRICE1..3 of the product for the unit; nullopt when the product or the unit is not listed.
std::optional<double> listPrice(DocContext& ctx, const std::string& product,
                                const std::string& unit) {
    WorkArea* p = ctx.ws().area("PRODUCT");
    if (!p || !p->seek(Value::text(product))) return std::nullopt;
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        // The first of UNIT1 to UNIT3 that matches wins: a match on UNIT2 returns PRICE2.
        if (trimRight(fieldText(*p, "UNIT" + n)) == unit) return fieldNumber(*p, "PRICE" + n);
    }
    return std::nullopt;
}

// The whole amount on the settlement CPAYCASE chooses: "2" on account, "3" cheque, anything
// else cash; a form without a cheque field takes "3" as cash.
void defaultSettlement(Registry& r, double amount, bool chequeField) {
    const std::string how = text(r, "CPAYCASE");
    // An empty CPAYCASE counts as cash.
    char c = how.empty() ? '1' : how[0];
    if (c == '3' && !chequeField) c = '1';
    setNumber(r, "CCASH", c != '2' && c != '3' ? amount : 0);
    setNumber(r, "CDRCR", c == '2' ? amount : 0);
    setNumber(r, "CCHEQUE", c == '3' ? amount : 0);
}

// The end of TRPROCSAY when weighing out or finished: the "Amount" formula again, and the
// default settlement when the parts no longer add up to the amount; the parts redrawn.
void settleAmount(DocContext& ctx, const Formulas& f, bool chequeField) {
    if (!finishedOrWeighingOut(ctx)) return;
    Registry& r = ctx.values();
    apply(ctx, f.amount, "CAMOUNT", true);
    const double amount = number(r, "CAMOUNT");
    // The parts are replaced only when they no longer add up. If CAMOUNT goes from 1000 to 1200
    // with CASH 1000, all 1200 goes on the CPAYCASE method.
    if (!sameAmount(number(r, "CCASH") + number(r, "CDRCR") + number(r, "CCHEQUE"), amount))
        defaultSettlement(r, amount, chequeField);
    ctx.view.refresh("OCASH");
    ctx.view.refresh("ODRCR");
    if (chequeField) ctx.view.refresh("OCHEQUE");
}

void netOnly(DocContext& ctx, bool redraw) {
    Registry& r = ctx.values();
    setNumber(r, "CNET",
              finishedOrWeighingOut(ctx) ? std::fabs(number(r, "CWIN") - number(r, "CWOUT")) : 0);
    if (redraw) ctx.view.refresh("ONET");
}

// TRPROCSAY for weighing for hire.
bool trprocsayHire(DocContext& ctx, const Formulas& f, int t) {
    netOnly(ctx, true);
    for (int i = 0; i < 3; ++i) apply(ctx, f.var[i], "CVAR" + std::to_string(i + 1), false);
    if (t < 1) apply(ctx, f.remark[0], "CREMARK1", true);
    netOnly(ctx, true);
    // Hire forms have no cheque field, so chequeField is false here.
    settleAmount(ctx, f, false);
    if (ctx.ws().area("WDATA")) ctx.ws().select("WDATA");
    return true;
}

}  // namespace

bool halvesUp(const Registry& r) {
    const Value* v = r.find("CDECCOR");
    // A missing or non-text CDECCOR means rounding half up. Otherwise setting decides by 'Y'.
    if (!v || !v->isText()) return true;
    return setting(r, "CDECCOR", 'Y');
}

NetResult netWeight(const Weights& w, bool halfUp) {
    NetResult r;
    r.net = std::fabs(w.win - w.wout);
    // Win 15000 and wout 5000 give net 10000. Weight adjustments of 100 and 50 leave qty 9850.
    r.qty = r.net - w.adjustWeight[0] - w.adjustWeight[1] - w.adjustWeight[2];
    r.amount = amountOf(r.qty, w, halfUp);
    return r;
}

double amountOf(double qty, const Weights& w, bool halfUp) {
    // Qty 9850, rate 1000 and price 5 give 49.25, less the money adjustments, rounded to 2
    // decimals. A rate of 0 leaves only the negated adjustments.
    const double value = w.rate == 0 ? 0.0 : qty / w.rate * w.price;
    return thai::xround(value - w.adjustMoney[0] - w.adjustMoney[1] - w.adjustMoney[2], 2, halfUp);
}

bool weighcalc(DocContext& ctx, const Formulas& formulas, int kind, bool redraw) {
    // Every kind except 5 takes the full calculation.
    if (kind != 5) return weighcalc(ctx, formulas, redraw);
    netOnly(ctx, redraw);
    if (ctx.ws().area("WDATA")) ctx.ws().select("WDATA");
    return true;
}

bool weighcalc(DocContext& ctx, const Formulas& formulas, bool redraw) {
    Registry& r = ctx.values();
    if (finishedOrWeighingOut(ctx)) {
        Weights w;
        w.win = number(r, "CWIN");
        w.wout = number(r, "CWOUT");
        w.rate = number(r, "CRATE");
        w.price = number(r, "CPRICE");
        for (int i = 0; i < 3; ++i) {
            w.adjustWeight[i] = number(r, "CADJ_W" + std::to_string(i + 1));
            w.adjustMoney[i] = number(r, "CADJ_M" + std::to_string(i + 1));
        }
        const NetResult n = netWeight(w, halvesUp(r));
        setNumber(r, "CNET", n.net);
        // A qty formula overrides the computed quantity, while CNET stays the computed net.
        if (formulas.qty.empty())
            setNumber(r, "CQTY", n.qty);
        else
            apply(ctx, formulas.qty, "CQTY", false);
        if (formulas.amount.empty()) {
            // The amount follows the remaining weight, whichever way it was found.
            setNumber(r, "CAMOUNT", amountOf(number(r, "CQTY"), w, halvesUp(r)));
        } else {
            apply(ctx, formulas.amount, "CAMOUNT", false);
        }
    } else {
        setNumber(r, "CNET", 0);
        setNumber(r, "CQTY", 0);
        setNumber(r, "CAMOUNT", 0);
    }
    if (redraw) {
        ctx.view.refresh("ONET");
        ctx.view.refresh("OQTY");
        ctx.view.refresh("OAMOUNT");
    }
    if (ctx.ws().area("WDATA")) ctx.ws().select("WDATA");
    return true;
}

bool trprocsay(DocContext& ctx, const Formulas& f, int kind, int t) {
    // Same as passing leavingRemark4 false, so a REMARK4 formula may run.
    return trprocsay(ctx, f, kind, t, false);
}

bool trprocsay(DocContext& ctx, const Formulas& f, int kind, int t, bool leavingRemark4) {
    if (kind == 5) return trprocsayHire(ctx, f, t);
    Registry& r = ctx.values();
    // Runs first so that CNET, CQTY and CAMOUNT are current before any formula below is evaluated.
    weighcalc(ctx, f, true);
    for (int i = 0; i < 3; ++i) apply(ctx, f.var[i], "CVAR" + std::to_string(i + 1), false);

    // Each block runs only while t is below its threshold. With t 0 everything runs; with t 7 only
    // CADJ_W3, the price and the money adjustments run.
    if (t < 1) {
        apply(ctx, f.remark[0], "CREMARK1", true);
        if (const WorkArea* u = ctx.ws().area("UNIT"); u && !u->eof()) {
            const double rate = fieldNumber(*u, "RATE");
            // CRATE follows UNIT's current record only when its RATE is positive; otherwise CRATE
            // is kept.
            if (rate > 0) setNumber(r, "CRATE", rate);
        }
        // Not run while leaving CREMARK4, so the number just entered is kept.
        if ((kind == 3 || kind == 4) && !leavingRemark4) apply(ctx, f.remark[3], "CREMARK4", true);
    }
    if (t < 2) apply(ctx, f.remark[1], "CREMARK2", true);
    if (t < 3) apply(ctx, f.remark[2], "CREMARK3", true);
    for (int i = 0; i < 3; ++i)
        if (t < 6 + i) apply(ctx, f.adjustWeight[i], "CADJ_W" + std::to_string(i + 1), true);

    // With order control on and a price already set, for example by poporder from the order, the
    // price is left alone.
    if (t < 9 && (!setting(r, "CORCTRL", '1') || number(r, "CPRICE") == 0)) {
        if (!f.price.empty()) {
            apply(ctx, f.price, "CPRICE", false);
        } else {
            const std::string product = trimRight(text(r, "CPRODUCT"));
            const std::string unit = trimRight(text(r, "CUNIT"));
            // The price is looked up only when it is 0 or the product or unit differs from the
            // stored ticket, so an edited price on an unchanged ticket stays. An unlisted unit
            // leaves CPRICE as it is.
            const bool changed = number(r, "CPRICE") == 0 ||
                                 product != storedText(ctx, "PRODUCT") ||
                                 unit != storedText(ctx, "UNIT");
            if (changed && !unit.empty())
                if (auto p = listPrice(ctx, product, unit)) setNumber(r, "CPRICE", *p);
        }
        ctx.view.refresh("OPRICE");
    }
    for (int i = 0; i < 3; ++i)
        if (t < 10 + i) apply(ctx, f.adjustMoney[i], "CADJ_M" + std::to_string(i + 1), true);

    // The second pass takes in the new adjustments and price.
    weighcalc(ctx, f, true);
    settleAmount(ctx, f, true);
    if (ctx.ws().area("WDATA")) ctx.ws().select("WDATA");
    return true;
}

}  // namespace wb::weighing
