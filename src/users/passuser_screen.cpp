/*
 * Builds the password-change dialog over a private Registry holding one value per entry and wires
 * its controls and buttons to PassUserForm. The order matters: the dialog is made first so the
 * form can take its view, then the window title comes from the form, then entries and buttons are
 * added. OK stores whatever the form decides in outcome_, Cancel stores Cancelled, and run() shows
 * the dialog and reports that value.
 */
#include "users/passuser_screen.h"

#include <QLabel>
#include <string>

#include "ui/entry_field.h"

namespace wb::users {

namespace {
// The value behind a control: its name with C for the leading O (OOLDPASS -> COLDPASS).
std::string entryValue(const char* control) {
    return "C" + std::string(control + 1);
}
}  // namespace

PassUserScreen::PassUserScreen(TableAccess& access, Prompt& prompt, QWidget* parent,
                               const QFont* font) {
    const std::string blank(PassUserForm::kEntryLength, ' ');
    // Each value starts as six blanks, so an entry never visited still reads as blank and the
    // form's ok() sends the focus back to it.
    for (const char* c : PassUserForm::kControls) entries_.set(entryValue(c), Value::text(blank));
    // The form reads the record first: its title names the employee.
    dialog_ = std::make_unique<ui::Dialog>("", PassUserForm::kWidth, PassUserForm::kHeight, parent,
                                           font, &entries_);
    form_ = std::make_unique<PassUserForm>(access, prompt, dialog_->view());
    ui::Dialog& d = *dialog_;
    d.setWindowTitle(QString::fromStdString(form_->title()));

    for (size_t i = 0; i < PassUserForm::kControls.size(); ++i) {
        // Entries fall at rows 12, 30 and 48; each label sits one unit lower than its entry.
        const int row = 12 + 18 * static_cast<int>(i);
        const std::string value = entryValue(PassUserForm::kControls[i]);
        QLabel* label =
            d.label("L" + value.substr(1), {row + 1, 10, 55, 10}, PassUserForm::kLabels[i]);
        ui::GetOptions o;
        o.picture = PassUserForm::kPicture;
        o.password = true;
        // The value name is captured by copy because the loop's string is gone by the time the
        // check runs.
        o.valid = [this, value] { return PassUserForm::mayLeave(entries_.get(value).str()); };
        label->setBuddy(d.get(value, {row, 70, 50, 12}, o));  // Alt+letter moves to it
    }
    ui::ButtonOptions ok;
    ok.isDefault = true;
    d.button(
        "OOK", {62, 20, 45, 15}, PassUserForm::kOk,
        [this] {
            // The three entries are read from the private registry in control order: old, new,
            // repeat.
            outcome_ = form_->ok(entries_.get(entryValue(PassUserForm::kControls[0])).str(),
                                 entries_.get(entryValue(PassUserForm::kControls[1])).str(),
                                 entries_.get(entryValue(PassUserForm::kControls[2])).str());
        },
        ok);
    ui::ButtonOptions cancel;
    cancel.isCancel = true;
    d.button(
        "OCANCEL", {62, 75, 45, 15}, PassUserForm::kCancel,
        [this] {
            outcome_ = PassUserForm::Outcome::Cancelled;
            form_->cancel();
        },
        cancel);
}

PassUserScreen::~PassUserScreen() = default;

PassUserForm::Outcome PassUserScreen::run() {
    dialog_->activate();
    return outcome_;
}

void PassUserScreen::open() {
    dialog_->openModal();
}

void passuser(TableAccess& access, Prompt& prompt, QWidget* parent, const QFont* font) {
    PassUserScreen screen(access, prompt, parent, font);
    screen.run();
}

}  // namespace wb::users
