/*
 * Edits production documents: headers in WDATA (file STOCK1) and their lines in DETAIL (file
 * DETAIL3), with product, warehouse and unit codes picked from code tables. open() declares the
 * screen values, opens the tables and shows the last document. skdisp() then copies the header
 * into values, sets enables from the document's state and the rights level, and scopes DETAIL to
 * the document's lines. skedit() starts an edit or an append, which sksave() writes or cancel()
 * abandons. While editing_ is set, move, remove, print, close and a second skedit return without
 * acting. Every enable is kept in enabled_ as well as sent to the View.
 */
#include "entries/production_form.h"

#include <cmath>

#include "base/cp874.h"
#include "base/date.h"
#include "base/text.h"
#include "entries/production_texts.h"
#include "weighing/doc_values.h"
#include "weighing/pcancel.h"
#include "weighing/pdelete.h"

namespace wb::entries {

using weighing::fieldText;
using weighing::number;
using weighing::setNumber;
using weighing::text;
namespace txt = production;

namespace {

// Navigation, find and exit buttons, enabled whenever no edit is open.
constexpr const char* kMoveButtons[] = {"OBTN_01", "OBTN_02", "OBTN_03",
                                        "OBTN_04", "OBTN_08", "OBTN_12"};
constexpr const char* kLineButtons[] = {"OLINEADD", "OLINEEDIT", "OLINEDEL"};
constexpr const char* kHeaderFields[] = {"TICKET", "DATE", "REMARK1", "REMARK2", "REMARK3"};

// The blank value of a field of an area, padded to its width as the table holds it.
Value blankField(const WorkArea& a, std::string_view field) {
    const int i = a.fieldIndex(field);
    // An unknown field gives empty text. A character field of width 6 gives six blanks, a number
    // field gives 0 with the field's width and decimals, and a date field gives day 0.
    if (i < 0) return Value::text("");
    const dbf::Field& f = a.table().fields()[static_cast<size_t>(i)];
    if (f.type == 'N') return Value::number(0, f.width, f.decimals);
    if (f.type == 'D') return Value::date(0);
    return Value::text(std::string(f.width, ' '));
}

std::string blankTrimmed(std::string_view s) {
    return std::string(trimBlanks(s));
}

}  // namespace

ProductionForm::ProductionForm(weighing::DocContext& ctx, ProductionSettings settings,
                               ProductionDialogs dialogs)
    : ctx_(ctx), settings_(std::move(settings)), dialogs_(std::move(dialogs)) {}

ProductionForm::~ProductionForm() {
    // open() emplaces scope_ over values() and close() resets it; resetting here also covers a
    // form that was never closed.
    scope_.reset();
}

// Selecting WDATA makes it current as a side effect. Locking, appending and writing that follow
// rely on whether wdata() or detail() ran last.
WorkArea& ProductionForm::wdata() {
    ctx_.ws().select("WDATA");
    return *ctx_.ws().current();
}

WorkArea& ProductionForm::detail() {
    ctx_.ws().select("DETAIL");
    return *ctx_.ws().current();
}

// A control that was never set counts as disabled.
bool ProductionForm::enabled(const std::string& control) const {
    auto it = enabled_.find(control);
    return it != enabled_.end() && it->second;
}

void ProductionForm::setEnabled(const std::string& control, bool on) {
    enabled_[control] = on;
    ctx_.view.enable(control, on);
}

// The rights level goes into CTRUSLEVEL before skdisp, because enableButtons reads it. On failure
// every table is closed and the scope ended. On success the last document is shown.
bool ProductionForm::open(int level) {
    scope_.emplace(values());
    declareValues();
    setNumber(values(), "CTRUSLEVEL", level);
    if (!openTables()) {
        ctx_.access.close_all();
        scope_.reset();
        return false;
    }
    wdata().bottom();
    skdisp();
    ctx_.prompt.sound(26);
    return true;
}

bool ProductionForm::close() {
    if (editing_) return false;
    ctx_.access.close_all();
    ctx_.ws().select(1);
    scope_.reset();
    return true;
}

// Each table is opened after selecting area 0. The && chain stops at the first failed open. The
// DETAIL-to-PRODUCT relation on CODE is set only when all eight tables opened, and the comma
// expression makes that step yield true.
bool ProductionForm::openTables() {
    ctx_.access.close_all();
    const std::string codes = text(values(), "CDRV1"), data = text(values(), "CDRV2");
    auto use = [&](const std::string& dir, const char* file, const char* key, const char* alias,
                   const char* shown) {
        ctx_.ws().select(0);
        return ctx_.access.open(dir, file, key, false, shown, file, alias);
    };
    return use(codes, "EMPLOYEE", "code", "EMPLOYEE", "EMPLOYEE") &&
           use(codes, "UNIT", "code", "UNIT", "UNIT") &&
           use(codes, "WHOUSE", "code", "WHOUSE", "WHOUSE") &&
           use(codes, "PRODUCT", "code", "PRODUCT", "PRODUCT") &&
           use(data, "AUDIT", "dtos(date)+time", "AUDIT", "AUDIT") &&
           use(data, "STOCK", "code+whouse", "STOCK", "STOCK") &&
           use(data, "DETAIL3", "Indent+Record", "DETAIL", txt::kLinesName) &&
           use(data, "STOCK1", "dtos(date)+Ticket", "WDATA", txt::kDocsName) &&
           (ctx_.ws().setRelation("DETAIL", "PRODUCT", "CODE"), true);
}

void ProductionForm::declareValues() {
    Registry& r = values();
    for (const char* f : kHeaderFields) r.declare(std::string("C") + f, Value::text(""));
    r.declare("CDATE", Value::date(0));
    r.declare("CSTAT", Value::text(""));
    r.declare("CRECP", Value::text(""));
    r.declare("CSTEP", Value::number(0, 1, 0));
    // A CPOS of -1 means no record is remembered.
    r.declare("CPOS", Value::number(-1, 10, 0));
    r.declare("LAPPEND", Value::logical(false));
    r.declare("CTRUSLEVEL", Value::number(0, 1, 0));
    r.declare("NLINES", Value::number(0, 6, 0));
    for (int i = 0; i < 3; ++i)
        r.declare("CREMNAME" + std::to_string(i + 1), Value::text(settings_.remarkNames[i]));
    for (const char* n : {"cdCode", "cdName", "cdWHouse", "cdUnit"}) r.declare(n, Value::text(""));
    r.declare("cdQty", Value::number(0, 13, 3));
}

// Counts the position by stepping back to bof in the current order, then returns to the start
// record; at eof the position is 0. For example, the third of ten records gives "Rec.:3/10".
std::string ProductionForm::recordPosition() {
    WorkArea& t = wdata();
    const uint32_t count = t.recCount();
    long pos = 0;
    if (!t.eof()) {
        const uint32_t here = t.recno();
        pos = 1;
        while (t.skip(-1) == -1 && !t.bof()) ++pos;
        t.goTo(here);
    }
    return "Rec.:" + std::to_string(pos) + "/" + std::to_string(count);
}

// Refreshes the screen after opening, moving, saving, cancelling or deleting. The header fields
// stay disabled because they are only displayed here.
void ProductionForm::skdisp() {
    Registry& r = values();
    WorkArea& t = wdata();
    const bool atEnd = t.eof();
    for (const char* f : kHeaderFields) {
        r.set(std::string("C") + f, t.get(f));
        ctx_.view.refresh(std::string("O") + f);
    }
    for (const char* f : kHeaderFields) setEnabled(std::string("O") + f, false);
    const bool marked = !atEnd && t.deleted();
    r.set("CSTAT", Value::text(cp874::fromUtf8(marked ? txt::kStatDeleted : txt::kStatNormal)));
    r.set("CRECP", Value::text(recordPosition()));
    ctx_.view.refresh("OSTAT");
    ctx_.view.refresh("ORECP");
    enableButtons(atEnd, marked, t.recCount() > 0);
    syncLines();
    // syncLines leaves DETAIL current, so WDATA is selected again.
    wdata();
}

// Sets the base enables from the state, then removes controls by rights level. Below 2 removes
// print; below 3 removes adding; below 4 removes editing; below 5 removes deleting. For example,
// level 3 keeps print and add but loses edit and delete. OBTN_07 stays enabled on a marked
// document.
void ProductionForm::enableButtons(bool atEnd, bool marked, bool any) {
    const bool live = any && !atEnd && !marked;
    setEnabled("OBTN_05", true);
    setEnabled("OBTN_07", any && !atEnd);
    setEnabled("OBTN_06", live);
    setEnabled("OBTN_11", live);
    for (const char* b : kLineButtons) setEnabled(b, live);
    setEnabled("OLIST", !atEnd);
    for (const char* b : kMoveButtons) setEnabled(b, true);
    setEnabled("OBTN_09", false);
    setEnabled("OBTN_10", false);

    const int level = static_cast<int>(number(values(), "CTRUSLEVEL"));
    auto off = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) setEnabled(n, false);
    };
    if (level < 2) off({"OBTN_11"});
    if (level < 3) off({"OBTN_05", "OLINEADD"});
    if (level < 4) off({"OBTN_06", "OLINEEDIT"});
    if (level < 5) off({"OBTN_07", "OLINEDEL"});
}

