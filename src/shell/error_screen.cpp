/*
 * Builds and runs the error handler's modal dialog, owned by the active window: the message, a
 * labelled list of stack lines, and a row of buttons whose clicks record an ErrorChoice and accept
 * the dialog. ask() returns the recorded choice, or Quit when the dialog ends any other way.
 * stop() passes its text to the prompt's stop box under the error title.
 */
#include "shell/error_screen.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "shell/prompt_error_ui.h"
#include "ui/launcher.h"
#include "ui/qt_text.h"

namespace wb::shell {

ErrorChoice ErrorScreen::ask(const ErrorInfo& error, const std::vector<std::string>& stack) {
    QDialog d(QApplication::activeWindow());
    d.setObjectName("ErrorDialog");
    d.setWindowTitle(ui::fromUtf8(kErrorTitle));
    d.setMinimumSize(300, 200);
    auto* layout = new QVBoxLayout(&d);
    auto* message = new QLabel(ui::fromUtf8(errormessage(error)), &d);
    message->setWordWrap(true);
    layout->addWidget(message);
    auto* stackLabel = new QLabel(QStringLiteral("&Stack List"), &d);
    auto* list = new QListWidget(&d);
    list->setObjectName("StackList");
    for (const std::string& line : stack) list->addItem(ui::fromUtf8(line));
    if (list->count() > 0) list->setCurrentRow(0);
    list->setMinimumHeight(60);
    stackLabel->setBuddy(list);
    layout->addWidget(stackLabel);
    layout->addWidget(list);

    // The choice stays Quit unless a choice button is clicked. The button lambdas capture it and
    // the dialog by reference, and both live until ask() returns.
    ErrorChoice choice = ErrorChoice::Quit;
    auto* buttons = new QHBoxLayout;
    auto add = [&](const char* caption, ErrorChoice c) {
        auto* b = new QPushButton(QString::fromUtf8(caption), &d);
        // With autoDefault off, Enter does not go to whichever button has focus; only the button
        // marked with setDefault answers it.
        b->setAutoDefault(false);
        QObject::connect(b, &QPushButton::clicked, &d, [&d, &choice, c] {
            choice = c;
            d.accept();
        });
        buttons->addWidget(b);
        return b;
    };
    QPushButton* quit = add("&Quit", ErrorChoice::Quit);
    // If both retry and default are allowed, or neither is, Quit is the default button. If only
    // one is allowed, that one is the default. For example, canRetry true and canDefault false
    // gives Quit false and Retry true.
    quit->setDefault(error.canRetry == error.canDefault);
    if (error.canRetry) add("&Retry", ErrorChoice::Retry)->setDefault(!error.canDefault);
    if (error.canDefault) add("&Default", ErrorChoice::Default)->setDefault(!error.canRetry);
    auto* log = new QPushButton(QStringLiteral("See Error.log file"), &d);
    log->setAutoDefault(false);
    // This click does not accept the dialog, so the dialog stays open while the editor is started
    // through the prompt.
    QObject::connect(log, &QPushButton::clicked, &d,
                     [this] { ui::winExec("Notepad.exe Error.log", {}, prompt_); });
    buttons->addWidget(log);
    layout->addLayout(buttons);

    // The call is posted with a zero delay, so the hook runs from exec()'s event loop once the
    // dialog is up.
    if (onShow_) QTimer::singleShot(0, &d, [this, &d] { onShow_(d); });
    // A rejection (Esc or the close box) is Quit, whatever a button recorded.
    if (d.exec() != QDialog::Accepted) return ErrorChoice::Quit;
    return choice;
}

void ErrorScreen::stop(const std::string& text) {
    prompt_.stop(text, kErrorTitle);
}

}  // namespace wb::shell
