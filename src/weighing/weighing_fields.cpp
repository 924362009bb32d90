// The checks of the weighing form's fields when they are left, and the values the scale
// reading and the pay buttons hand in.
#include "weighing/doc_values.h"
#include "weighing/poporder.h"
#include "weighing/settlement.h"
#include "weighing/ticket_calc.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {

// Forwards to trprocsay with this form's kind. Only the remark 4 branch of leave() passes
// leavingRemark4 as true, so the formula of remark 4 does not overwrite the order just picked.
bool WeighingForm::recalc(int trigger, bool leavingRemark4) {
    return trprocsay(ctx_, settings_.formulas, kind_.kind, trigger, leavingRemark4);
}

// Runs the code picker on the typed code against table number tableNo. A refusal returns false
// with the screen value unchanged, so leave() keeps the focus in the field. On success it stores
// the chosen code and fills nameValue from the looked-up area's NAME. The name is blank when that
// area is missing or at end of file.
bool WeighingForm::pickCode(std::string_view value, int tableNo, std::string_view nameValue,
                            std::string_view table) {
    Registry& r = values();
    std::string code = text(r, value);
    codes::CodePicker picker{ctx_.access, ctx_.prompt, ctx_.view, dialogs_.codeBrowser};
    const bool ok = picker.pick(tableNo, code, controlOf(value), "WDATA");
    if (!ok) return false;
    r.set(value, Value::text(code));
    ctx_.view.refresh(controlOf(value));
    if (!nameValue.empty()) {
        const WorkArea* a = ctx_.ws().area(table);
        r.set(nameValue, Value::text(a && !a->eof() ? fieldText(*a, "NAME") : ""));
        ctx_.view.refresh(controlOf(nameValue));
    }
    // The picker and the NAME lookup may select other areas, and the recalculation that follows
    // expects WDATA to be selected.
    wdata();
    return true;
}

bool WeighingForm::leave(std::string_view value) {
    // All the comparisons below are made on the registry's key form of the field name.
    const std::string v = Registry::key(value);
    if (v == Registry::key(kind_.partyValue)) {
        if (!pickCode(v, kind_.partyPicker, kind_.partyName, kind_.partyTable)) return false;
        return recalc(0);
    }
    for (const CodeField& f : codeFields(kind_)) {
        if (v != f.value) continue;
        // A load may have no grade: a blank grade code is no code to look up.
        if (f.name.empty() && f.value != "CUNIT" && trimRight(text(values(), v)).empty())
            return recalc(0);
        if (!pickCode(v, f.picker, f.name, f.table)) return false;
        return recalc(0);
    }
    // When the CORCTRL setting is on, a refused order check keeps the focus in remark 4.
    if (v == "CREMARK4" && kind_.orders) {
        if (setting(values(), "CORCTRL", '1')) {
            // Without a screen's own pick, the order is still checked (no list is shown).
            const bool accepted = dialogs_.orderPick ? dialogs_.orderPick() : poporder(ctx_, {});
            if (!accepted) return false;
        }
        return recalc(0, true);
    }
    // triggerOf gives a positive trigger only for the remarks, weights, deductions and price. Any
    // other field falls through to the payment checks.
    if (const int t = triggerOf(v); t > 0) return recalc(t);
    const int screen = kind_.paymentScreen;
    // The cheque check runs only for kinds with three pay buttons. Without them, leaving CCHEQUE
    // passes.
    if (v == "CCASH") return payment(ctx_, screen, 1);
    if (v == "CDRCR") return payment(ctx_, screen, 2);
    if (v == "CCHEQUE" && kind_.payButtons == 3) return payment(ctx_, screen, 3);
    return true;
}

// A reading stores CWIN for weigh-in or CWOUT for weigh-out. It disables that weigh button and
// moves the focus to OBTN_09. The recalculation runs even when no reading was accepted.
void WeighingForm::weighed(int n, std::optional<double> weight) {
    if (weight) {
        const std::string value = n == 1 ? "CWIN" : "CWOUT";
        setNumber(values(), value, *weight);
        ctx_.view.refresh(controlOf(value));
        ctx_.view.enable(n == 1 ? "OBTN_13" : "OBTN_14", false);
        ctx_.view.enable("OBTN_09", true);
        ctx_.view.focus("OBTN_09");
    }
    recalc(n == 1 ? 4 : 5);
}

void WeighingForm::payButton(int method) {
    paybutton(ctx_, kind_.payButtonScreen, method);
}
}  // namespace wb::weighing
