// The production screen (SKPROC1) over ProductionForm: the document's number, date and
// remarks, its line list (DETAIL in key order, marked lines red) with the line buttons, the
// status and position labels and the twelve picture buttons of the document screens
// (pictures from the "library" folder of CDRV1, a standard arrow or disk when one is
// missing). Enter or a double click on a line edits it where line edit is enabled. The line
// dialog edits cdCode (picked from products, its name shown), cdWHouse, cdUnit and cdQty;
// its save checks the three codes before it closes. Button 8 opens the find list of
// production records; button 11 prints with form "Stock1" through the given print device, or
// when none was given to the document printer or the preview (ui/print_job.h). The dialog does not
// close while a document is being added or edited.
//
// registerProductionScreen: the main window's SKPROC1 (menu 2.5 and hot-spot 5) runs the
// screen with the level of its rights position.
// Thread rule: the user-interface thread only.
#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "codes/code_browser_screen.h"
#include "documents/proprn.h"
#include "entries/production_form.h"
#include "ui/dialog.h"

namespace wb::shell {
class MainWindowForm;
}

namespace wb::entries {

using PrinterFactory = std::function<std::unique_ptr<documents::PrintDevice>()>;

class ProductionScreen {
  public:
    ProductionScreen(const codes::CodeScreens& screens, PrinterFactory printer = {},
                     QWidget* parent = nullptr);
    ~ProductionScreen();

    // Opens the form with the level; false (nothing shown) when its tables cannot be opened.
    bool open(int level);
    // Shows the dialog modally until it closes (after open()).
    void run();
    // Shows it without waiting (tests).
    void show();

    ProductionForm& form() { return *form_; }
    ui::Dialog& dialog() { return *dialog_; }
    // The line dialog as the line buttons open it; `drive` runs while it is shown (tests),
    // else it runs modally.
    void setLineDriver(std::function<void(ui::Dialog&)> drive) { lineDriver_ = std::move(drive); }

  private:
    void build();
    bool lineDialog(bool isNew);
    void findDialog(weighing::FindList& list);
    void printDocument(const std::string& form);

    const codes::CodeScreens& screens_;
    PrinterFactory printer_;
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<RelayView> relay_;
    std::unique_ptr<weighing::DocContext> ctx_;
    std::unique_ptr<ProductionForm> form_;
    std::function<void(ui::Dialog&)> lineDriver_;
    ui::Browse* list_ = nullptr;
    View* lineView_ = nullptr;
};

// SKPROC1 for the main window; `screens` must outlive the window's form.
void registerProductionScreen(shell::MainWindowForm& form, const codes::CodeScreens& screens,
                              PrinterFactory printer = {});

}  // namespace wb::entries
