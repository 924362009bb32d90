// WeighingScreen: the weighing form on the desktop (TRPROC1..TRPROC5), a thin screen over
// WeighingForm.
//
// open(level) opens the form (its tables, values and the last ticket) and builds the
// dialog: for kinds 1-4 the 520 x 640 layout with codes, names, grades, remarks, the
// weigh-in and weigh-out rows, price, deductions, amounts and settlement; for kind 5 the
// reduced 520 x 390 layout. Every entry field is bound to its screen value by name (OWIN
// shows CWIN) and runs the form's check when it is left; the form enables, refreshes and
// focuses the controls through the dialog's View. The weights and the net weight are shown
// large. The two weigh buttons run the scale reading and hand its weight to the form; the
// pay buttons put the whole amount on one method; the twelve tool-bar picture buttons
// (OBTN_01..OBTN_12, pictures from CDRV1's library folder, Thai tool tips) move, start a
// step, edit, delete, find, save, cancel, print (right click or the context-menu key: the
// "Print" layout) and leave.
//
// Keys besides Tab and Enter: PgUp / PgDn previous / next, Ctrl+Home / Ctrl+End first /
// last, F2 weigh in/out, F3 edit, F4 find, F5 / F6 weigh truck in / out, F8 delete mark,
// F9 save, Ctrl+P print; Esc cancels a step, or leaves the form when no step is open. A key
// does what its button does and only while that button is enabled.
//
// The nested dialogs (truck entry with its waiting-trucks list, code picker, find list,
// order list, scale reading, printing) are the services' functions, so tests can script them.
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/prompt.h"
#include "codes/code_pick.h"
#include "storage/table_access.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_lists_screen.h"

class QWidget;

namespace wb::ui {
class Dialog;
}

namespace wb::weighing {

struct WeighingServices {
    TableAccess& access;
    Prompt& prompt;
    const QFont* font = nullptr;  // the screen font
    codes::BrowserDialog codePicker{};
    // The scale reading for weigh-in (1) or weigh-out (2): the weight taken, nullopt when
    // none. Empty: the scale dialog.
    std::function<std::optional<double>(int which, QWidget* parent)> readWeight{};
    // Prints the shown ticket with a layout; empty: printWeighingTicket.
    std::function<void(const std::string& layout)> print{};
    // Called with each nested dialog before it shows (tests).
    DialogHook nested{};
};

class WeighingScreen {
  public:
    WeighingScreen(WeighingServices services, int kind, WeighingSettings settings);
    ~WeighingScreen();

    // False (nothing shown) when the form cannot open its tables.
    bool open(int level);
    // Shows the dialog modally until it closes.
    void run();
    // Shows it without waiting (tests).
    void show();

    ui::Dialog& dialog() { return *dialog_; }
    WeighingForm& form() { return *form_; }

    // What the tool bar and the weigh and pay buttons do.
    void move(int mode);
    void startStep(bool weigh);
    void markDeleted();
    void save();
    void cancel();
    void print(bool alternative);
    void weigh(int which);
    void leave();

  private:
    class ScreenView;
    void build();
    void buildKinds1to4();
    void buildKind5();
    void buildToolBar(int row);
    void buildKeys();
    // The heading and the weigh-in and weigh-out rows under it.
    void weighRows(int row);
    void separator(int row);
    // Pay button i (0-2) with its caption and settlement field.
    void payRow(int i, int row);
    void field(const std::string& value, int row, int col, const std::string& picture = {},
               int width = 58);
    void caption(const std::string& name, int row, int col, const std::string& utf8);
    void valueCaption(const std::string& value, int row, int col);
    bool buttonEnabled(const char* name);
    void regain();
    void printLayout(const std::string& layout);

    WeighingServices services_;
    int kind_;
    std::unique_ptr<ScreenView> view_;
    std::unique_ptr<DocContext> ctx_;
    std::unique_ptr<WeighingForm> form_;
    std::unique_ptr<ui::Dialog> dialog_;
    QFont big_;
};

// TRPROC1..TRPROC5: the weighing screen of a kind with the rights level, run until closed.
void trproc(const WeighingServices& services, int kind, int level, WeighingSettings settings);

}  // namespace wb::weighing
