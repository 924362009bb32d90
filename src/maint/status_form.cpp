/*
 * Runs a status screen's list and its add/edit dialog over the shared workspace, driven entirely
 * by the screen's StatusDef. The list form opens the code tables and the STATUS table and relates
 * them; the editor form then works on that same STATUS area. The editor copies a record into named
 * buffers, checks fields as they are left, and writes back on save. It snapshots the stored values
 * at open so a concurrent change can be caught before writing. The editor's finish restores the
 * list's position when nothing was saved.
 */
#include "maint/status_form.h"

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "codes/code_browser.h"
#include "codes/code_tables.h"
#include "storage/catalogue.h"

namespace wb::maint {

namespace {

// Raises an EG_ARG error for a number outside 1..4, so both forms always hold a real definition.
const StatusDef& requireDef(int number) {
    const StatusDef* d = statusDef(number);
    if (!d) raise(EG_ARG, "MAINT", 0, "no status screen " + std::to_string(number));
    return *d;
}

// A directory setting trimmed of blanks, or "" when the name is missing or its value is not text.
std::string dirValue(const Registry& values, std::string_view name) {
    const Value* v = values.find(name);
    return v && v->isText() ? std::string(trimBlanks(v->str())) : std::string();
}

// A cell or a message value as a person reads it (UTF-8).
std::string shown(const Value& v, std::string_view picture) {
    // An empty picture falls back to the two-decimal amount picture. Text is converted from CP874
    // to UTF-8, and values of any other type show as "".
    if (v.isNumber()) return numfmt::transform(v, picture.empty() ? "999,999,999.99" : picture);
    if (v.isDate()) return date::dtoc(v.day());
    if (v.isText()) return cp874::toUtf8(v.str());
    return {};
}

}  // namespace

// ---------------------------------------------------------------- list

StatusListForm::StatusListForm(TableAccess& access, Prompt& prompt, View& view, int number)
    : access_(access), prompt_(prompt), view_(view), def_(requireDef(number)) {}

// Starts from a closed workspace and opens every name table from the CDRV1 directory, then STATUS
// from CDRV2. Any failure closes everything again, so no half-opened set remains.
bool StatusListForm::open(int level) {
    level_ = level;
    access_.close_all();
    Workspace& ws = access_.workspace();
    const std::string codesDir = dirValue(ws.values(), "CDRV1");
    for (int n : def_.nameTables) {
        const codes::CodeTable* t = codes::codeTable(n);
        const std::string file(t->file);
        ws.select(0);
        if (!access_.open(codesDir, file, "code", false, std::string(t->def->description), file,
                          std::string(t->alias))) {
            access_.close_all();
            return false;
        }
    }
    // A file missing from the catalogue still opens, just with an empty description.
    const catalogue::TableDef* t = catalogue::findTable(def_.file);
    ws.select(0);
    if (!access_.open(dirValue(ws.values(), "CDRV2"), std::string(def_.file), std::string(def_.key),
                      false, std::string(t ? t->description : ""), std::string(def_.index),
                      "STATUS")) {
        access_.close_all();
        return false;
    }
    // Orders name both the customer and the product through STATUS's COMPANY and PRODUCT fields.
    // The other screens relate only CODE: for stock the names come from table 3, even though
    // nameTables starts with 5.
    if (def_.number == 4) {
        ws.setRelation("STATUS", "COMPANY", "COMPANY");
        ws.setRelation("STATUS", "PRODUCT", "PRODUCT");
    } else {
        const int names = def_.number == 1 ? 3 : def_.nameTables[0];
        ws.setRelation("STATUS", codes::codeTable(names)->alias, "CODE");
    }
    // Leaves STATUS selected at its first record, which the list's cells and moves expect.
    ws.select("STATUS");
    ws.current()->top();
    return true;
}

void StatusListForm::applyButtons() {
    view_.enable("OBTN_ADD", canAdd());
    view_.enable("OBTN_EDIT", canEdit());
    view_.enable("OBTN_DEL", canDelete());
}

// At end of file every cell becomes blank text instead of whatever the expressions returned. Only
// text cells are trimmed, so numbers keep their picture's padding.
std::vector<std::string> StatusListForm::cells() {
    Workspace& ws = access_.workspace();
    ws.select("STATUS");
    std::vector<std::string> out;
    for (const StatusColumn& c : def_.columns) {
        Value v = ws.evaluate(c.expression, &prompt_);
        if (ws.current()->eof()) v = Value::text("");
        std::string s = shown(v, c.picture);
        if (v.isText()) s = std::string(trimBlanks(s));
        out.push_back(std::move(s));
    }
    return out;
}

// False when STATUS is not open or is at end of file, as well as for an unmarked record.
bool StatusListForm::deletedRow() {
    WorkArea* a = access_.workspace().area("STATUS");
    return a && !a->eof() && a->deleted();
}

// Does nothing below level 5 or at end of file. The question shown depends on the current mark, so
// the same call marks or unmarks. The browse is refreshed even when the answer is No.
void StatusListForm::cdelete() {
    if (!canDelete()) return;
    Workspace& ws = access_.workspace();
    ws.select("STATUS");
    WorkArea& a = *ws.current();
    if (a.eof()) return;
    const bool marked = a.deleted();
    if (prompt_.noYes(marked ? codes::kUnmarkQuestion : codes::kMarkQuestion,
                      codes::kConfirmTitle)) {
        access_.rec_lock(0);
        a.setDeleted(!marked);
        a.commit();
        a.unlock();
    }
    view_.refresh("OBROWSE");
}

// 0 goes to the first record; any other value goes to the last.
void StatusListForm::cgotop(int where) {
    Workspace& ws = access_.workspace();
    ws.select("STATUS");
    if (where == 0)
        ws.current()->top();
    else
        ws.current()->bottom();
    view_.refresh("OBROWSE");
}

// Relations are cleared before the tables close.
void StatusListForm::finish() {
    access_.workspace().clearRelations("STATUS");
    access_.close_all();
}

// ---------------------------------------------------------------- editor

StatusEditorForm::StatusEditorForm(TableAccess& access, Prompt& prompt, View& view,
                                   Registry& buffers, int number, bool isNew,
                                   codes::BrowserDialog pickDialog)
    : access_(access),
      prompt_(prompt),
      view_(view),
      buffers_(buffers),
      def_(requireDef(number)),
      isNew_(isNew),
      picker_{access, prompt, view, std::move(pickDialog)} {}

// The captions are string literals in status_defs.cpp, so data() yields terminated text.
const char* StatusEditorForm::title() const {
    return (isNew_ ? def_.addCaption : def_.editCaption).data();
}

// The name depends on the field's position in def_.fields. Stock's CODE gives "CCODE", and its
// name field, at index 1, gives "CNAME1". The order's customer name, at index 3, gives "CNAME3".
std::string StatusEditorForm::bufferName(const StatusField& f, size_t index) {
    return f.field.empty() ? "CNAME" + std::to_string(index) : "C" + std::string(f.field);
}

// The matching control name swaps the leading C for O: "CCODE" becomes "OCODE".
std::string StatusEditorForm::controlName(const StatusField& f, size_t index) {
    return "O" + bufferName(f, index).substr(1);
}

// Selecting STATUS is a side effect other methods rely on after touching the code tables.
WorkArea& StatusEditorForm::area() {
    Workspace& ws = access_.workspace();
    ws.select("STATUS");
    return *ws.current();
}

// Returns "" for a buffer that does not hold text.
std::string StatusEditorForm::text(std::string_view field) const {
    const Value& v = buffers_.get("C" + std::string(field));
    return v.isText() ? v.str() : std::string();
}

// Upper-cases each buffered part and pads or cuts it to its field's width, then joins the parts in
// index-key order. If CODE were 5 wide and WHOUSE 3, "ab" and "1" would give "AB   1  ".
std::string StatusEditorForm::keyOfBuffers() const {
    std::string key;
    const dbf::DbfTable& t = const_cast<StatusEditorForm*>(this)->area().table();
    for (std::string_view f : def_.keyFields) {
        std::string part = cp874::upper(text(f));
        part.resize(static_cast<size_t>(t.fields()[static_cast<size_t>(t.fieldIndex(f))].width),
                    ' ');
        key += part;
    }
    return key;
}

// The same layout built from the stored bytes, so it matches keyOfBuffers for an unchanged record;
// at end of file every part is blanks.
std::string StatusEditorForm::keyOfRecord() {
    WorkArea& a = area();
    std::string key;
    for (std::string_view f : def_.keyFields) {
        std::string part = a.eof() ? std::string() : std::string(a.table().raw(a.fieldIndex(f)));
        part.resize(
            static_cast<size_t>(a.table().fields()[static_cast<size_t>(a.fieldIndex(f))].width),
            ' ');
        key += part;
    }
    return key;
}

// Refuses to edit at end of file. Adding moves past the last record so the buffers are filled from
// the end position rather than from an existing record. The record number is remembered for save
// and finish. The old key is used by the key checks, and seen_ is the snapshot that save compares
// against.
bool StatusEditorForm::open() {
    WorkArea& a = area();
    if (!isNew_ && a.eof()) {
        prompt_.alert(kNoData, kNoDataTitle);
        return false;
    }
    remembered_ = a.recno();
    oldKey_ = isNew_ ? std::string() : keyOfRecord();
    if (isNew_) {
        a.bottom();
        if (!a.eof()) a.skip(1);
    }
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const StatusField& f = def_.fields[i];
        buffers_.declare(bufferName(f, i), f.field.empty() ? Value::text("") : a.get(f.field));
    }
    for (const StatusField& f : def_.fields)
        if (!f.nameOf.empty()) showName(f.nameOf);
    seen_ = storedValues();
    return true;
}

