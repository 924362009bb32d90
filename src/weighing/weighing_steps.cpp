// GETTRUCK, GETTABLE and TREDIT of the weighing form: finding the truck and starting a step.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/cp874.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_values.h"

namespace wb::weighing {

// Returns the step for tredit(): 3 when not weighing, 0 when the entry is cancelled or blank, 1
// when no waiting ticket matches and 2 when one does. For example "ab 1234 " is upper-cased and
// trimmed to "AB 1234", padded to 20 and sought under order 1 as "1" followed by those 20
// characters, so only a ticket whose status is "1" can match.
int WeighingForm::gettruck(bool weigh) {
    if (!weigh) return 3;
    Registry& r = values();
    // Cleared first, so a cancelled or blank entry leaves CTRK blank.
    r.set("CTRK", Value::text(std::string(20, ' ')));
    std::optional<std::string> typed;
    if (dialogs_.truckEntry) typed = dialogs_.truckEntry();
    int result = 0;
    const std::string reg = typed ? trimRight(cp874::upper(*typed)) : "";
    if (typed && !reg.empty()) {
        std::string padded = reg;
        // Pads to at least 20 characters but never cuts a longer registration.
        padded.resize(std::max<size_t>(20, reg.size()), ' ');
        r.set("CTRK", Value::text(padded));
        WorkArea& t = wdata();
        t.setOrder(1);
        if (t.seek(Value::text("1" + padded))) {
            result = 2;
            // On a match CTRK takes the registration as the ticket stores it.
            r.set("CTRK", Value::text(fieldText(t, "TRUCK")));
        } else {
            result = 1;
        }
        // Goes back to order 2 on the same record, so the found ticket, or wherever the failed
        // seek left the pointer, stays current under the order the form browses by.
        const uint32_t here = t.recno();
        t.setOrder(2);
        t.goTo(here);
        // The registration as the ticket field holds it.
        std::string truck = text(r, "CTRK");
        // Fitted to the width CTRUCK already has: a 20-character CTRK going into a 15-wide CTRUCK
        // keeps its first 15 characters.
        truck.resize(text(r, "CTRUCK").size(), ' ');
        r.set("CTRUCK", Value::text(truck));
    }
    ctx_.view.refresh("OTRUCK");
    return result;
}

// Lists the waiting tickets for the truck picker and puts the picked registration in CTRK. The
// record pointer and order 2 are restored in every case.
void WeighingForm::gettable() {
    WorkArea& t = wdata();
    const uint32_t here = t.recno();
    t.setOrder(1);
    std::vector<PendingTruck> rows;
    // Stops at the first record whose status is not "1". A failed seek gives no rows and the
    // notice below.
    for (bool more = t.seek(Value::text("1")); more && fieldText(t, "STAT") == "1"; t.skip(1)) {
        const Value day = t.get("DAYIN");
        rows.push_back({fieldText(t, "TICKET"), fieldText(t, "TRUCK"), fieldText(t, "TMIN"),
                        day.isDate() ? day.day() : 0, fieldNumber(t, "WIN")});
    }
    if (rows.empty()) {
        ctx_.prompt.info(kNoWaiting, kTruckTitle);
    } else if (dialogs_.waitingTrucks) {
        // A cancelled pick or an index past the last row changes nothing.
        if (auto chosen = dialogs_.waitingTrucks(rows); chosen && *chosen < rows.size()) {
            values().set("CTRK", Value::text(rows[*chosen].truck));
            ctx_.view.refresh("OTRK");
        }
    }
    t.setOrder(2);
    t.goTo(here);
}

// Starts a step on the current ticket. When not weighing, a deleted ticket and one with both DRCR
// and CLEAR above zero are refused before any value changes.
void WeighingForm::tredit(bool weigh) {
    Registry& r = values();
    WorkArea& t = wdata();
    if (!weigh && !t.eof() && t.deleted()) {
        ctx_.prompt.info(kMarked, "");
        return;
    }
    if (!weigh && fieldNumber(t, "DRCR") > 0 && fieldNumber(t, "CLEAR") > 0) {
        ctx_.prompt.info(kSettled, kSettledTitle);
        return;
    }
    // Saved before gettruck(), whose seek moves the pointer, so a cancelled entry can come back to
    // this record.
    setNumber(r, "CPOS", t.recno());
    const int s = gettruck(weigh);
    setNumber(r, "CSTEP", s);
    if (s == 0) {
        wdata().goTo(static_cast<uint32_t>(number(r, "CPOS")));
        return;
    }
    // A new ticket (step 1) moves past the last record; a found one (step 2) becomes the position
    // to return to.
    if (s == 1)
        wdata().goTo(wdata().recCount() + 1);
    else
        setNumber(r, "CPOS", wdata().recno());
    shownStat_ = wdata().eof() ? "" : fieldText(wdata(), "STAT");
    // Read before trdisp() and written back after it in steps 1 and 2, so those steps show the
    // registration that gettruck() produced.
    const std::string truck = text(r, "CTRUCK");
    trdisp();

    View& v = ctx_.view;
    const WallTime now = ctx_.clock.wallTime();
    // Centiseconds become hh:mm:ss: 4523456 gives 45234 seconds, shown as 12:33:54.
    const int secs = now.centiseconds / 100;
    char hms[16];
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
    const bool finished = shownStat_ == "2";
    if (s == 1) {
        r.set("CTICKET", Value::text(ctx_.access.consec(std::string(kind_.code), "R")));
        r.set("CTRUCK", Value::text(truck));
        r.set("CDAYIN", Value::date(now.day));
        r.set("CTMIN", Value::text(hms));
        if (kind_.goods) setNumber(r, "CRATE", 1);
        for (const char* c : {"OTICKET", "OTRUCK", "ODAYIN", "OTMIN"}) v.refresh(c);
        v.enable("OBTN_13", true);
    } else if (s == 2) {
        r.set("CTRUCK", Value::text(truck));
        r.set("CDAYOUT", Value::date(now.day));
        r.set("CTMOUT", Value::text(hms));
        for (const char* c : {"OTRUCK", "ODAYOUT", "OTMOUT"}) v.refresh(c);
        const Value* ok = r.find("LVERIFY");
        // The weigh-out button needs LVERIFY to exist and be a true logical; a missing or
        // non-logical value leaves it off.
        v.enable("OBTN_14", ok && ok->isLogical() && ok->truth());
    } else {
        // Step 3 opens the header fields only when CCLOCK is 'C', and the weights only when
        // CTRUSLEVEL is above 5 and CTRACK reads as 6083.
        const bool clock = setting(r, "CCLOCK", 'C');
        const bool track =
            number(r, "CTRUSLEVEL") > 5 && std::strtod(text(r, "CTRACK").c_str(), nullptr) == 6083;
        for (const char* c : {"OTRUCK", "OTICKET", "ODAYIN", "OTMIN"}) v.enable(c, clock);
        v.enable("OWIN", track);
        if (finished) {
            v.enable("ODAYOUT", clock);
            v.enable("OTMOUT", clock);
            v.enable("OWOUT", track);
        }
    }
    wdata();
    for (const std::string& c : entryControls(kind_)) v.enable(c, true);
    // Money controls and pay buttons open at weigh-out or on a ticket whose status is "2".
    if (s == 2 || finished) {
        for (const std::string& c : moneyControls(kind_)) v.enable(c, true);
        for (const std::string& c : payButtonControls(kind_)) v.enable(c, true);
    }
    if (s == 3) v.enable("OBTN_09", true);
    // These ten buttons stay off for the whole step. OBTN_13 stays on only in step 1, OBTN_14 only
    // in step 2 and only if it was enabled above, and OBTN_10 comes on in every step.
    for (const char* b : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_05", "OBTN_06",
                          "OBTN_07", "OBTN_08", "OBTN_11", "OBTN_12"})
        v.enable(b, false);
    if (s != 1) v.enable("OBTN_13", false);
    if (s != 2) v.enable("OBTN_14", false);
    v.enable("OBTN_10", true);
    // Focus goes to the ticket number when editing and to the party code otherwise.
    v.focus(s == 3 ? "OTICKET" : controlOf(kind_.partyValue));
}

}  // namespace wb::weighing