// Counts the document's live lines, brings every line's copy of the document's number and
// date up to date, and scopes DETAIL to the document's lines, on its first one.
void ProductionForm::syncLines() {
    WorkArea& t = wdata();
    const std::string indent = fieldText(t, "INDENT");
    const std::string ticket = fieldText(t, "TICKET");
    const Value day = t.get("DATE");
    const int32_t date = day.isDate() ? day.day() : 0;
    long live = 0;
    WorkArea& d = detail();
    d.clearScope();
    if (!t.eof()) {
        // Lines are found by seeking the INDENT key and walking while it matches. Marked lines are
        // updated too, but they are not counted.
        for (d.seek(Value::text(indent)); !d.eof() && fieldText(d, "INDENT") == indent; d.skip()) {
            if (!d.deleted()) ++live;
            const Value lineDay = d.get("DOC_DATE");
            // Only lines whose copy differs are locked and rewritten.
            if (fieldText(d, "DOC_NO") == ticket && lineDay.isDate() && lineDay.day() == date)
                continue;
            ctx_.access.rec_lock(0);
            d.replace("DOC_NO", Value::text(ticket));
            d.replace("DOC_DATE", Value::date(date));
            d.commit();
            d.unlock();
        }
    }
    // The scope is set even at eof, using the empty INDENT read there.
    d.setScope(indent);
    d.top();
    setNumber(values(), "NLINES", static_cast<double>(live));
    ctx_.view.refresh("ONLINES");
    ctx_.view.refresh("OLIST");
}