// Fills every display-only field that names codeField. The name stays empty when the code is
// blank, the code table is not open, or the seek fails. Ends with STATUS selected again.
void StatusEditorForm::showName(std::string_view codeField) {
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const StatusField& f = def_.fields[i];
        if (f.nameOf != codeField) continue;
        Workspace& ws = access_.workspace();
        WorkArea* names = ws.area(codes::codeTable(f.table)->alias);
        std::string name;
        const std::string code = text(codeField);
        if (names && !std::string(trimBlanks(code)).empty() && names->seek(Value::text(code)))
            name = names->get("NAME").str();
        buffers_.set(bufferName(f, i), Value::text(name));
        view_.refresh(controlName(f, i));
        ws.select("STATUS");
    }
}

// Passes while any key part is blank, so a partly typed key is not judged. The first three screens
// leave the test to codchk against the key the record had at open.
bool StatusEditorForm::keyFree() {
    for (std::string_view f : def_.keyFields)
        if (trimBlanks(text(f)).empty()) return true;  // checked once every part is given
    const std::string key = keyOfBuffers();
    if (def_.number != 4) {
        area();
        return codes::codchk(access_.workspace(), prompt_, oldKey_, key);
    }
    // An order whose key is unchanged needs no search. Otherwise the seek moves STATUS, so its
    // record is restored before the answer is used.
    if (key == oldKey_) return true;
    WorkArea& a = area();
    const uint32_t was = a.recno();
    const bool taken = a.seek(Value::text(key));
    a.goTo(was);
    if (taken) {
        prompt_.alert(kOrderNotUnique, codes::kWarningTitle);
        return false;
    }
    return true;
}

