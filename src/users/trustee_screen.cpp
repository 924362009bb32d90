/*
 * Builds the rights editor: thirty-three one-digit entries, each bound to a text value in entries_
 * and placed by TrusteeForm::cell, plus OK and Cancel buttons. Leaving an entry sends its text to
 * the form's leave() check. ok() checks the remaining entries, then saves through the form and
 * keeps the result in saved_, which run() returns once the dialog closes.
 */
#include "users/trustee_screen.h"

#include "users/rights.h"

namespace wb::users {

namespace {
constexpr int kShown = 33;
// Layout in units of two pixels: three columns of label and entry, buttons under them.
constexpr int kFirstRow = 8, kRowStep = 15;
constexpr int kColumnStep = 112, kLabelWidth = 85;

// The registry value behind an entry is the form's control name for that position with its first
// character replaced by C.
std::string entryValue(int position) {
    return "C" + TrusteeForm::control(position).substr(1);
}
}  // namespace

TrusteeScreen::TrusteeScreen(TableAccess& access, UserDialogs& dialogs, QWidget* parent,
                             const QFont* font) {
    // The dialog is built over entries_, so its entries read and write that registry; form_ needs
    // the dialog's view and so is made after it.
    dialog_ = std::make_unique<ui::Dialog>("", TrusteeForm::kWidth, TrusteeForm::kHeight, parent,
                                           font, &entries_);
    form_ = std::make_unique<TrusteeForm>(access, dialog_->view(), dialogs);
    ui::Dialog& d = *dialog_;
    d.setWindowTitle(QString::fromStdString(form_->title()));

    for (int k = 1; k <= kShown; ++k) {
        const std::string value = entryValue(k);
        entries_.set(value, Value::text(form_->entry(k)));
        const TrusteeForm::Cell cell = TrusteeForm::cell(k);
        // Example: a cell in row 2, column 1 gives row 38 and column 118, with its label at row 39
        // and its entry at column 205.
        const int row = kFirstRow + kRowStep * cell.row;
        const int col = 6 + kColumnStep * cell.column;
        d.label("L" + value.substr(1), {row + 1, col, kLabelWidth, 10}, areaLabel(k));
        ui::GetOptions o;
        o.picture = TrusteeForm::kPicture;
        // Checks the text read back from entries_, which is what the person typed.
        o.valid = [this, k] { return form_->leave(k, typed(k)); };
        d.get(value, {row, col + kLabelWidth + 2, 12, 12}, o);
    }
    const int buttons = kFirstRow + kRowStep * TrusteeForm::kRows + 6;
    ui::ButtonOptions ok;
    ok.isDefault = true;
    d.button(
        "OOK", {buttons, 110, 50, 15}, TrusteeForm::kOk, [this] { this->ok(); }, ok);
    ui::ButtonOptions cancel;
    cancel.isCancel = true;
    d.button(
        "OCANCEL", {buttons, 180, 50, 15}, TrusteeForm::kCancel, [this] { form_->cancel(); },
        cancel);
}

TrusteeScreen::~TrusteeScreen() = default;

std::string TrusteeScreen::typed(int position) const {
    const Value* v = entries_.find(entryValue(position));
    return v && v->isText() ? v->str() : std::string();
}

void TrusteeScreen::ok() {
    // An entry typed into and never left has not reached the form yet.
    for (int k = 1; k <= kShown; ++k) {
        const std::string t = typed(k);
        if (t == form_->entry(k)) continue;
        // A rejected entry gets the focus and the save is abandoned, so saved_ keeps its earlier
        // value.
        if (!form_->leave(k, t)) {
            dialog_->view().focus(TrusteeForm::control(k));
            return;
        }
    }
    saved_ = form_->ok();
}

bool TrusteeScreen::run() {
    dialog_->activate();
    return saved_;
}

void TrusteeScreen::open() {
    dialog_->openModal();
}

void trustee(TableAccess& access, UserDialogs& dialogs, QWidget* parent, const QFont* font) {
    TrusteeScreen screen(access, dialogs, parent, font);
    screen.run();
}

}  // namespace wb::users