// Starts editing the shown header, or an append when append is true. CSTEP is 1 for an append and
// 3 for an edit, and CPOS keeps the record number from the start. An append moves WDATA past the
// last record, fills blank header values, and takes CTICKET from consec with "R". sksave later
// takes the number with "W". The ticket field is editable only when editing.
void ProductionForm::skedit(bool append) {
    if (editing_) return;
    Registry& r = values();
    WorkArea& t = wdata();
    if (!append && t.eof()) return;
    if (!append && t.deleted()) {
        ctx_.prompt.info(txt::kMarked, "");
        return;
    }
    setNumber(r, "CPOS", t.recno());
    r.set("LAPPEND", Value::logical(append));
    setNumber(r, "CSTEP", append ? 1 : 3);
    editing_ = true;
    if (append) {
        t.goTo(t.recCount() + 1);
        for (const char* f : kHeaderFields) r.set(std::string("C") + f, blankField(t, f));
        r.set("CTICKET", Value::text(ctx_.access.consec(kCode, "R")));
        r.set("CDATE", Value::date(date::today()));
        detail().setScope(fieldText(wdata(), "INDENT"));
        detail().top();
        ctx_.view.refresh("OLIST");
    }
    for (const char* f : kHeaderFields) ctx_.view.refresh(std::string("O") + f);
    setEnabled("OTICKET", !append);
    for (const char* c : {"ODATE", "OREMARK1", "OREMARK2", "OREMARK3", "OBTN_09", "OBTN_10"})
        setEnabled(c, true);
    for (const char* c : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_05", "OBTN_06",
                          "OBTN_07", "OBTN_08", "OBTN_11", "OBTN_12", "OLIST"})
        setEnabled(c, false);
    for (const char* b : kLineButtons) setEnabled(b, false);
    ctx_.view.focus(append ? "OREMARK1" : "OTICKET");
    wdata();
}

