// MNPROC, MNDISP, MNEDIT, MNSAVE and the tool bar of the money document screens.
#include "entries/money_form.h"

#include <cmath>
#include <cstdio>

#include "base/cp874.h"
#include "base/date.h"
#include "storage/catalogue.h"
#include "weighing/doc_values.h"
#include "weighing/pcancel.h"
#include "weighing/pdelete.h"
#include "weighing/posting.h"

namespace wb::entries {

using weighing::fieldNumber;
using weighing::fieldText;
using weighing::number;
using weighing::sameAmount;
using weighing::setNumber;
using weighing::text;
using weighing::trimRight;

namespace {

// The screen value of each document field the form shows and saves ("" for the party,
// whose value name is the kind's).
struct Bound {
    const char* value;
    const char* field;
};
// Each pair ties a screen value to a document field, and declareValues, loadValues, enableFields,
// mndisp and writeDocument all walk this table in the same order. A pair added here is therefore
// declared, loaded, shown and saved. The empty value of the COMPANY pair is replaced everywhere by
// kind_.partyValue (CFARMER or CCOMPANY).
constexpr Bound kBound[] = {
    {"CTICKET", "TICKET"},   {"CDATE", "DATE"},       {"", "COMPANY"},
    {"CREMARK1", "REMARK1"}, {"CREMARK2", "REMARK2"}, {"CREMARK3", "REMARK3"},
    {"CAMOUNT", "AMOUNT"},   {"CCASH", "CASH"},       {"CDRCR", "DRCR"},
    {"CCHEQUE", "CHEQUE"},   {"CCHQ_NO", "CHQ_NO"},   {"CCHQ_BANK", "CHQ_BANK"},
};

// Shapes a blank screen value like its stored field, so the value's width and decimals match what
// is later written back: number 0 with the field's width and decimals, date 0, and for any other
// type a text of `width` blanks.
Value blankOf(const catalogue::FieldDef& f) {
    if (f.type == 'N') return Value::number(0, f.width, f.decimals);
    if (f.type == 'D') return Value::date(0);
    return Value::text(std::string(static_cast<size_t>(f.width), ' '));
}

// Turns a value name into its control's name by replacing the first letter: "CTICKET" gives
// "OTICKET". Needs a name of at least one character.
std::string controlOf(std::string_view value) {
    return "O" + std::string(value.substr(1));
}

// The twelve tool bar controls, switched off together by mnedit while a document is being added or
// edited.
constexpr const char* kToolButtons[] = {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04",
                                        "OBTN_05", "OBTN_06", "OBTN_07", "OBTN_08",
                                        "OBTN_09", "OBTN_10", "OBTN_11", "OBTN_12"};
// The add, edit and delete controls of the lines grid.
constexpr const char* kLineButtons[] = {"ODTADD", "ODTEDIT", "ODTDELE"};

}  // namespace

// The key suffix is "2" plus the kind, so kind 3 reads "Remark231".."Remark233". Formulas are read
// only for kinds 3 and 4, with the number 20 + kind (23 or 24).
MoneySettings readMoneySettings(
    const IniFile& ini, int kind,
    const std::function<std::string(const IniFile&, std::string_view)>& caption) {
    MoneySettings s;
    const std::string k = "2" + std::to_string(kind);
    for (int i = 0; i < 3; ++i)
        s.remarkNames[i] = caption(ini, "Remark" + k + std::to_string(i + 1));
    if (kind >= 3) s.formulas = weighing::readFormulas(ini, 20 + kind);
    return s;
}

// kind_ binds to the static row from moneyKind, which is nullptr outside 1..4; this is why the
// constructor requires 1 <= kind <= 4.
MoneyForm::MoneyForm(weighing::DocContext& ctx, int kind, MoneySettings settings,
                     MoneyDialogs dialogs)
    : ctx_(ctx),
      kind_(*moneyKind(kind)),
      settings_(std::move(settings)),
      dialogs_(std::move(dialogs)) {}

// Releases the screen values that open() declared.
MoneyForm::~MoneyForm() {
    scope_.reset();
}

// Makes WDATA the current area and returns it. Methods that work in another area (party, DETAIL)
// call this again at their end, so WDATA is left selected for the screen.
WorkArea& MoneyForm::wdata() {
    ctx_.ws().select("WDATA");
    return *ctx_.ws().current();
}

// CSTEP is 1 while adding and 3 while editing; mnsave and its callers set it back to 0.
bool MoneyForm::editing() const {
    return number(ctx_.access.workspace().values(), "CSTEP") != 0;
}

// The scope is taken before anything is declared, so a failed open drops every value declared so
// far together with the tables already opened.
bool MoneyForm::open(int level) {
    scope_.emplace(values());
    declareValues();
    setNumber(values(), "CTRUSLEVEL", level);
    if (!openTables()) {
        ctx_.access.close_all();
        scope_.reset();
        return false;
    }
    wdata().bottom();
    mndisp(false);
    ctx_.prompt.sound(kStartSound);
    return true;
}

// Refused while CSTEP marks an edit, and for kinds 1 and 2 while the shown document's split is
// wrong. Otherwise every table is closed and area 1 is selected before the values go.
bool MoneyForm::close() {
    if (editing()) return false;
    if (kind_.payGuard() && !paycheck()) return false;
    ctx_.access.close_all();
    ctx_.ws().select(1);
    scope_.reset();
    return true;
}

// Stops at the first table that fails and leaves the earlier ones open; open() closes them all.
// WDATA is opened last, after the party table its relation needs. Parties and EMPLOYEE come from
// CDRV1, everything else from CDRV2.
bool MoneyForm::openTables() {
    ctx_.access.close_all();
    const std::string codes = text(values(), "CDRV1"), data = text(values(), "CDRV2");
    auto use = [&](const std::string& dir, std::string_view file, const char* key,
                   std::string_view display, std::string_view alias) {
        ctx_.ws().select(0);
        const std::string f(file);
        return ctx_.access.open(dir, f, key, false, std::string(display), f, std::string(alias));
    };
    if (!use(codes, kind_.partyTable, "code", kind_.partyTable, kind_.partyTable)) return false;
    if (!use(codes, "EMPLOYEE", "code", "EMPLOYEE", "EMPLOYEE")) return false;
    if (!use(data, kind_.balanceFile, "code", kind_.balanceFile, "ACCOUNT")) return false;
    if (!use(data, "AUDIT", "dtos(date)+time", "บันทึกการแก้ไข", "AUDIT")) return false;
    if (kind_.lines()) {
        if (!use(data, kind_.detailFile, "Indent+Record", kind_.detailName, "DETAIL")) return false;
        for (auto [file, alias] :
             {std::pair{kind_.data1File, "DATA1"}, {kind_.data2File, "DATA2"}}) {
            ctx_.ws().select(0);
            if (!ctx_.access.opentrk(data, std::string(file), alias)) return false;
            ctx_.ws().area(alias)->setOrder(3);
        }
    }
    if (!use(data, kind_.docFile, "dtos(date)+ticket", kind_.docName, "WDATA")) return false;
    // From here on, moving in WDATA moves the party table by the document's COMPANY.
    ctx_.ws().setRelation("WDATA", kind_.partyTable, "COMPANY");
    return true;
}

// Field shapes come from the catalogue's definition of the document table; the table and every
// field in kBound must be present there. CPOS starts at -1, and the line dialog's texts start as
// blanks of fixed widths.
void MoneyForm::declareValues() {
    Registry& r = values();
    const catalogue::TableDef& doc = *catalogue::findTable(kind_.docFile);
    for (const Bound& b : kBound) {
        const std::string_view name = *b.value ? std::string_view(b.value) : kind_.partyValue;
        r.declare(name, blankOf(*catalogue::findField(doc, b.field)));
    }
    r.declare(kind_.partyName, Value::text(""));
    for (int i = 0; i < 3; ++i) {
        r.declare("CREMNAME" + std::to_string(i + 1), Value::text(settings_.remarkNames[i]));
        r.declare("CVAR" + std::to_string(i + 1), Value::number(0, 12, 2));
    }
    r.declare("CSTAT", Value::text(""));
    r.declare("CRECP", Value::text(""));
    r.declare("CSTEP", Value::number(0, 1, 0));
    r.declare("CPOS", Value::number(-1, 10, 0));
    r.declare("LAPPEND", Value::logical(false));
    r.declare("CTRUSLEVEL", Value::number(0, 1, 0));
    // The line dialog's values.
    r.declare("CDTYPE", Value::text("   "));
    r.declare("CDTICKET", Value::text("      "));
    r.declare("CDDATE", Value::date(0));
    r.declare("CDTIME", Value::text("        "));
    r.declare("CDAMOUNT", Value::number(0, 12, 2));
}

void MoneyForm::loadValues() {
    Registry& r = values();
    WorkArea& t = wdata();
    for (const Bound& b : kBound) {
        const std::string_view name = *b.value ? std::string_view(b.value) : kind_.partyValue;
        r.set(name, t.get(b.field));
    }
    // Sought rather than followed: a record just written has not moved the relation.
    WorkArea* party = ctx_.ws().area(kind_.partyTable);
    // The name is looked up only when the party table is open and a document is current; otherwise
    // it is blank.
    const bool found = party && !t.eof() && party->seek(Value::text(fieldText(t, "COMPANY")));
    r.set(kind_.partyName, Value::text(found ? fieldText(*party, "NAME") : ""));
    wdata();
}

// Counts by stepping back until the start of the file, so the position follows the current order,
// not the record number. For example, the third document in order of ten gives "Rec.:3/10", and
// the end of file gives "Rec.:0/10". The walk is as long as the position, and goTo puts the
// pointer back.
std::string MoneyForm::recordPosition() {
    WorkArea& t = wdata();
    const uint32_t count = t.recCount();
    long pos = 0;
    if (!t.eof()) {
        const uint32_t here = t.recno();
        pos = 1;
        while (true) {
            t.skip(-1);
            if (t.bof()) break;
            ++pos;
        }
        t.goTo(here);
    }
    return "Rec.:" + std::to_string(pos) + "/" + std::to_string(count);
}

// Every bound control and the party name are switched off first, then only the editable ones are
// switched on. OTICKET is never enabled here; mnedit enables it for an edit only. Kinds with lines
// type DRCR and may use the loan deduction button, while loans type AMOUNT, since for lines the
// amount is the lines' sum.
void MoneyForm::enableFields(bool on) {
    View& v = ctx_.view;
    for (const Bound& b : kBound) {
        const std::string_view name = *b.value ? std::string_view(b.value) : kind_.partyValue;
        v.enable(controlOf(name), false);
    }
    v.enable(controlOf(kind_.partyName), false);  // shown, never typed
    if (!on) return;
    for (const char* c : {"ODATE", "OREMARK1", "OREMARK2", "OREMARK3", "OCASH", "OCHEQUE",
                          "OCHQ_NO", "OCHQ_BANK", "OPAY1", "OPAY3"})
        v.enable(c, true);
    v.enable(controlOf(kind_.partyValue), true);
    if (kind_.lines()) {
        v.enable("ODRCR", true);
        v.enable("OPAY2", true);
    } else {
        v.enable("OAMOUNT", true);
    }
}

void MoneyForm::enableButtons() {
    View& v = ctx_.view;
    WorkArea& t = wdata();
    const bool any = t.recCount() > 0;
    const bool marked = !t.eof() && t.deleted();
    // Lines can be worked on only for a current, unmarked document of a kind that has lines.
    const bool lineable = any && !marked && !t.eof() && kind_.lines();
    v.enable("OBTN_05", true);
    v.enable("OBTN_07", any);
    v.enable("OBTN_06", any && !marked);
    v.enable("OBTN_11", any && !marked);
    for (const char* b : kLineButtons) v.enable(b, lineable);
    v.enable("ODETAIL", kind_.lines());
    for (const char* b : {"OBTN_01", "OBTN_02", "OBTN_03", "OBTN_04", "OBTN_08", "OBTN_12"})
        v.enable(b, true);
    for (const char* b : {"OBTN_09", "OBTN_10", "OPAY1", "OPAY2", "OPAY3"}) v.enable(b, false);

    // Rights then remove buttons: level 1 or less may only move, find and close; 2 may also print;
    // 3 may add documents and lines; 4 may also edit; 5 or more may also delete.
    const int level = static_cast<int>(number(values(), "CTRUSLEVEL"));
    auto off = [&](std::initializer_list<const char*> names) {
        for (const char* n : names) v.enable(n, false);
    };
    if (level <= 1)
        off({"OBTN_05", "OBTN_06", "OBTN_07", "OBTN_11", "ODTADD", "ODTEDIT", "ODTDELE"});
    else if (level == 2)
        off({"OBTN_05", "OBTN_06", "OBTN_07", "ODTADD", "ODTEDIT", "ODTDELE"});
    else if (level == 3)
        off({"OBTN_06", "OBTN_07", "ODTEDIT", "ODTDELE"});
    else if (level == 4)
        off({"OBTN_07", "ODTDELE"});
}

// DETAIL's record is noted before WDATA is selected, so keepLine can return to the same line after
// the redisplay. The status texts are UTF-8 constants stored in code page 874.
void MoneyForm::mndisp(bool keepLine) {
    Registry& r = values();
    WorkArea* detail = kind_.lines() ? ctx_.ws().area("DETAIL") : nullptr;
    const uint32_t lineBefore = detail ? detail->recno() : 0;
    WorkArea& t = wdata();
    loadValues();
    for (const Bound& b : kBound) {
        const std::string_view name = *b.value ? std::string_view(b.value) : kind_.partyValue;
        ctx_.view.refresh(controlOf(name));
    }
    ctx_.view.refresh(controlOf(kind_.partyName));
    enableFields(false);
    const bool marked = !t.eof() && t.deleted();
    r.set("CSTAT", Value::text(cp874::fromUtf8(marked ? kStatDeleted : kStatNormal)));
    r.set("CRECP", Value::text(recordPosition()));
    ctx_.view.refresh("OSTAT");
    ctx_.view.refresh("ORECP");
    enableButtons();
    if (detail) syncLines(keepLine, lineBefore);
    wdata();
}

void MoneyForm::syncLines(bool keepLine, uint32_t lineBefore) {
    WorkArea& t = wdata();
    const std::string blankKey(catalogue::kLinkKeyLength, ' ');
    const bool atEnd = t.eof();
    std::string indent = atEnd ? blankKey : fieldText(t, "INDENT");
    // An empty or all-blank INDENT becomes the blank key of kLinkKeyLength, so the test below
    // treats any blank link the same way.
    if (trimRight(indent).empty()) indent = blankKey;
    const std::string company = fieldText(t, "COMPANY");
    const std::string ticket = fieldText(t, "TICKET");
    const Value day = t.get("DATE");
    // A DATE that is not a date links the lines to day 0.
    const int32_t docDate = day.isDate() ? day.day() : 0;

    ctx_.ws().select("DETAIL");
    WorkArea& d = *ctx_.ws().current();
    d.clearScope();
    double sum = 0;
    int count = 0;
    // DETAIL is ordered by Indent+Record, so a seek on the key followed by stepping forward visits
    // exactly this document's lines. A line is relinked to the document's party, number and date
    // whenever any of these changed, marked lines included.
    if (!atEnd && indent != blankKey) {
        for (d.seek(Value::text(indent)); !d.eof() && fieldText(d, "INDENT") == indent; d.skip()) {
            const Value lineDate = d.get("DOC_DATE");
            if (fieldText(d, "COMPANY") != company || fieldText(d, "DOC_NO") != ticket ||
                !lineDate.isDate() || lineDate.day() != docDate) {
                // The line is locked before it is written and unlocked after the commit.
                ctx_.access.rec_lock(0);
                d.replace("COMPANY", Value::text(company));
                d.replace("DOC_NO", Value::text(ticket));
                d.replace("DOC_DATE", Value::date(docDate));
                d.commit();
                d.unlock();
            }
            // A marked line carries no settlement, so it is relinked but not added to the total.
            if (d.deleted()) continue;
            sum += fieldNumber(d, "AMOUNT");
            ++count;
        }
    }
    d.setScope(indent);
    bool kept = false;
    if (keepLine && lineBefore > 0 && lineBefore <= d.recCount()) {
        d.goTo(lineBefore);
        kept = fieldText(d, "INDENT") == indent;
    }
    if (!kept) d.top();
    lineCount_ = count;
    ctx_.view.refresh("ODETAIL");
    // For example, live lines of 300.00 and 200.00 give 500.00. When the stored AMOUNT is not the
    // same amount, it is rewritten. wdata() reselects WDATA, because DETAIL is current here.
    if (!atEnd && !sameAmount(fieldNumber(wdata(), "AMOUNT"), sum)) writeTotal(sum);
}

// Keeps the stored AMOUNT, the CAMOUNT value and its control in step with the lines' sum.
void MoneyForm::writeTotal(double total) {
    WorkArea& t = wdata();
    ctx_.access.rec_lock(0);
    t.replace("AMOUNT", Value::number(total, 2));
    t.commit();
    t.unlock();
    setNumber(values(), "CAMOUNT", total);
    ctx_.view.refresh("OAMOUNT");
}

void MoneyForm::mnedit(bool add) {
    Registry& r = values();
    WorkArea& t = wdata();
    if (editing()) return;
    // CPOS keeps the record shown before the edit, or 0 at the end of file.
    setNumber(r, "CPOS", t.eof() ? 0 : t.recno());
    // Going past the last record leaves WDATA at the end of file, so mndisp loads blank values for
    // the new document.
    if (add) t.goTo(t.recCount() + 1);
    mndisp(false);
    r.set("LAPPEND", Value::logical(add));
    setNumber(r, "CSTEP", add ? 1 : 3);
    View& v = ctx_.view;
    if (add) {
        // Only a proposed number: mnsave takes the number again with "W", and the saved ticket may
        // differ from the one shown.
        r.set("CTICKET", Value::text(ctx_.access.consec(std::string(kind_.code), "R")));
        r.set("CDATE", Value::date(ctx_.clock.wallTime().day));
        v.refresh("OTICKET");
        v.refresh("ODATE");
        wdata();
    }
    enableFields(true);
    if (!add) v.enable("OTICKET", true);
    // While editing, only save (9) and cancel (10) stay on, and the lines cannot be touched.
    for (const char* b : kToolButtons) v.enable(b, false);
    v.enable("OBTN_09", true);
    v.enable("OBTN_10", true);
    for (const char* b : kLineButtons) v.enable(b, false);
    v.enable("ODETAIL", false);
    v.focus(add ? controlOf(kind_.partyValue) : "OTICKET");
}

// Writes into the current WDATA record, which is the one just appended when adding. Every bound
// field and STAFF, the user from CUSER, are written under one record lock.
void MoneyForm::writeDocument() {
    Registry& r = values();
    WorkArea& t = wdata();
    ctx_.access.rec_lock(0);
    for (const Bound& b : kBound) {
        const std::string_view name = *b.value ? std::string_view(b.value) : kind_.partyValue;
        t.replace(b.field, *r.find(name));
    }
    t.replace("STAFF", Value::text(text(r, "CUSER")));
    t.commit();
    t.unlock();
}

bool MoneyForm::mnsave() {
    Registry& r = values();
    if (!editing()) return false;
    ctx_.view.focus("OBTN_09");
    if (trimRight(text(r, kind_.partyValue)).empty()) {
        ctx_.prompt.info(kIncomplete, kDataTitle);
        return false;
    }
    // The absolute parts must equal the amount; for example, cash 1,000 + deduction 200 + cheque
    // 300 needs an amount of 1,500.
    const double parts = std::abs(number(r, "CCASH")) + std::abs(number(r, "CDRCR")) +
                         std::abs(number(r, "CCHEQUE"));
    if (!sameAmount(parts, number(r, "CAMOUNT"))) {
        ctx_.prompt.info(kBadSplit, kDataTitle);
        return false;
    }
    const bool add = number(r, "CSTEP") == 1;
    // A new document takes its final number and a fresh link key for its lines, and its record is
    // appended before the fields are written.
    if (add) {
        r.set("CTICKET", Value::text(ctx_.access.consec(std::string(kind_.code), "W")));
        const std::string key = newLinkKey(ctx_);
        WorkArea& t = wdata();
        ctx_.access.add_rec(0);
        t.replace("TICKET", *r.find("CTICKET"));
        t.replace("INDENT", Value::text(key));
        t.commit();
        t.unlock();
    } else {
        // The old figures' posting is taken back while the record still holds them; it must come
        // before writeDocument overwrites them.
        weighing::upstatus(ctx_, kind_.code, -1, false);
    }
    writeDocument();
    // Posts the figures just written.
    weighing::upstatus(ctx_, kind_.code, +1, false);
    setNumber(r, "CPOS", wdata().recno());
    setNumber(r, "CSTEP", 0);
    r.set("LAPPEND", Value::logical(false));
    mndisp(false);
    // Only an added loan document (kinds 3 and 4) offers to print.
    if (add && !kind_.lines() && ctx_.prompt.yesNo(kPrintAsk, kPrintTitle) && dialogs_.print)
        dialogs_.print(std::string(printForm(kind_.kind)));
    wdata();
    return true;
}

// pcancel returns to the document shown before; the screen is then redisplayed out of edit mode.
void MoneyForm::cancel() {
    weighing::pcancel(ctx_);
    values().set("LAPPEND", Value::logical(false));
    mndisp(false);
}

// The end of file and marked documents pass. Unlike mnsave, this uses the signed stored fields: an
// amount of 500 with cash 300 and cheque 100 gives 400, so it warns and returns false.
bool MoneyForm::paycheck() {
    WorkArea& t = wdata();
    if (t.eof() || t.deleted()) return true;
    const double parts = fieldNumber(t, "CASH") + fieldNumber(t, "DRCR") + fieldNumber(t, "CHEQUE");
    if (sameAmount(parts, fieldNumber(t, "AMOUNT"))) return true;
    ctx_.prompt.info(kPayFix, kPayFixTitle);
    return false;
}

void MoneyForm::afterMove() {
    mndisp(false);
    // The document moved to is shown even when its split is wrong, so that the buttons
    // never act on another one than the screen shows; the warning tells what to mend.
    if (kind_.payGuard()) paycheck();
}

void MoneyForm::button(int n) {
    if (!scope_) return;  // closed: its tables are gone
    // During an edit, only save and cancel act.
    if (editing() && n != 9 && n != 10) return;
    WorkArea& t = wdata();
    switch (n) {
        case 1:
        case 2:
        case 3:
        case 4: {
            static constexpr int kModes[] = {2, 1, 4, 3};  // previous, next, first, last
            weighing::procmove(ctx_, kModes[n - 1]);
            afterMove();
            break;
        }
        case 5:
            // For kinds 1 and 2, adding is refused while the current document's split is wrong.
            if (!kind_.payGuard() || paycheck()) mnedit(true);
            break;
        case 6:
            if (!t.eof() && t.deleted())
                ctx_.prompt.info(kMarked, "");
            else if (!t.eof())
                mnedit(false);
            break;
        case 7:
            if (t.eof()) break;
            // The kind's code is passed to pdelete, and the current document is then redisplayed
            // and checked.
            weighing::pdelete(ctx_, kind_.code);
            afterMove();
            break;
        case 8:
            weighing::procmove(ctx_, kind_.findMode, dialogs_.find);
            afterMove();
            break;
        case 9:
            mnsave();
            break;
        case 10:
            if (editing()) cancel();
            break;
        case 11:
            if (!t.eof() && !t.deleted() && dialogs_.print)
                dialogs_.print(std::string(printForm(kind_.kind)));
            afterMove();
            break;
        case 12:
            // Closing the screen closes the tables: nothing of them may be touched after.
            if (!kind_.payGuard() || paycheck()) ctx_.view.close();
            // Returns without reselecting WDATA.
            return;
        default:
            break;
    }
    // Leaves WDATA selected whatever area the action ended in.
    wdata();
}

}  // namespace wb::entries
