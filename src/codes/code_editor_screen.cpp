/*
 * Builds and runs the Qt dialog of a code-table editor over a CodeEditorForm. The constructor
 * creates the dialog on the screen's own buffer registry, then the form bound to that dialog's
 * View and buffers. build() lets the form open first, then lays out one labelled entry per field,
 * each validated through form_->valid(), and a centred row of buttons at the bottom. run() builds,
 * activates and returns finish(); open() builds and shows the dialog modally, and the caller calls
 * finish() afterwards.
 */
#include "codes/code_editor_screen.h"

#include <QApplication>
#include <QLabel>
#include <algorithm>

#include "codes/code_tables.h"
#include "ui/entry_field.h"
#include "users/passuser_screen.h"
#include "users/trustee_screen.h"

namespace wb::codes {

namespace {

// Layout in units of two pixels (the dialog is 400 pixels wide).
constexpr int kFirstRow = 6, kRowStep = 13, kEntryHeight = 11;
// All positions are in two-pixel units, so kRight 196 is 392 pixels of the 400-pixel dialog.
constexpr int kLabelCol = 6, kLabelWidth = 60, kEntryCol = 68, kRight = 196;
constexpr int kButtonWidth = 44, kButtonHeight = 15;

// Entry width for a field: its characters (the picture's for numbers), within the dialog.
int entryWidth(const Value& v, std::string_view picture, int col, bool narrow) {
    // A text entry is as wide as its buffer's text, and a number as its picture, counting at least
    // 10 characters. Example: 10 characters give 6+40=46 units, or 23 when narrow; at column 68
    // the width is capped at 196-68=128.
    const size_t chars = v.isText() ? v.str().size() : std::max<size_t>(picture.size(), 10);
    int w = 6 + 4 * static_cast<int>(chars);
    if (narrow) w /= 2;
    return std::min(w, kRight - col);
}

}  // namespace

CodeEditorScreen::CodeEditorScreen(const CodeScreens& screens, int tableNo, bool isNew,
                                   QWidget* parent)
    : screens_(screens) {
    // Without a parent the dialog hangs on the active modal widget, such as the browser it was
    // opened from; this may be null when none is open.
    if (!parent) parent = QApplication::activeModalWidget();
    const EditorDef* def = editorDef(tableNo);
    // An unknown table number falls back to a height of 140.
    const int height = def ? def->height : 140;
    dialog_ = std::make_unique<ui::Dialog>("", CodeEditorForm::kWidth, height, parent, screens.font,
                                           &buffers_);
    // The form must be created after the dialog, because it takes dialog_->view() and writes into
    // buffers_, the registry the dialog was given.
    form_ = std::make_unique<CodeEditorForm>(screens.access, screens.prompt, dialog_->view(),
                                             buffers_, tableNo, isNew, browserDialog(screens));
}

CodeEditorScreen::~CodeEditorScreen() = default;

bool CodeEditorScreen::build() {
    // When the form refuses to open, nothing is laid out or titled.
    if (!form_->open()) return false;
    ui::Dialog& d = *dialog_;
    CodeEditorForm& f = *form_;
    const EditorDef& def = f.def();
    d.setWindowTitle(QString::fromUtf8(f.title()));

    // The row starts one step above kFirstRow, so the first non-beside field's increment lands
    // exactly on kFirstRow.
    int row = kFirstRow - kRowStep;
    int nextCol = kEntryCol;
    for (const EditorField& field : def.fields) {
        // A beside field stays on the current row, four units right of the previous entry's end.
        // Example: PRICE1 at 68 with width 46 puts UNIT1 at 118.
        const int col = field.beside ? nextCol + 4 : kEntryCol;
        if (!field.beside) row += kRowStep;
        const std::string value = CodeEditorForm::bufferName(field.field);
        ui::GetOptions o;
        o.picture = std::string(field.picture);
        const std::string name(field.field);
        // The field name is copied into a std::string so the validator keeps its own copy.
        o.valid = [this, name] { return form_->valid(name); };
        // Only the CODE entry of an editor with narrowCode set is halved.
        const int width = entryWidth(buffers_.get(value), field.picture, col,
                                     def.narrowCode && field.field == "CODE");
        QWidget* entry = d.get(value, {row, col, width, kEntryHeight}, o);
        nextCol = col + width;
        // A field with an empty label gets no label and no buddy; labels sit one unit below their
        // entry's row.
        if (!field.label.empty())
            d.label("L" + name, {row + 1, kLabelCol, kLabelWidth, 10}, field.label)
                ->setBuddy(entry);
    }

    struct Btn {
        const char* name;
        const char* caption;
        std::function<void()> action;
        bool cancel;
    };
    std::vector<Btn> buttons{
        {"OBTN_SAVE", CodeEditorForm::kSave, [this] { form_->save(); }, false}};
    if (f.userButtons()) {
        // The employee table's alias is selected before each call, so the user screens act on the
        // current area.
        const std::string employee(codeTable(def.tableNo)->alias);
        buttons.push_back({"OBTN_PASS", CodeEditorForm::kPassword,
                           [this, employee] {
                               screens_.access.workspace().select(employee);
                               users::passuser(screens_.access, screens_.prompt, dialog_.get(),
                                               screens_.font);
                           },
                           false});
        buttons.push_back({"OBTN_RIGHTS", CodeEditorForm::kRights,
                           [this, employee] {
                               screens_.access.workspace().select(employee);
                               users::trustee(screens_.access, screens_.dialogs, dialog_.get(),
                                              screens_.font);
                           },
                           false});
    }
    // Cancel comes last and is the dialog's cancel button, so Esc triggers it.
    buttons.push_back({"OBTN_CANCEL", CodeEditorForm::kCancel, [this] { form_->cancel(); }, true});

    // height/2 converts pixels to units; the buttons end 5 units above the bottom. Example: height
    // 140 gives 70-15-5=50.
    const int buttonRow = def.height / 2 - kButtonHeight - 5;
    const int step = kButtonWidth + 6;
    // The buttons span step*n-6 units and are centred in 200. Example: two buttons give
    // (200-100+6)/2=53, ending at 147, which leaves 53 units on the right.
    int col = (CodeEditorForm::kWidth / 2 - step * static_cast<int>(buttons.size()) + 6) / 2;
    for (const Btn& b : buttons) {
        ui::ButtonOptions o;
        o.isCancel = b.cancel;
        d.button(b.name, {buttonRow, col, kButtonWidth, kButtonHeight}, b.caption, b.action, o);
        col += step;
    }
    return true;
}

bool CodeEditorScreen::open() {
    if (!build()) return false;
    dialog_->openModal();
    return true;
}

CodeEditorForm::Outcome CodeEditorScreen::finish() {
    return form_->finish();
}

CodeEditorForm::Outcome CodeEditorScreen::run() {
    if (!build()) return CodeEditorForm::Outcome::Nothing;
    dialog_->activate();
    return finish();
}

}  // namespace wb::codes
