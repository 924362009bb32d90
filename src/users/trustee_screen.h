// The rights editor (TRUSTEE) over users::TrusteeForm, for the employee on which the
// selected employee area stands.
//
// Thirty-three labelled one-digit entries in three columns of eleven, bound to values of
// the screen's own registry (CTRUST_01.. behind OTRUST_01..); leaving one runs the form's
// check (the level legend for anything but 0-6). OK (default) passes the entries that were
// changed without being left to the same check, then lets the form save and close; Cancel
// (also Esc) closes without change. run() shows it modally; tests use open().
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <QWidget>
#include <memory>
#include <string>

#include "base/registry.h"
#include "storage/table_access.h"
#include "ui/dialog.h"
#include "users/trustee_form.h"
#include "users/user_dialogs.h"

namespace wb::users {

class TrusteeScreen {
  public:
    // REQUIRES: as TrusteeForm.
    TrusteeScreen(TableAccess& access, UserDialogs& dialogs, QWidget* parent = nullptr,
                  const QFont* font = nullptr);
    ~TrusteeScreen();

    // True when the rights were saved.
    bool run();
    void open();
    bool saved() const { return saved_; }
    ui::Dialog& dialog() { return *dialog_; }
    TrusteeForm& form() { return *form_; }

  private:
    void ok();
    std::string typed(int position) const;

    Registry entries_;
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<TrusteeForm> form_;
    bool saved_ = false;
};

// TRUSTEE with the program's table access; `dialogs` shows the level legend.
void trustee(TableAccess& access, UserDialogs& dialogs, QWidget* parent = nullptr,
             const QFont* font = nullptr);

}  // namespace wb::users
