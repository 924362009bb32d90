/*
 * Builds the Qt widgets for the settings dialog and the font chooser, and registers VARSET and
 * FONTSEL with the main window. VarsetScreen places one label and one entry per form field on that
 * field's tab page. It sends each entry's check, the dialog's start and its close request to
 * VarsetForm. run() and finish() both end in form_->closed(), which saves the settings; open()
 * only shows the dialog modally, so finish() does the saving afterwards.
 */
#include "shell/settings_screen.h"

#include <QFontDialog>
#include <QLabel>
#include <QTabWidget>
#include <cmath>
#include <string>

#include "ui/entry_field.h"
#include "ui/fonts.h"
#include "ui/qt_text.h"

namespace wb::shell {

namespace {
// Layout in units of two pixels: the folder fills the dialog above the button.
constexpr ui::Rect kFolder{4, 4, 232, 162};
constexpr int kFirstRow = 5, kRowStep = 12;
constexpr int kLabelCol = 8, kLabelWidth = 55;
constexpr int kEntryCol = 68, kEntryHeight = 11;
constexpr ui::Rect kOkButton{172, 95, 50, 15};
// Windows measures font heights at 96 dots per inch.
constexpr double kPixelsPerPoint = 96.0 / 72.0;

// Paths get a fixed 160-unit scrolling entry; other fields get 8 units plus 5 per picture
// character, so "99999" gives 33.
int entryWidth(const VarsetField& f) {
    const std::string picture = f.picture;
    if (picture.rfind("@S", 0) == 0) return 160;  // scrolling paths
    return 8 + 5 * static_cast<int>(picture.size());
}
}  // namespace

VarsetScreen::VarsetScreen(Registry& values, Prompt& prompt, QWidget* parent, const QFont* font) {
    dialog_ = std::make_unique<ui::Dialog>(VarsetForm::kTitle, VarsetForm::kWidth,
                                           VarsetForm::kHeight, parent, font, &values);
    form_ = std::make_unique<VarsetForm>(values, dialog_->view(), prompt);
    ui::Dialog& d = *dialog_;

    std::vector<std::string> pages(VarsetForm::pages().begin(), VarsetForm::pages().end());
    QTabWidget* folder = d.folder("OFOLDER", kFolder, pages);
    // Each page keeps its own next row, starting at kFirstRow and moving down kRowStep for each
    // field placed on it.
    std::vector<int> rows(pages.size(), kFirstRow);
    for (const VarsetField& f : VarsetForm::fields()) {
        d.into(folder->widget(f.page));
        int& row = rows[static_cast<size_t>(f.page)];
        // Label names follow the control's name: CDRV1 gives ODRV1, whose label is LDRV1.
        QLabel* label = d.label("L" + VarsetForm::control(f.variable).substr(1),
                                {row + 1, kLabelCol, kLabelWidth, 10}, f.label);
        ui::GetOptions o;
        o.picture = f.picture;
        const std::string variable = f.variable;
        // The check runs through form_, which exists before this loop, each time the entry is
        // left.
        o.valid = [this, variable] { return form_->valid(variable); };
        // The label's accelerator moves to its entry.
        label->setBuddy(d.get(f.variable, {row, kEntryCol, entryWidth(f), kEntryHeight}, o));
        row += kRowStep;
    }
    // Placement returns to the dialog itself, so the button sits outside the tab folder.
    d.into(nullptr);
    ui::ButtonOptions ok;
    ok.isDefault = true;
    d.button(
        "OOK", kOkButton, VarsetForm::kOk, [this] { form_->ok(); }, ok);
}

VarsetScreen::~VarsetScreen() = default;

ui::Activation VarsetScreen::activation() {
    ui::Activation a;
    a.init = [this] { form_->open(); };
    a.canClose = [this] { return form_->canClose(); };
    return a;
}

void VarsetScreen::run() {
    dialog_->activate(activation());
    // closed() follows activate(), so the settings are saved however the dialog ended.
    form_->closed();
}

void VarsetScreen::open() {
    dialog_->openModal(activation());
}

bool VarsetScreen::finish() {
    return form_->closed();
}

std::optional<FontChoice> QtFontChooser::choose(const FontChoice& preset) {
    const QFont shown = ui::makeFont(preset.face, preset.width, preset.height, false);
    QFontDialog dialog(shown, parent_);
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    dialog.setCurrentFont(shown);
    if (onOpen_) onOpen_(dialog);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QFont chosen = dialog.selectedFont();

    FontChoice c;
    // An unchanged family keeps the preset's code page 874 face exactly, instead of converting
    // Qt's family name back.
    c.face = chosen.family() == shown.family() ? preset.face : ui::toCp874(chosen.family());
    // Point sizes convert at 96/72: a 9-point font gives 12 pixels, stored as a height of -12.
    const double pixels =
        chosen.pixelSize() > 0 ? chosen.pixelSize() : chosen.pointSizeF() * kPixelsPerPoint;
    c.height = -static_cast<int>(std::lround(pixels));
    c.width = preset.width;  // the dialog offers no width: keep the one held
    return c;
}

void varset(Prompt& prompt, const QFont* font) {
    VarsetScreen screen(Registry::global(), prompt, nullptr, font);
    screen.run();
}

bool fontselScreen(Prompt& prompt, int n) {
    QtFontChooser chooser;
    return fontsel(Registry::global(), chooser, prompt, n);
}

void registerSettingsScreens(MainWindowForm& form, Prompt& prompt, const QFont* font) {
    // The first argument is ignored; FONTSEL's second argument is the font number, which fontsel()
    // checks against 1-6.
    form.registerScreen("VARSET", [&prompt, font](int, int) { varset(prompt, font); });
    form.registerScreen("FONTSEL", [&prompt](int, int n) { fontselScreen(prompt, n); });
}

}  // namespace wb::shell
