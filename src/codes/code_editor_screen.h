// The code-table editor's dialog (CEDIT01 to CEDIT12) over CodeEditorForm.
//
// One labelled entry per field of the table's editor, top to bottom (a product's unit beside
// its price), bound to the form's edit buffers in the dialog's own values; leaving an entry
// runs the form's check (a unit opens the nested unit picker, which cannot change units).
// Enter moves to the next entry. "&บันทึก" saves, "&ยกเลิก" (also Esc) closes without any
// check; an employee editor opened by a user of the highest level for that table also has
// the password and rights buttons, which change the edited employee at once.
// run() shows the dialog modally (nothing when the form refuses to open) and returns what
// was written; tests use open() and finish().
// Thread rule: the user-interface thread only.
#pragma once

#include <QWidget>
#include <memory>

#include "base/registry.h"
#include "codes/code_browser_screen.h"
#include "codes/code_editor.h"
#include "ui/dialog.h"

namespace wb::codes {

class CodeEditorScreen {
  public:
    CodeEditorScreen(const CodeScreens& screens, int tableNo, bool isNew,
                     QWidget* parent = nullptr);
    ~CodeEditorScreen();

    CodeEditorForm::Outcome run();
    // False when the form refused to open (nothing is shown).
    bool open();
    CodeEditorForm::Outcome finish();
    ui::Dialog& dialog() { return *dialog_; }
    CodeEditorForm& form() { return *form_; }

  private:
    bool build();

    const CodeScreens& screens_;
    Registry buffers_;
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<CodeEditorForm> form_;
};

}  // namespace wb::codes
