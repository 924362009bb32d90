/*
 * Edits one record of a code table as described by the table's EditorDef. open() copies the
 * current record's fields into buffers, or blank ones for a new record. valid() checks each field
 * as it is left, and save() or cancel() closes the view. finish() writes the buffers back only
 * when the record was saved with a nonblank code. Buffers carry a "C" prefix and controls an "O"
 * prefix before the field name. After an add, placedRow() gives the list row of the new record.
 */
#include "codes/code_editor.h"

#include "base/error.h"
#include "base/text.h"
#include "codes/code_browser.h"
#include "codes/code_tables.h"
#include "users/rights.h"

namespace wb::codes {

namespace {

// Raises EG_ARG for a table number with no editor definition.
const EditorDef& defOf(int tableNo) {
    const EditorDef* d = editorDef(tableNo);
    if (!d) raise(EG_ARG, "CODES", 0, "no such code table", "CEDIT");
    return *d;
}

// The user buttons are shown only on the employee table, and only to a user at this level.
constexpr int kEmployeeTable = 4;
constexpr int kHighestLevel = 6;

}  // namespace

CodeEditorForm::CodeEditorForm(TableAccess& access, Prompt& prompt, View& view, Registry& buffers,
                               int tableNo, bool isNew, BrowserDialog unitDialog)
    : access_(access),
      prompt_(prompt),
      view_(view),
      buffers_(buffers),
      def_(defOf(tableNo)),
      isNew_(isNew),
      unitDialog_(std::move(unitDialog)) {}

const char* CodeEditorForm::title() const {
    return (isNew_ ? def_.addCaption : def_.editCaption).data();
}

// For example, "NAME" becomes "CNAME" here and "ONAME" as a control.
std::string CodeEditorForm::bufferName(std::string_view field) {
    return "C" + std::string(field);
}

std::string CodeEditorForm::controlName(std::string_view field) {
    return "O" + std::string(field);
}

// Finds the alias again on each call and selects it, and raises EG_NOALIAS when the table is
// closed.
WorkArea& CodeEditorForm::area() {
    Workspace& ws = access_.workspace();
    const std::string_view alias = codeTable(def_.tableNo)->alias;
    WorkArea* a = ws.area(alias);
    if (!a) raise(EG_NOALIAS, "CODES", 0, "alias not open", std::string(alias));
    ws.select(a->number());
    return *a;
}

// A missing or non-text buffer reads as empty, so the checks treat it as blank.
std::string CodeEditorForm::text(std::string_view field) const {
    const Value* v = buffers_.find(bufferName(field));
    return v && v->isText() ? v->str() : std::string();
}

bool CodeEditorForm::open() {
    WorkArea& a = area();
    // Lets finish() return to this record when nothing is saved.
    remembered_ = a.recno();
    if (isNew_) {
        a.goTo(0);  // past the last record: every field blank or zero
    } else if (a.eof()) {
        prompt_.info(kNoData, kNoDataTitle);
        return false;
    }
    for (const EditorField& f : def_.fields) buffers_.set(bufferName(f.field), a.get(f.field));
    // The code before editing, which is blank for a new record; codchk passes a key equal to it.
    oldCode_ = text("CODE");
    saved_ = false;
    return true;
}

bool CodeEditorForm::valid(std::string_view field) {
    const EditorField* f = nullptr;
    for (const EditorField& e : def_.fields)
        if (e.field == field) f = &e;
    // A field without a definition passes.
    if (!f) return true;
    switch (f->check) {
        case FieldCheck::None:
            return true;
        case FieldCheck::Key:
            area();  // the uniqueness check reads the selected table
            // A key passes only when it is free (or unchanged) and not blank.
            return codchk(access_.workspace(), prompt_, oldCode_, text(field)) &&
                   !trimBlanks(text(field)).empty();
        case FieldCheck::Required:
            return !trimBlanks(text(field)).empty();
        case FieldCheck::NotNegative:
            return notNegative(field);
        case FieldCheck::Unit:
        case FieldCheck::OptionalUnit: {
            std::string unit = text(field);
            const bool empty = trimBlanks(unit).empty();
            // pickCode may replace the unit with the picked code. The buffer and its control are
            // updated whether or not the pick succeeded.
            const bool ok = pickCode({access_, prompt_, view_, kUnitTable, unit, controlName(field),
                                      std::string(codeTable(def_.tableNo)->alias), false},
                                     unitDialog_);
            buffers_.set(bufferName(field), Value::text(unit));
            view_.refresh(controlName(field));
            // Without this an empty optional unit kept Enter and Esc going round in circles.
            return ok || (empty && f->check == FieldCheck::OptionalUnit);
        }
    }
    return true;
}

bool CodeEditorForm::userButtons() const {
    return def_.tableNo == kEmployeeTable && !isNew_ &&
           users::userLevel(codeTable(kEmployeeTable)->rightsPosition,
                            access_.workspace().values()) == kHighestLevel;
}

// Only a number below zero fails; a missing or non-number buffer passes.
bool CodeEditorForm::notNegative(std::string_view field) {
    const Value* v = buffers_.find(bufferName(field));
    if (!v || !v->isNumber() || v->num() >= 0) return true;
    prompt_.alert(kNegative, kNoDataTitle);
    return false;
}

void CodeEditorForm::save() {
    // A click on the save button leaves no field to check: a negative value is caught here.
    for (const EditorField& f : def_.fields)
        if (f.check == FieldCheck::NotNegative && !notNegative(f.field)) {
            view_.focus(controlName(f.field));
            return;
        }
    saved_ = true;
    view_.close();
}

void CodeEditorForm::cancel() {
    view_.close();
}

CodeEditorForm::Outcome CodeEditorForm::finish() {
    WorkArea& a = area();
    // Nothing is written when the record was not saved or its code is blank; the remembered record
    // becomes current again.
    if (!saved_ || trimBlanks(text("CODE")).empty()) {
        a.goTo(remembered_);
        return Outcome::Nothing;
    }
    if (isNew_) {
        // A new record is appended and an edited one is locked before every field is replaced from
        // its buffer. The changes are then committed and all locks released.
        access_.add_rec(0);
    } else {
        access_.rec_lock(0);
    }
    for (const EditorField& f : def_.fields) a.replace(f.field, buffers_.get(bufferName(f.field)));
    access_.commit_all();
    access_.unlock_all();
    return isNew_ ? Outcome::Added : Outcome::Edited;
}

int CodeEditorForm::placedRow(int visibleRows) {
    area();
    // The table is selected first because browadj works on the selected area, giving the row for
    // the key expression within visibleRows.
    return browadj(access_.workspace(), def_.keyExpression, "", visibleRows);
}

}  // namespace wb::codes
