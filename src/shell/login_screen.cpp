/*
 * Builds the login dialog over users::LoginForm, and the users forms' legend and notice dialogs,
 * with ui::Dialog. LoginScreen fills its own registry with blank user and password texts of the
 * form's lengths before building the dialog, so the entries bind to values of that size. The form
 * is given the dialog's view, the small dialogs and a sound player. OK hands the typed texts to
 * the form, and the form's finish() gives the answer once the dialog has closed.
 */
#include "shell/login_screen.h"

#include "base/sound.h"
#include "ui/entry_field.h"
#include "users/rights.h"

namespace wb::shell {

namespace {
// The typed entries, named so that the form's control names (OUSER, OPASS) find them.
constexpr const char* kUserEntry = "CUSER";
constexpr const char* kPassEntry = "CPASS";

}  // namespace

QWidget* QtUserDialogs::owner() const {
    // Over the dialog that asks (the rights editor), not under it beside the main window.
    QWidget* w = ui::dialogOwner();
    return w ? w : parent_;
}

void QtUserDialogs::legend() {
    ui::Dialog d(users::kLegendTitle, users::kLegendWidth, users::kLegendHeight, owner(), font_);
    int row = 5;
    int i = 0;
    // There is one label per legend line, named LEVEL0, LEVEL1 and so on, placed 14 units apart
    // from row 5. The OK button goes 6 units below the last row.
    for (const std::string& line : users::levelLegend()) {
        d.label("LEVEL" + std::to_string(i++), {row, 8, 120, 10}, line);
        row += 14;
    }
    // The button is both default and cancel, so Enter and Esc both close the legend.
    d.button(
        "OK", {row + 6, 45, 40, 14}, users::kLegendButton, [&d] { d.end(); },
        ui::ButtonOptions{.isDefault = true, .isCancel = true});
    d.activate();
}

void QtUserDialogs::notice(const std::string& text) {
    Registry values;
    // The text goes into a local registry under CNOTICE, the name the multi-line box binds to.
    values.set("CNOTICE", Value::text(text));
    ui::Dialog d(users::kNoticeTitle, users::kNoticeWidth, users::kNoticeHeight, owner(), font_,
                 &values);
    // The box is as the form says; it is given the dialog's width so the text can be read.
    d.multiGet("CNOTICE", {5, 5, 270, 175}, true);
    d.button(
        "OBACK", {185, 110, 60, 14}, users::kNoticeButton, [&d] { d.end(); },
        ui::ButtonOptions{.isDefault = true, .isCancel = true});
    d.activate();
}

LoginScreen::LoginScreen(TableAccess& access, Prompt& prompt, QWidget* parent, const QFont* font,
                         std::function<void(const std::string&)> play)
    : dialogs_(parent, font) {
    using users::LoginForm;
    // Both entries are padded with blanks to the form's lengths, so they start empty but already
    // sized.
    entries_.set(kUserEntry, Value::text(std::string(LoginForm::kUserLength, ' ')));
    entries_.set(kPassEntry, Value::text(std::string(LoginForm::kPasswordLength, ' ')));
    dialog_ = std::make_unique<ui::Dialog>(LoginForm::kTitle, LoginForm::kWidth, LoginForm::kHeight,
                                           parent, font, &entries_);
    // With no player given, files play through the program's sound().
    if (!play) play = [](const std::string& f) { sound().play(f, false); };
    // form_ is built after dialog_ and dialogs_, which it is handed, and is destroyed before them
    // because it is declared after them.
    form_ = std::make_unique<LoginForm>(
        users::LoginServices{access, prompt, dialog_->view(), dialogs_, std::move(play)});

    ui::Dialog& d = *dialog_;
    ui::BitmapOptions welcome;
    welcome.stretch = true;
    // A left click anywhere on the welcome picture calls the form's welmess().
    welcome.left = [this](int, int) { form_->welmess(); };
    d.bitmap("OWELCOME", {2, 2, 88, 50}, form_->welcomePicture(), welcome);
    d.label("LUSER", {70, 10, 65, 10}, LoginForm::kUserLabel);
    ui::GetOptions user;
    user.picture = LoginForm::kUserPicture;
    d.get(kUserEntry, {68, 78, 95, 12}, user);
    d.label("LPASS", {90, 10, 65, 10}, LoginForm::kPasswordLabel);
    ui::GetOptions pass;
    pass.picture = LoginForm::kPasswordPicture;
    pass.password = true;
    d.get(kPassEntry, {88, 78, 50, 12}, pass);
    // The entries are read when OK is pressed and passed as the registry holds them, padding
    // blanks included.
    d.button(
        "OOK", {130, 35, 50, 15}, LoginForm::kOk,
        [this] { form_->ok(entries_.get(kUserEntry).str(), entries_.get(kPassEntry).str()); },
        ui::ButtonOptions{.isDefault = true});
    d.button(
        "OCANCEL", {130, 100, 50, 15}, LoginForm::kCancel, [this] { form_->cancel(); },
        ui::ButtonOptions{.isCancel = true});
}

LoginScreen::~LoginScreen() = default;

bool LoginScreen::run() {
    // The init action runs shown() once the dialog is up: first the form's opening step, then the
    // test hook.
    dialog_->activate(ui::Activation{.init = [this] { shown(); }});
    // finish() is read after activate() has returned, so it reflects OK or Cancel.
    return form_->finish();
}

void LoginScreen::open() {
    dialog_->openModal(ui::Activation{.init = [this] { shown(); }});
}

void LoginScreen::shown() {
    form_->opened();
    if (onShown_) onShown_(*dialog_);
}

bool LoginScreen::finish() {
    return form_->finish();
}

bool passwc(TableAccess& access, Prompt& prompt, const QFont* font) {
    LoginScreen screen(access, prompt, nullptr, font);
    return screen.run();
}

}  // namespace wb::shell
