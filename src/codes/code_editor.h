// CodeEditorForm: the logic of the editor of one code-table record (CEDIT01 to CEDIT12), and
// the twelve editors' field lists.
//
// Every editor follows one pattern. open() remembers the current record and copies the
// record (a blank one past the end when adding) into the edit buffers, values named "C" and
// the field ("CCODE", "CUNIT1") of the screen's registry, plus the old code. Editing at the
// end of the table says so and returns false: the screen then shows nothing. valid(field)
// is the check of a field when it is left: the code must be given and unique (codchk against
// the old code), a name must be given, a product's unit must be an existing unit (the unit
// picker, which can neither add, edit nor delete, shown through `unitDialog`); the second and
// third units may stay empty: a pick cancelled on them while empty leaves them empty and passes.
// Prices, rates and weights may not be negative (said in a message, at the field and again
// at save(), which then keeps the dialog open with the focus on the field).
// save() and cancel() close the dialog; finish(), once it has closed, writes every buffer of the
// editor's fields back after a save with a code given (a new record appended, or the record
// locked, waiting without limit; committed, locks released) and otherwise returns to the
// remembered record. After an add the table stands on the new record.
//
// The employee editor offers the password and rights buttons only when editing, to a user
// whose level for the employee table is 6 (userButtons()).
// Thread rule: the user-interface thread only.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "codes/code_pick.h"
#include "storage/table_access.h"

namespace wb::codes {

// OptionalUnit: a unit that may stay empty; a pick cancelled on it while empty passes.
// NotNegative: a price, rate or weight, zero or more.
enum class FieldCheck { None, Key, Required, Unit, OptionalUnit, NotNegative };

struct EditorField {
    std::string_view field;
    std::string_view label{};    // UTF-8 with "&" before the accelerator; "" for a line that
                                 // continues the label above it
    std::string_view picture{};  // "" the entry's default for the field's type
    FieldCheck check = FieldCheck::None;
    bool beside = false;  // on the row of the field before it (a product's unit)
};

struct EditorDef {
    int tableNo;
    int height;  // pixels; every editor is kWidth wide
    std::string_view addCaption, editCaption;
    std::string_view keyExpression;  // for the row placement after an add
    std::span<const EditorField> fields;
    bool narrowCode = false;  // the code entry half the usual width
};

// The editor of a code table; nullptr outside 1..12.
const EditorDef* editorDef(int tableNo);

class CodeEditorForm {
  public:
    static constexpr int kWidth = 400;
    static constexpr const char* kSave = "&บันทึก";
    static constexpr const char* kCancel = "&ยกเลิก";
    static constexpr const char* kPassword = "ร&หัสผ่าน";
    static constexpr const char* kRights = "&อำนาจ";
    static constexpr const char* kNoData = "ไม่มีข้อมูลในตารางรหัส !";
    static constexpr const char* kNoDataTitle = "  ส่วนแก้ไขข้อมูลในตารางรหัส";
    static constexpr const char* kUnitLabel = "ราคา";  // before the product's price rows
    static constexpr const char* kNegative = "ราคา อัตราส่วนและน้ำหนัก ต้องไม่ติดลบ !";

    enum class Outcome { Nothing, Added, Edited };

    // REQUIRES: the code table's area is open (the browser opened it).
    CodeEditorForm(TableAccess& access, Prompt& prompt, View& view, Registry& buffers, int tableNo,
                   bool isNew, BrowserDialog unitDialog = {});

    const EditorDef& def() const { return def_; }
    bool isNew() const { return isNew_; }
    const char* title() const;  // UTF-8

    bool open();
    static std::string bufferName(std::string_view field);   // "C" + field
    static std::string controlName(std::string_view field);  // "O" + field
    bool valid(std::string_view field);
    bool userButtons() const;
    void save();
    void cancel();
    Outcome finish();
    // After an add: the list row at which the new record shows (BROWADJ with the table's
    // key expression and no prefix), at most `visibleRows`.
    int placedRow(int visibleRows);

    const std::string& oldCode() const { return oldCode_; }
    bool saved() const { return saved_; }

  private:
    WorkArea& area();
    std::string text(std::string_view field) const;
    bool notNegative(std::string_view field);

    TableAccess& access_;
    Prompt& prompt_;
    View& view_;
    Registry& buffers_;
    const EditorDef& def_;
    bool isNew_;
    BrowserDialog unitDialog_;
    uint32_t remembered_ = 0;
    std::string oldCode_;
    bool saved_ = false;
};

}  // namespace wb::codes