bool ProductionForm::pick(std::string_view value, int tableNo, std::string_view table) {
    Registry& r = values();
    std::string code = text(r, value);
    codes::CodePicker picker{ctx_.access, ctx_.prompt, ctx_.view, dialogs_.codeBrowser};
    // The picker's control name is a lowercase o plus the rest of the value name, so cdCode
    // becomes odCode.
    std::string control = "o" + std::string(value.substr(1));
    if (!picker.pick(tableNo, code, control, "DETAIL")) return false;
    r.set(value, Value::text(code));
    if (!table.empty()) {
        const WorkArea* a = ctx_.ws().area(table);
        r.set("cdName", Value::text(a && !a->eof() ? fieldText(*a, "NAME") : ""));
        ctx_.view.refresh("odName");
    }
    return true;
}

// CREMARK1 must not be blank. The three code fields open the picker with table numbers 3, 5 and 6.
// Only the product sets cdName from its table's NAME.
bool ProductionForm::leave(std::string_view value) {
    const std::string v = Registry::key(value);
    if (v == "CREMARK1") return !blankTrimmed(text(values(), "CREMARK1")).empty();
    if (v == "CDCODE") return pick("cdCode", 3, "PRODUCT");
    if (v == "CDWHOUSE") return pick("cdWHouse", 5, "");
    if (v == "CDUNIT") return pick("cdUnit", 6, "");
    return true;
}

// Needs a non-blank CREMARK1. An append takes its final number from consec with "W", adds a record
// and gives it a new link key as INDENT. An edit locks the current record, and returns false at
// eof with editing_ still set. A date value that is not a date is stored as day 0, and STAFF is
// taken from CUSER.
bool ProductionForm::sksave() {
    if (!editing_) return false;
    Registry& r = values();
    ctx_.view.focus("OBTN_09");
    if (blankTrimmed(text(r, "CREMARK1")).empty()) {
        ctx_.prompt.info(txt::kIncomplete, txt::kSaveTitle);
        return false;
    }
    const bool append = r.get("LAPPEND").isLogical() && r.get("LAPPEND").truth();
    if (append) {
        r.set("CTICKET", Value::text(ctx_.access.consec(kCode, "W")));
        const std::string key = newLinkKey();
        WorkArea& t = wdata();
        ctx_.access.add_rec(0);
        t.replace("TICKET", r.get("CTICKET"));
        t.replace("INDENT", Value::text(key));
    } else {
        WorkArea& t = wdata();
        if (t.eof()) return false;
        ctx_.access.rec_lock(0);
    }
    WorkArea& t = wdata();
    t.replace("TICKET", r.get("CTICKET"));
    for (const char* f : {"REMARK1", "REMARK2", "REMARK3"})
        t.replace(f, r.get(std::string("C") + f));
    const Value day = r.get("CDATE");
    t.replace("DATE", day.isDate() ? day : Value::date(0));
    t.replace("STAFF", Value::text(text(r, "CUSER")));
    t.commit();
    t.unlock();
    editing_ = false;
    setNumber(r, "CSTEP", 0);
    setNumber(r, "CPOS", t.recno());
    skdisp();
    return true;
}

// After pcancel, skdisp re-reads the header, so typed values are discarded.
void ProductionForm::cancel() {
    if (!editing_) return;
    weighing::pcancel(ctx_);
    editing_ = false;
    skdisp();
}

void ProductionForm::move(int mode) {
    if (editing_) return;
    // The mode and the find dialog go to procmove, and the new position is shown.
    weighing::procmove(ctx_, mode, dialogs_.find);
    skdisp();
}

void ProductionForm::remove() {
    if (editing_ || wdata().eof()) return;
    weighing::pdelete(ctx_, kCode);
    skdisp();
}

void ProductionForm::print() {
    WorkArea& t = wdata();
    // Only a live document, one that is not at eof and not marked, can be printed.
    if (editing_ || t.eof() || t.deleted()) return;
    if (dialogs_.print) dialogs_.print(txt::kForm);
    wdata();
}

}  // namespace wb::entries
