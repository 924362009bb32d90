// The login dialog (PASSWC) over users::LoginForm, and the users forms' small dialogs
// (the notice of the login, the rights legend).
//
// LoginScreen builds the dialog: the welcome picture (a click shows the notice), the user
// and password entries, OK (default) and Cancel (also Esc). Its entries are bound to values
// of its own registry, never to the program's CUSER, which only a successful check sets.
// run() shows it modally and returns PASSWC's answer; tests use open() and finish().
// Thread rule: the user-interface thread only.
#pragma once

#include <QFont>
#include <functional>
#include <memory>
#include <string>

#include "base/prompt.h"
#include "base/registry.h"
#include "storage/table_access.h"
#include "ui/dialog.h"
#include "users/login_form.h"
#include "users/user_dialogs.h"

namespace wb::shell {

class QtUserDialogs : public users::UserDialogs {
  public:
    explicit QtUserDialogs(QWidget* parent = nullptr, const QFont* font = nullptr)
        : parent_(parent), font_(font) {}
    void legend() override;
    void notice(const std::string& text) override;

  private:
    QWidget* owner() const;  // the active dialog, else the parent given

    QWidget* parent_;
    const QFont* font_;
};

class LoginScreen {
  public:
    LoginScreen(TableAccess& access, Prompt& prompt, QWidget* parent = nullptr,
                const QFont* font = nullptr,
                std::function<void(const std::string&)> play = nullptr);
    ~LoginScreen();

    bool run();
    // Shows the dialog without waiting (tests); finish() once it has closed.
    void open();
    bool finish();
    ui::Dialog& dialog() { return *dialog_; }
    // Runs once the dialog shows, after its opening sound.
    void setOnShown(std::function<void(ui::Dialog&)> f) { onShown_ = std::move(f); }

  private:
    Registry entries_;  // the typed user and password
    std::unique_ptr<ui::Dialog> dialog_;
    QtUserDialogs dialogs_;
    std::unique_ptr<users::LoginForm> form_;
    std::function<void(ui::Dialog&)> onShown_;
    void shown();
};

// PASSWC with the program's table access and prompt.
bool passwc(TableAccess& access, Prompt& prompt, const QFont* font = nullptr);

}  // namespace wb::shell
