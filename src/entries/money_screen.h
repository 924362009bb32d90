// MoneyScreen: the money document screens on the desktop (MNPROC1..MNPROC4), a thin screen
// over MoneyForm.
//
// open(level) opens the form (its tables, values and the last document) and builds the
// dialog: for payments and receipts the 520 x 610 layout with number, date, party and name,
// the three remarks, the line list of the document (DETAIL, deleted lines red) with its add,
// edit and delete buttons and the total, the three payment methods with their whole-total
// buttons, cheque number and bank, the status and position texts and the twelve tool-bar
// picture buttons (OBTN_01..OBTN_12); loans have the 520 x 340 layout with the amount typed
// and no lines. Every entry field is bound to its screen value by name and runs the form's
// check when it is left; the form enables, refreshes and focuses controls through the
// dialog's View. Enter or a double click on a line edits it while the line edit button is
// enabled. PgUp / PgDn, Ctrl+Home / Ctrl+End move, F9 saves; Esc cancels an edit, or leaves.
//
// The line dialog and the open-ticket selection are built here (money_lines_screen.cpp);
// the code picker is the services' function, and so are the find list and printing when
// given (else the document find list and the program's document printing, lines included
// for payments and receipts).
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <functional>
#include <memory>
#include <string>

#include "base/prompt.h"
#include "codes/code_pick.h"
#include "entries/money_form.h"
#include "storage/table_access.h"
#include "weighing/procmove.h"

namespace wb::ui {
class Dialog;
class Browse;
}  // namespace wb::ui

namespace wb::entries {

// Called with each nested dialog once it is built, before it shows (tests drive it).
using MoneyDialogHook = std::function<void(ui::Dialog&)>;

struct MoneyServices {
    TableAccess& access;
    Prompt& prompt;
    const QFont* font = nullptr;  // the screen font
    codes::BrowserDialog codePicker{};
    weighing::FindDialog find{};  // empty: the document find list
    // Prints the shown document with a form ("Money1".."Money4"); empty: the document printer.
    std::function<void(const std::string& form)> print{};
    MoneyDialogHook nested{};
};

class MoneyScreen {
  public:
    MoneyScreen(MoneyServices services, int kind, MoneySettings settings);
    ~MoneyScreen();

    // False (nothing shown) when the form cannot open its tables.
    bool open(int level);
    void run();
    // Shows it without waiting (tests).
    void show();

    ui::Dialog& dialog() { return *dialog_; }
    MoneyForm& form() { return *form_; }
    ui::Browse* lines() { return lines_; }

  private:
    class ScreenView;
    void build();
    void buildLines(int row);
    void buildPayment(int row);
    void buildToolBar(int row);
    void buildKeys();
    void field(const std::string& value, int row, int col, const std::string& picture = {},
               int width = 58);
    void caption(const std::string& name, int row, int col, const std::string& utf8);
    bool buttonEnabled(const char* name);
    bool lineDialog(bool isNew);
    void selection(TicketSelection& sel);

    MoneyServices services_;
    int kind_;
    std::unique_ptr<ScreenView> view_;
    std::unique_ptr<weighing::DocContext> ctx_;
    std::unique_ptr<MoneyForm> form_;
    std::unique_ptr<ui::Dialog> dialog_;
    ui::Browse* lines_ = nullptr;
};

// MNPROC1..MNPROC4: the screen of a kind with the rights level, run until closed.
void mnproc(const MoneyServices& services, int kind, int level, MoneySettings settings);

}  // namespace wb::entries
