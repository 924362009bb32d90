// The field checks and formulas of the money screens, and their lines: the line dialog
// (MNDTEDIT), the type check that opens the open-ticket selection (MNDTFILL) and the
// deletion mark of a line (MNDTDELE).
#include <cmath>
#include <cstdio>

#include "base/cp874.h"
#include "base/text.h"
#include "entries/money_form.h"
#include "weighing/doc_values.h"
#include "weighing/posting.h"
#include "weighing/settlement.h"

namespace wb::entries {

using weighing::fieldNumber;
using weighing::fieldText;
using weighing::number;
using weighing::sameAmount;
using weighing::setNumber;
using weighing::text;
using weighing::trimRight;

namespace {

// The only line types lineValid and mndtfill accept. The match is exact, so callers upper-case and
// trim the typed type before calling knownType.
constexpr std::string_view kLineTypes[] = {"REC", "CAN", "INV", "RET", "OTH"};

bool knownType(const std::string& type) {
    for (std::string_view t : kLineTypes)
        if (type == t) return true;
    return false;
}

// Compares in whole cents after rounding both sides, so float noise cannot decide the result: an
// amount less than half a cent above kLineLimit passes, and one a full cent above fails.
bool overLimit(double amount) {
    return std::llround(amount * 100.0) > std::llround(MoneyForm::kLineLimit * 100.0);
}

}  // namespace

// Check run when a main-screen field is left; value is the bound value name, normalised by
// Registry::key. Leaving CREMARKi on a loan reruns the formulas from step i, and leaving CAMOUNT
// reruns them from step 4. For example, leaving CREMARK2 recomputes only CREMARK3, and leaving
// CAMOUNT recomputes no remark. The payment fields go to weighing::payment as methods 1, 2 and 3,
// with 2 (CDRCR) for lines kinds only.
bool MoneyForm::leave(std::string_view value) {
    const std::string v = Registry::key(value);
    Registry& r = values();
    if (v == Registry::key(kind_.partyValue)) {
        std::string code = text(r, v);
        codes::CodePicker picker{ctx_.access, ctx_.prompt, ctx_.view, dialogs_.codeBrowser};
        // When pick returns false, nothing is stored and the field's check fails. The control name
        // is the value name with its first letter replaced by O.
        if (!picker.pick(kind_.partyPicker, code, "O" + v.substr(1), "WDATA")) return false;
        r.set(v, Value::text(code));
        const WorkArea* party = ctx_.ws().area(kind_.partyTable);
        // The name is blank when the party table is missing or at eof.
        r.set(kind_.partyName,
              Value::text(party && !party->eof() ? fieldText(*party, "NAME") : ""));
        ctx_.view.refresh("O" + Registry::key(kind_.partyName).substr(1));
        wdata();
        // Lines kinds take their total from their lines, so only loans rerun the formulas, from
        // step 0, which recomputes all three remarks.
        return kind_.lines() ? true : mnprocsay(0);
    }
    const int screen = kind_.paymentScreen;
    if (v == "CCASH") return weighing::payment(ctx_, screen, 1);
    if (v == "CDRCR" && kind_.lines()) return weighing::payment(ctx_, screen, 2);
    if (v == "CCHEQUE") return weighing::payment(ctx_, screen, 3);
    if (!kind_.lines()) {
        for (int i = 1; i <= 3; ++i)
            if (v == "CREMARK" + std::to_string(i)) return mnprocsay(i);
        if (v == "CAMOUNT") return mnprocsay(4);
    }
    return true;
}

void MoneyForm::payButton(int method) {
    // Method 2 exists only for lines kinds; buildPayment creates no second pay button for loans.
    if (method == 2 && !kind_.lines()) return;
    weighing::paybutton(ctx_, kind_.paymentScreen, method);
}

// Recomputes a loan's values from the settings' formulas. CVAR1..3 come first, so the remark and
// amount formulas can use them. Next come the remarks after step, then CAMOUNT. A non-text remark
// result or a non-number amount result is dropped, but its control is still refreshed. If cash
// plus CDRCR plus cheque no longer equals the amount, the split is rebuilt from the amount. The
// function always returns true.
bool MoneyForm::mnprocsay(int step) {
    if (kind_.lines()) return true;
    Registry& r = values();
    const weighing::Formulas& f = settings_.formulas;
    wdata();
    auto eval = [&](const std::string& formula) {
        return ctx_.ws().evaluate(formula, &ctx_.prompt);
    };
    for (int i = 0; i < 3; ++i)
        if (!f.var[i].empty()) r.set("CVAR" + std::to_string(i + 1), eval(f.var[i]));
    for (int i = 0; i < 3; ++i) {
        if (step >= i + 1 || f.remark[i].empty()) continue;
        const std::string name = "CREMARK" + std::to_string(i + 1);
        const Value v = eval(f.remark[i]);
        if (v.isText()) r.set(name, v);
        ctx_.view.refresh("O" + name.substr(1));
    }
    if (!f.amount.empty()) {
        const Value v = eval(f.amount);
        if (v.isNumber()) setNumber(r, "CAMOUNT", v.num());
        ctx_.view.refresh("OAMOUNT");
    }
    const double amount = number(r, "CAMOUNT");
    if (!sameAmount(number(r, "CCASH") + number(r, "CDRCR") + number(r, "CCHEQUE"), amount)) {
        weighing::setScreenSplit(r, weighing::wholeOn(amount, 1));
        ctx_.view.refresh("OCASH");
        ctx_.view.refresh("OCHEQUE");
    }
    wdata();
    return true;
}

// The document's identity as its lines store it. The date is a day number, or 0 when DATE holds no
// date value.
LineOwner MoneyForm::owner() {
    WorkArea& t = wdata();
    const Value day = t.get("DATE");
    return {fieldText(t, "INDENT"), fieldText(t, "TICKET"), fieldText(t, "COMPANY"),
            day.isDate() ? day.day() : 0};
}

// True only when DETAIL is not at eof and its current line carries the shown document's INDENT.
bool MoneyForm::lineInDocument() {
    const std::string indent = fieldText(wdata(), "INDENT");
    const WorkArea& d = *ctx_.ws().area("DETAIL");
    return !d.eof() && fieldText(d, "INDENT") == indent;
}

// Copies the current DETAIL line into the line dialog's CD values.
void MoneyForm::loadLine() {
    Registry& r = values();
    const WorkArea& d = *ctx_.ws().area("DETAIL");
    r.set("CDTYPE", d.get("TYPE"));
    r.set("CDTICKET", d.get("TICKET"));
    r.set("CDDATE", d.get("DATE"));
    r.set("CDTIME", d.get("TIME"));
    r.set("CDAMOUNT", d.get("AMOUNT"));
}

// Defaults for a new line: a three-blank type and a six-blank ticket, today's day and the clock's
// time of day. For example, 4,567,800 centiseconds gives 45,678 s, shown as 12:41:18.
void MoneyForm::blankLine() {
    Registry& r = values();
    const WallTime now = ctx_.clock.wallTime();
    const int secs = now.centiseconds / 100;
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    r.set("CDTYPE", Value::text("   "));
    r.set("CDTICKET", Value::text("      "));
    r.set("CDDATE", Value::date(now.day));
    r.set("CDTIME", Value::text(hms));
    setNumber(r, "CDAMOUNT", 0);
}

// Line dialog field checks. Leaving the type runs mndtfill. An amount over the limit shows the
// kTooMuch message and holds the field.
bool MoneyForm::leaveLine(std::string_view value) {
    const std::string v = Registry::key(value);
    if (v == "CDTYPE") return mndtfill();
    if (v == "CDAMOUNT" && overLimit(number(values(), "CDAMOUNT"))) {
        ctx_.prompt.info(kTooMuch, kLineTitle);
        return false;
    }
    return true;
}

// Upper-cases the type with cp874 and trims blanks from both ends, so " rec " becomes "REC" and is
// stored back.
bool MoneyForm::mndtfill() {
    Registry& r = values();
    const std::string type = trimRight(std::string(trimBlanks(cp874::upper(text(r, "CDTYPE")))));
    // A blank type opens the open-ticket selection for the document's company. The sum that finish
    // returns is added to runningTotal_. The result is false in every blank case, so the dialog
    // stays on the type field.
    if (type.empty()) {
        TicketSelection sel(ctx_, kind_, fieldText(wdata(), "COMPANY"));
        if (sel.open()) {
            if (dialogs_.selection) dialogs_.selection(sel);
            runningTotal_ += sel.finish(owner()).sum;
        }
        // DETAIL is made current and the list redrawn so the screen shows DETAIL as the selection
        // left it.
        ctx_.ws().select("DETAIL");
        ctx_.view.refresh("ODETAIL");
        wdata();
        return false;
    }
    if (!knownType(type)) {
        ctx_.prompt.info(kBadType, kLineTitle);
        return false;
    }
    r.set("CDTYPE", Value::text(type));
    return true;
}

// What a line dialog saved must hold; a bad type or amount is refused with its message.
bool MoneyForm::lineValid() {
    const Registry& r = values();
    const std::string type = trimRight(cp874::upper(text(r, "CDTYPE")));
    // A blank type or ticket, a missing or zero date and a non-positive amount fail without a
    // message. Only an unknown type and an over-limit amount show one.
    if (type.empty() || trimRight(text(r, "CDTICKET")).empty()) return false;
    const Value* day = r.find("CDDATE");
    if (!day || !day->isDate() || day->day() == 0) return false;
    const double amount = number(r, "CDAMOUNT");
    // sameAmount also refuses a positive amount that it counts as equal to zero.
    if (amount <= 0 || sameAmount(amount, 0)) return false;
    if (!knownType(type)) {
        ctx_.prompt.info(kBadType, kLineTitle);
        return false;
    }
    if (overLimit(amount)) {
        ctx_.prompt.info(kTooMuch, kLineTitle);
        return false;
    }
    return true;
}

// Rewrites the current DETAIL record in place while it is locked. The document date and number
// come from owner(), the type is upper-cased, and the amount is stored with two decimals.
// CDTICKET, CDDATE and CDTIME must exist in the registry, because they are dereferenced without a
// check.
void MoneyForm::writeLine() {
    const Registry& r = values();
    const LineOwner doc = owner();
    ctx_.ws().select("DETAIL");
    WorkArea& d = *ctx_.ws().current();
    ctx_.access.rec_lock(0);
    d.replace("DOC_DATE", Value::date(doc.date));
    d.replace("DOC_NO", Value::text(doc.ticket));
    d.replace("TYPE", Value::text(cp874::upper(text(r, "CDTYPE"))));
    d.replace("TICKET", *r.find("CDTICKET"));
    d.replace("DATE", *r.find("CDDATE"));
    d.replace("TIME", *r.find("CDTIME"));
    d.replace("AMOUNT", Value::number(number(r, "CDAMOUNT"), 2));
    d.commit();
    d.unlock();
}

// Runs the line dialog for a lines kind, only when no header edit is open and the document is
// neither at eof nor marked. runningTotal_ starts from the document's AMOUNT. Adding loops, so
// lines can be entered one after another until a save is refused or abandoned. An edit runs once,
// subtracting the stored amount and adding the new one. For example, a total of 500 with a line
// changed from 200 to 250 becomes 550. The total is rewritten only when it differs from AMOUNT.
void MoneyForm::mndtedit(bool isNew) {
    if (!kind_.lines() || editing()) return;
    WorkArea& t = wdata();
    if (t.eof() || t.deleted()) return;
    const std::string lineCode(kind_.lineCode);
    WorkArea& d = *ctx_.ws().area("DETAIL");
    uint32_t remembered = d.recno();
    runningTotal_ = fieldNumber(t, "AMOUNT");
    for (;;) {
        if (isNew) {
            blankLine();
        } else {
            if (!lineInDocument()) {
                ctx_.prompt.info(kNoLine, kNoLineTitle);
                break;
            }
            if (d.deleted()) {
                ctx_.prompt.info(kLineMarked, kLineTitle);
                break;
            }
            loadLine();
        }
        // With no lineDialog set, the result counts as not saved.
        const bool saved = dialogs_.lineDialog && dialogs_.lineDialog(*this, isNew);
        if (!saved || !lineValid()) {
            d.goTo(remembered);
            break;
        }
        const Registry& r = values();
        // Rounded to cents before it is stored or added; for example, 12.3456 becomes 12.35.
        const double amount = std::round(number(r, "CDAMOUNT") * 100.0) / 100.0;
        if (isNew) {
            const Value* day = r.find("CDDATE");
            appendLine(ctx_, owner(), cp874::upper(text(r, "CDTYPE")), text(r, "CDTICKET"),
                       day->day(), text(r, "CDTIME"), amount);
            runningTotal_ += amount;
            weighing::upstatus(ctx_, lineCode, +1, false);
            // A later refused or abandoned dialog returns DETAIL to this appended line, not to the
            // line selected before adding began.
            remembered = d.recno();
            continue;
        }
        runningTotal_ -= fieldNumber(d, "AMOUNT");
        ctx_.ws().select("DETAIL");
        // The stored line still holds the old values, the dialog's the new ones: the audit
        // compares them here.
        weighing::upstatus(ctx_, lineCode, -1, false);
        writeLine();
        runningTotal_ += amount;
        weighing::upstatus(ctx_, lineCode, +1, false);
        break;
    }
    if (!sameAmount(fieldNumber(wdata(), "AMOUNT"), runningTotal_)) writeTotal(runningTotal_);
    mndisp(true);
}

// Toggles the deletion mark of the current line after a yes/no question whose text follows the
// present mark. upstatus runs after the mark is cleared and before it is set, so in both cases it
// runs while the line is unmarked.
void MoneyForm::mndtdele() {
    if (!kind_.lines() || editing()) return;
    WorkArea& t = wdata();
    if (t.eof() || !lineInDocument()) return;
    WorkArea& d = *ctx_.ws().area("DETAIL");
    const bool marked = d.deleted();
    if (!ctx_.prompt.noYes(marked ? kAskRecall : kAskMark, kConfirmTitle)) return;
    const std::string lineCode(kind_.lineCode);
    ctx_.ws().select("DETAIL");
    if (marked) {
        ctx_.access.rec_lock(0);
        d.setDeleted(false);
        d.commit();
        d.unlock();
        weighing::upstatus(ctx_, lineCode, +1, false);
    } else {
        weighing::upstatus(ctx_, lineCode, -1, true);
        // Selected again so the lock and write act on DETAIL, whichever area upstatus leaves
        // current.
        ctx_.ws().select("DETAIL");
        ctx_.access.rec_lock(0);
        d.setDeleted(true);
        d.commit();
        d.unlock();
    }
    ctx_.view.refresh("ODETAIL");
    mndisp(true);
}

}  // namespace wb::entries