// Fields are matched by name ignoring case; a name not in the definition passes.
bool StatusEditorForm::valid(std::string_view field) {
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const StatusField& f = def_.fields[i];
        if (!equalNoCase(f.field, field)) continue;
        const std::string buf = bufferName(f, i);
        switch (f.check) {
            case StatusCheck::None:
                return true;
            case StatusCheck::TodayWhenEmpty:
                // A day of 0 is an empty date and is replaced with today.
                if (buffers_.get(buf).day() == 0) {
                    buffers_.set(buf, Value::date(date::today()));
                    view_.refresh(controlName(f, i));
                }
                return true;
            case StatusCheck::Unique:
                return keyFree();
            case StatusCheck::Pick:
            case StatusCheck::PickUnique:
            // The buffer takes whatever code the picker left, even when the pick failed. The name
            // is only looked up after a successful pick, and Pick skips the key check.
            case StatusCheck::PickKey: {
                std::string code = text(f.field);
                const bool picked = picker_.pick(f.table, code, controlName(f, i), "STATUS");
                buffers_.set(buf, Value::text(code));
                view_.refresh(controlName(f, i));
                if (!picked) return false;
                showName(f.field);
                return f.check == StatusCheck::Pick || keyFree();
            }
        }
    }
    return true;
}

// Only stored fields, in definition order, so describe can walk the same order with its own index.
// At end of file each value is empty.
std::vector<Value> StatusEditorForm::storedValues() {
    WorkArea& a = area();
    std::vector<Value> out;
    for (const StatusField& f : def_.fields)
        if (!f.field.empty()) out.push_back(a.eof() ? Value() : a.get(f.field));
    return out;
}

