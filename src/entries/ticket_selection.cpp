/*
 * Keeps a party's open tickets as rows of the DATASEL work table and turns the checked ones into
 * DETAIL lines. open() builds and fills the table from DATA1 and DATA2 through fillFrom. rows,
 * goRow, current and mnfillchk read or mark rows in place. finish() passes each checked row to
 * storeRow, which settles the ticket, and then to appendLine, which writes the line. All methods
 * share the workspace's selected alias, so each one selects the area it needs first.
 */
#include "entries/ticket_selection.h"

#include <cstdio>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "storage/catalogue.h"
#include "storage/fsname.h"
#include "weighing/doc_values.h"

namespace wb::entries {
namespace {

using weighing::fieldNumber;
using weighing::fieldText;
using weighing::sameAmount;

// Any value that is not a date gives day 0 instead of an error.
int32_t dayOf(const WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    return v.isDate() ? v.day() : 0;
}

// checked holds only when Check is exactly "/"; Type is trimmed on the right, unlike Ticket and
// Time.
SelectionRow rowOf(const WorkArea& a) {
    SelectionRow r;
    r.type = weighing::trimRight(fieldText(a, "Type"));
    r.checked = fieldText(a, "Check") == "/";
    r.ticket = fieldText(a, "Ticket");
    r.date = dayOf(a, "Date");
    r.time = fieldText(a, "Time");
    r.total = fieldNumber(a, "Total");
    r.drcr = fieldNumber(a, "DrCr");
    r.amount = fieldNumber(a, "Amount");
    return r;
}

}  // namespace

// The scope and record are put back after indent(), so the caller's view of DETAIL is unchanged.
// This path ends with WDATA selected; without DETAIL nothing is selected.
std::string newLinkKey(weighing::DocContext& ctx) {
    WorkArea* detail = ctx.ws().area("DETAIL");
    if (!detail) return ctx.access.indent();
    const std::optional<std::string> scope = detail->scope();
    const uint32_t here = detail->recno();
    detail->clearScope();
    std::string key = ctx.access.indent();
    if (scope) detail->setScope(*scope);
    detail->goTo(here);
    ctx.ws().select("WDATA");
    return key;
}

// The key is taken before DETAIL is selected, because newLinkKey ends on WDATA.
void appendLine(weighing::DocContext& ctx, const LineOwner& doc, const std::string& type,
                const std::string& ticket, int32_t day, const std::string& time, double amount) {
    const std::string record = newLinkKey(ctx);
    ctx.ws().select("DETAIL");
    ctx.access.add_rec(0);
    WorkArea& d = *ctx.ws().current();
    d.replace("INDENT", Value::text(doc.indent));
    d.replace("RECORD", Value::text(record));
    d.replace("DOC_NO", Value::text(doc.ticket));
    d.replace("DOC_DATE", Value::date(doc.date));
    d.replace("COMPANY", Value::text(doc.company));
    d.replace("TYPE", Value::text(type));
    d.replace("TICKET", Value::text(ticket));
    d.replace("DATE", Value::date(day));
    d.replace("TIME", Value::text(time));
    d.replace("AMOUNT", Value::number(amount, 2));
    // The new record is written and its lock released before WDATA is selected again.
    d.commit();
    d.unlock();
    ctx.ws().select("WDATA");
}

TicketSelection::TicketSelection(weighing::DocContext& ctx, const MoneyKind& kind,
                                 std::string party)
    : ctx_(ctx), kind_(kind), party_(std::move(party)) {}

// Every list access goes through here, because fillFrom, storeRow and appendLine leave other
// aliases selected.
WorkArea& TicketSelection::sel() {
    ctx_.ws().select("DATASEL");
    return *ctx_.ws().current();
}

// The table is recreated on every open. A creation Error is shown as kNotReady; an open failure
// returns false with no message of its own here.
bool TicketSelection::open() {
    const catalogue::TableDef& def = *catalogue::findTable("DATASEL");
    const std::string user = weighing::text(ctx_.values(), "CUSER");
    const std::string file = catalogue::workFileName(def, user);
    const std::string dir = fsname::portable(trimBlanks(weighing::text(ctx_.values(), "CDRV4")));
    try {
        dbf::DbfTable::create(fsname::forCreate(fsname::join(dir, file + ".DBF")),
                              catalogue::dbfFields(def));
    } catch (const Error&) {
        ctx_.prompt.info(kNotReady, kTitle);
        ctx_.ws().select("WDATA");
        return false;
    }
    if (!ctx_.access.open(dir, file, std::string(def.indexes[0].key), true, file, file,
                          "DATASEL")) {
        ctx_.ws().select("WDATA");
        return false;
    }
    // Set only after the table is open, so finish() after a failed open touches nothing. DATA1's
    // rows come before DATA2's.
    open_ = true;
    fillFrom("DATA1", kind_.data1Type);
    fillFrom("DATA2", kind_.data2Type);
    WorkArea& s = sel();
    s.commit();
    s.top();
    return true;
}

// The party is padded or cut to COMPANY's width and followed by one blank, the empty ACCOUNT of
// order 3. For example, width 10 and party "ACME" give "ACME" plus six blanks plus one blank.
void TicketSelection::fillFrom(const char* alias, std::string_view type) {
    ctx_.ws().select(alias);
    WorkArea& t = *ctx_.ws().current();
    t.setOrder(3);
    std::string party = party_;
    party.resize(static_cast<size_t>(t.table().fields()[t.fieldIndex("COMPANY")].width), ' ');
    std::vector<SelectionRow> found;
    for (bool more = t.seek(Value::text(party + " ")); more && !t.eof(); t.skip(1)) {
        // The scan ends at the first record of another party or with a non-blank ACCOUNT; deleted
        // records are skipped without ending it.
        if (fieldText(t, "COMPANY") != party || fieldText(t, "ACCOUNT") != " ") break;
        if (t.deleted()) continue;
        SelectionRow r;
        r.type = std::string(type);
        r.ticket = fieldText(t, "TICKET");
        r.date = dayOf(t, "DAYIN");
        r.time = fieldText(t, "TMIN");
        r.total = fieldNumber(t, "AMOUNT");
        r.drcr = fieldNumber(t, "DRCR");
        // DRCR 1000 with CLEAR 250 lists 750.
        r.amount = r.drcr - fieldNumber(t, "CLEAR");
        found.push_back(std::move(r));
    }
    // Rows are collected first and appended here, so the scan of the alias and the writes to
    // DATASEL never interleave.
    WorkArea& s = sel();
    for (const SelectionRow& r : found) {
        s.append();
        s.replace("Type", Value::text(r.type));
        s.replace("Check", Value::text(" "));
        s.replace("Ticket", Value::text(r.ticket));
        s.replace("Date", Value::date(r.date));
        s.replace("Time", Value::text(r.time));
        s.replace("Total", Value::number(r.total, 2));
        s.replace("DrCr", Value::number(r.drcr, 2));
        s.replace("Amount", Value::number(r.amount, 2));
    }
    s.flush();
}

std::vector<SelectionRow> TicketSelection::rows() {
    std::vector<SelectionRow> out;
    WorkArea& s = sel();
    const uint32_t here = s.recno();
    // The walk ends on the record it started from, so the list keeps its position.
    for (s.top(); !s.eof(); s.skip(1)) out.push_back(rowOf(s));
    s.goTo(here);
    return out;
}

size_t TicketSelection::rowCount() {
    return sel().recCount();
}

void TicketSelection::goRow(size_t i) {
    WorkArea& s = sel();
    s.top();
    // goRow(0) stays on the first row; goRow(2) skips two rows from the top.
    if (i > 0) s.skip(static_cast<long>(i));
}

SelectionRow TicketSelection::current() {
    return rowOf(sel());
}

// An empty list or an unknown action changes nothing. Each row is locked only around its own
// replace.
void TicketSelection::mnfillchk(int action) {
    WorkArea& s = sel();
    if (s.recCount() == 0) return;
    const uint32_t here = s.recno();
    auto mark = [&](auto checked) {
        s.lock();
        s.replace("Check", Value::text(checked(fieldText(s, "Check") == "/") ? "/" : " "));
        s.unlock();
    };
    switch (action) {
        case 1:
        case 2:
        case 3:
            if (s.eof()) return;
            // The lambda maps the old state to the new one. For example, action 1 on a checked row
            // gives unchecked.
            mark([action](bool on) { return action == 1 ? !on : action == 2; });
            break;
        case 4:
        case 5:
        case 6:
            for (s.top(); !s.eof(); s.skip(1))
                mark([action](bool on) { return action == 6 ? !on : action == 4; });
            break;
        default:
            return;
    }
    s.goTo(here);
}

// Clears what the ticket still owes under its lock; false when nothing is owed any more.
bool TicketSelection::storeRow(const SelectionRow& row, double& amount) {
    // A row of any type other than data1Type is looked up in DATA2.
    const char* alias = row.type == kind_.data1Type ? "DATA1" : "DATA2";
    ctx_.ws().select(alias);
    WorkArea& t = *ctx_.ws().current();
    amount = row.amount;
    // A missing ticket returns true, so its line is still stored with the listed amount set just
    // above.
    if (!t.seek(Value::text(date::dtos(row.date) + row.time + row.ticket))) {
        ctx_.prompt.info(kNoTicket, kNoTicketTitle);
        return true;
    }
    ctx_.access.rec_lock(0);
    // The lock re-reads the ticket: what another station settled since the list was made
    // counts.
    const double open = fieldNumber(t, "DRCR") - fieldNumber(t, "CLEAR");
    // ACCOUNT "1" is the mark this method sets; a deleted ticket or nothing owed also skips the
    // row.
    if (t.deleted() || fieldText(t, "ACCOUNT") == "1" || open <= 0 || sameAmount(open, 0)) {
        t.unlock();
        // The ticket is converted from code page 874 to UTF-8 for the message.
        char text[256];
        std::snprintf(text, sizeof text, kSettledMeanwhile,
                      cp874::toUtf8(trimBlanks(row.ticket)).c_str());
        ctx_.prompt.info(text, kNoTicketTitle);
        return false;
    }
    t.replace("CLEAR", Value::number(fieldNumber(t, "DRCR"), 2));
    t.replace("ACCOUNT", Value::text("1"));
    t.commit();
    t.unlock();
    amount = open;
    return true;
}

// Without open(), nothing is stored or closed.
StoredLines TicketSelection::finish(const LineOwner& doc) {
    StoredLines stored;
    if (!open_) return stored;
    Workspace& ws = ctx_.ws();
    if (accepted_) {
        // Order 2 matches the date, time and ticket key storeRow seeks. Order 3 is restored
        // afterwards whether or not the list was accepted.
        ws.area("DATA1")->setOrder(2);
        ws.area("DATA2")->setOrder(2);
        std::vector<SelectionRow> chosen;
        for (const SelectionRow& r : rows())
            if (r.checked) chosen.push_back(r);
        for (const SelectionRow& r : chosen) {
            double amount = 0;
            if (!storeRow(r, amount)) continue;
            appendLine(ctx_, doc, r.type, r.ticket, r.date, r.time, amount);
            ++stored.count;
            // The sum adds what was cleared, not what was listed. For example, a row listed at 750
            // whose ticket now has DRCR 1000 and CLEAR 450 adds 550.
            stored.sum += amount;
        }
    }
    ws.area("DATA1")->setOrder(3);
    ws.area("DATA2")->setOrder(3);
    ws.close("DATASEL");
    open_ = false;
    ws.select("WDATA");
    return stored;
}

}  // namespace wb::entries
