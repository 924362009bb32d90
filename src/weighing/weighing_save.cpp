// TRSAVE for kinds 1 to 5: the save of the ticket of the current step.
#include <vector>

#include "base/cp874.h"
#include "storage/seal.h"
#include "weighing/doc_values.h"
#include "weighing/posting.h"
#include "weighing/ticket_calc.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {
namespace {

bool blank(const Registry& r, std::string_view name) {
    return trimRight(text(r, name)).empty();
}

}  // namespace

bool WeighingForm::refused() {
    const Registry& r = values();
    std::vector<std::string_view> required = {"CTRUCK", kind_.partyValue};
    if (kind_.goods) required.insert(required.end(), {"CPRODUCT", "CWHOUSE", "CUNIT"});
    for (std::string_view n : required) {
        if (blank(r, n)) {
            ctx_.prompt.info(kIncomplete, kDataTitle);
            return true;
        }
    }
    if (number(r, "CWIN") < 0 || number(r, "CWOUT") < 0) {
        ctx_.prompt.info(kNegative, kDataTitle);
        return true;
    }
    const double parts = std::abs(number(r, "CCASH")) + std::abs(number(r, "CDRCR")) +
                         std::abs(number(r, "CCHEQUE"));
    if (!sameAmount(parts, number(r, "CAMOUNT"))) {
        ctx_.prompt.info(kBadSplit, kDataTitle);
        return true;
    }
    return false;
}

void WeighingForm::orderWarning() {
    const Registry& r = values();
    if (!kind_.orderWarning || !setting(r, "CORCTRL", '1') || blank(r, "CREMARK4")) return;
    WorkArea& t = wdata();
    if (t.eof()) return;  // a new ticket has no stored order number yet
    WorkArea* order = ctx_.ws().area("ORDER");
    const std::string key =
        fieldText(t, "COMPANY") + fieldText(t, "PRODUCT") + fieldText(t, "REMARK4").substr(0, 10);
    if (!order || !order->seek(Value::text(key))) {
        wdata();
        return;
    }
    double weightLeft = fieldNumber(*order, "ORWEIGHT") - fieldNumber(*order, "WEIGHT");
    double amountLeft = fieldNumber(*order, "ORAMOUNT") - fieldNumber(*order, "AMOUNT");
    if (step() == 3) {
        weightLeft += fieldNumber(t, "QTY");
        amountLeft += fieldNumber(t, "AMOUNT");
    }
    weightLeft -= number(r, "CQTY");
    amountLeft -= number(r, "CAMOUNT");
    if (weightLeft <= 0 || amountLeft <= 0) ctx_.prompt.alert(kOverOrder, kOrderTitle);
    wdata();
}

// Locks the shown ticket (waiting without limit) and reads its status as it is now: another
// station may have weighed it out or saved it since this one showed it. Keeps the lock when
// the status is the one the step began with.
bool WeighingForm::stillAsShown() {
    wdata();
    ctx_.access.rec_lock(0);
    if (fieldText(wdata(), "STAT") == shownStat_) return true;
    ctx_.access.unlock_all();
    ctx_.prompt.info(kChangedElsewhere, kDataTitle);
    return false;
}

// The seal goes into the same write as the facts it covers: a station that stops between
// two writes would leave a ticket that shows as changed outside the program, and another
// station reading it in between would raise that alarm for nothing.
void WeighingForm::writeTicket(const std::string& stat, bool seal) {
    Registry& r = values();
    WorkArea& t = wdata();
    ctx_.access.rec_lock(0);
    t.replace("STAT", Value::text(stat));
    for (const BoundValue& b : boundValues(kind_)) t.replace(b.field, *r.find(b.value));
    t.replace("STAFF", Value::text(text(r, "CUSER")));
    if (seal) {
        Seal(ctx_.ws(), Random::program(), ctx_.clock).verify(true, true);
        t.replace("DATA1", *r.find("NCHKSUM"));
        t.replace("DATA2", *r.find("NRANDNO"));
        t.replace("DATA3", *r.find("NCHKKEY"));
    }
    ctx_.access.commit_all();
    ctx_.access.unlock_all();
}

bool WeighingForm::trsave() {
    Registry& r = values();
    const int s = step();
    if (s < 1 || s > 3) return false;
    ctx_.view.focus("OBTN_09");
    if (refused()) return false;
    orderWarning();

    std::string stat;
    if (s == 1) {
        r.set("CTICKET", Value::text(ctx_.access.consec(std::string(kind_.code), "W")));
        wdata();
        ctx_.access.add_rec(0);
        wdata().replace("TICKET", *r.find("CTICKET"));
        ctx_.access.commit_all();
        ctx_.access.unlock_all();
        stat = "1";
    } else {
        if (!stillAsShown()) return false;
        stat = s == 2 ? "2" : shownStat_;
        if (s == 3 && shownStat_ == "2") upstatus(ctx_, kind_.code, -1, false);
    }
    weighcalc(ctx_, settings_.formulas, kind_.kind, true);
    if (s != 1 && !stillAsShown()) return false;
    writeTicket(stat, s != 3);
    if (stat == "2") upstatus(ctx_, kind_.code, +1, false);
    setNumber(r, "CPOS", wdata().recno());
    // Standing on the ticket again makes the code tables follow its new codes.
    wdata().goTo(wdata().recno());
    trdisp();
    if (s == 2 && ctx_.prompt.yesNo(kPrintAsk, kPrintTitle) && dialogs_.print)
        dialogs_.print("Ticket" + std::to_string(kind_.kind) +
                       trimRight(fieldText(wdata(), "STAT")));
    setNumber(r, "CSTEP", 0);
    shownStat_.clear();
    return true;
}

}  // namespace wb::weighing