std::string StatusEditorForm::describe(const std::vector<Value>& values) const {
    std::string s;
    size_t k = 0;
    for (const StatusField& f : def_.fields) {
        if (f.field.empty()) continue;
        const Value& v = values[k++];
        std::string shownValue = shown(v, f.picture == "@!" ? "" : f.picture);
        if (v.isText()) shownValue = std::string(trimBlanks(shownValue));
        s += "\n" + std::string(f.label) + " " + shownValue;
    }
    return s;
}

// Compares types first, then the value of the matching kind. Two values of another type count as
// equal once their types agree.
static bool sameValues(const std::vector<Value>& a, const std::vector<Value>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].type() != b[i].type()) return false;
        if (a[i].isNumber() && a[i].num() != b[i].num()) return false;
        if (a[i].isDate() && a[i].day() != b[i].day()) return false;
        if (a[i].isText() && a[i].str() != b[i].str()) return false;
    }
    return true;
}

// Display-only names are skipped, and "@!" text is stored upper-cased.
void StatusEditorForm::write() {
    WorkArea& a = area();
    for (size_t i = 0; i < def_.fields.size(); ++i) {
        const StatusField& f = def_.fields[i];
        if (f.field.empty()) continue;
        Value v = buffers_.get(bufferName(f, i));
        if (v.isText() && f.picture == "@!") v = Value::text(cp874::upper(v.str()));
        a.replace(f.field, v);
    }
}

// Date defaults are applied first, since the date field may never have been left. A blank CODE
// closes the dialog without writing; saved_ stays false, so finish repositions.
bool StatusEditorForm::save() {
    for (size_t i = 0; i < def_.fields.size(); ++i)
        if (def_.fields[i].check == StatusCheck::TodayWhenEmpty) valid(def_.fields[i].field);
    if (trimBlanks(text("CODE")).empty()) {  // nothing to keep
        view_.close();
        return true;
    }
    if (!keyFree()) return false;
    WorkArea& a = area();
    if (isNew_) {
        access_.add_rec(0);
    } else {
        a.goTo(remembered_);
        access_.rec_lock(0);  // reads the record again under the lock
        std::vector<Value> now = storedValues();
        // On a mismatch seen_ takes the current values, so a second save finds them equal and
        // writes the buffers over them.
        if (!sameValues(now, seen_)) {
            a.unlock();
            seen_ = std::move(now);
            prompt_.alert(
                std::string(kStatusChanged) + describe(seen_) + "\n" + kStatusChangedAgain,
                kStatusChangedTitle);
            return false;
        }
    }
    write();
    a.commit();
    a.unlock();
    saved_ = true;
    view_.close();
    return true;
}

// After a save nothing moves. Otherwise STATUS goes back to the remembered record if it still
// exists, or else to the end position, as when an add was cancelled.
void StatusEditorForm::finish() {
    if (saved_) return;
    WorkArea& a = area();
    if (remembered_ >= 1 && remembered_ <= a.recCount())
        a.goTo(remembered_);
    else {
        a.bottom();
        if (!a.eof()) a.skip(1);
    }
}

}  // namespace wb::maint
