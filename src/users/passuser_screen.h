// The password-change dialog (PASSUSER) over users::PassUserForm, for the employee on which
// the selected employee area stands.
//
// Three masked entries (old, new, repeated) bound to values of the screen's own registry,
// never to program-wide values; an entry cannot be left while blank (the form's rule). OK
// (default) hands the three entries to the form, which decides, warns and closes; Cancel
// (also Esc) closes without change. run() shows it modally; tests use open() and outcome().
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>

#include "base/prompt.h"
#include "base/registry.h"
#include "storage/table_access.h"
#include "ui/dialog.h"
#include "users/passuser_form.h"

namespace wb::users {

class PassUserScreen {
  public:
    // REQUIRES: as PassUserForm.
    PassUserScreen(TableAccess& access, Prompt& prompt, QWidget* parent = nullptr,
                   const QFont* font = nullptr);
    ~PassUserScreen();

    PassUserForm::Outcome run();
    void open();
    // The answer of the last OK (Open while none, Cancelled after Cancel).
    PassUserForm::Outcome outcome() const { return outcome_; }
    ui::Dialog& dialog() { return *dialog_; }

  private:
    Registry entries_;
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<PassUserForm> form_;
    PassUserForm::Outcome outcome_ = PassUserForm::Outcome::Open;
};

// PASSUSER with the program's table access and prompt.
void passuser(TableAccess& access, Prompt& prompt, QWidget* parent = nullptr,
              const QFont* font = nullptr);

}  // namespace wb::users
