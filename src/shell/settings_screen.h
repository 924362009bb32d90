// The settings dialog (VARSET) over VarsetForm, and the font choice (FONTSEL) with the
// platform's font dialog.
//
// VarsetScreen builds the dialog: a folder of the form's pages, each field a label and an
// entry bound to its program-wide value (checked by the form when it is left) and the OK
// button. Closing, by the button or the close box, asks the form's closing check; once
// closed the form saves. run() shows it modally; tests use open() and finish().
//
// QtFontChooser offers a font in QFontDialog: the settings' Windows face is shown as the
// installed family that stands for it (shell/fonts.h); confirming the same family keeps
// the Windows face, so an unchanged choice leaves the settings file's face as it was.
// Heights are character heights in pixels (negative), as the settings hold them.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

#include "base/prompt.h"
#include "base/registry.h"
#include "shell/main_window.h"
#include "shell/settings_font.h"
#include "shell/settings_form.h"
#include "ui/dialog.h"

namespace wb::shell {

class VarsetScreen {
  public:
    VarsetScreen(Registry& values, Prompt& prompt, QWidget* parent = nullptr,
                 const QFont* font = nullptr);
    ~VarsetScreen();

    void run();
    // Shows the dialog without waiting (tests); finish() once it has closed saves.
    void open();
    bool finish();
    ui::Dialog& dialog() { return *dialog_; }
    VarsetForm& form() { return *form_; }

  private:
    ui::Activation activation();

    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<VarsetForm> form_;
};

class QtFontChooser : public FontChooser {
  public:
    explicit QtFontChooser(QWidget* parent = nullptr) : parent_(parent) {}
    std::optional<FontChoice> choose(const FontChoice& preset) override;
    // Runs on the dialog once it is set up, before it is shown (tests answer it there).
    void setOnOpen(std::function<void(QWidget&)> f) { onOpen_ = std::move(f); }

  private:
    QWidget* parent_;
    std::function<void(QWidget&)> onOpen_;
};

// VARSET and FONTSEL(n) on the program's values.
void varset(Prompt& prompt, const QFont* font = nullptr);
bool fontselScreen(Prompt& prompt, int n);

// Registers VARSET and FONTSEL with the main window. The prompt and font must outlive it.
void registerSettingsScreens(MainWindowForm& form, Prompt& prompt, const QFont* font = nullptr);

}  // namespace wb::shell
