// The code-table browser's dialog (POPCODE) over a CodeBrowser, and the calls the program
// makes of it: the twelve maintenance commands and the picker's dialog.
//
// CodeBrowserScreen builds the dialog the browser describes: the code and search texts
// (entries bound to CGET1 and CGET2 of the dialog's own values, kept equal to the
// browser's), the list of the table in index order (deleted records red), the seven buttons
// and the record count. Leaving the code text goes to the code, leaving the search text by
// Enter or Tab searches (left by a click, the click runs instead); Enter anywhere in the dialog
// (after the check of the entry it leaves) and a double click on a row choose. Add and edit open
// the table's editor (CodeEditorScreen) and after an add place the list's row on the new record.
// The browser attaches to the dialog once it shows. run() shows it modally; tests use open().
//
// CodeScreens is what these screens need of the program; it must outlive them.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>

#include "base/prompt.h"
#include "base/registry.h"
#include "codes/code_browser.h"
#include "codes/code_pick.h"
#include "storage/table_access.h"
#include "ui/dialog.h"
#include "users/user_dialogs.h"

namespace wb::codes {

struct CodeScreens {
    TableAccess& access;
    Prompt& prompt;
    users::UserDialogs& dialogs;  // the rights editor's legend
    const QFont* font = nullptr;  // the screen font
};

class CodeBrowserScreen {
  public:
    // REQUIRES: browser.open() and start() done. parent nullptr: the active modal dialog.
    CodeBrowserScreen(CodeBrowser& browser, const CodeScreens& screens, QWidget* parent = nullptr);
    ~CodeBrowserScreen();

    void run();
    void open();
    ui::Dialog& dialog() { return *dialog_; }
    ui::Browse& browse() { return *browse_; }
    // CSELECT as the Enter key runs it: the entry holding the focus is left first.
    void enter();

  private:
    void select();
    void edit(bool isNew);

    CodeBrowser& browser_;
    const CodeScreens& screens_;
    Registry values_;  // CGET1, CGET2
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<RelayView> bridge_;
    ui::Browse* browse_ = nullptr;
    ui::EntryField* searchField_ = nullptr;
};

// POPCODE from the code-table menu: the browser of table 1..12 in maintenance mode, with the
// user's level for it; every table is closed afterwards.
void popcode(const CodeScreens& screens, int tableNo);

// The dialog a picker shows its browser in, over the active modal dialog.
BrowserDialog browserDialog(const CodeScreens& screens);

}  // namespace wb::codes
