/*
 * Runs user actions under an installable guard kept in a function-local static. Without a guard,
 * stopBox catches wb::Error and std::exception and shows their text in a critical message box.
 * runCheck wraps a bool check in runAction, so any failure reads as false.
 */
#include "ui/actions.h"

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <string>

#include "base/error.h"
#include "ui/qt_text.h"

namespace wb::ui {

namespace {

ActionGuard& guardSlot() {
    static ActionGuard guard;
    return guard;
}

// Exceptions of other types escape stopBox and are swallowed by runAction's catch, with no
// message.
bool stopBox(const std::function<void()>& action) {
    std::string what;
    try {
        action();
        return true;
    } catch (const Error& e) {
        // The error's description is preferred over what(), and the file name is appended when it
        // is set.
        what = e.info().description.empty() ? e.what() : e.info().description;
        if (!e.info().filename.empty()) what += ": " + e.info().filename;
    } catch (const std::exception& e) {
        what = e.what();
    }
    QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("  ข้อผิดพลาดของโปรแกรม"),
                          fromUtf8(what));
    return false;
}

}  // namespace

void setActionGuard(ActionGuard guard) {
    guardSlot() = std::move(guard);
}

bool runAction(const std::function<void()>& action) {
    if (!action) return true;
    try {
        if (guardSlot()) return guardSlot()(action);
        return stopBox(action);
    } catch (...) {
        // A guard that lets an exception out must still not unwind through Qt.
        return false;
    }
}

bool runCheck(const std::function<bool()>& check) {
    if (!check) return true;
    bool ok = false;
    if (!runAction([&] { ok = check(); })) return false;
    return ok;
}

}  // namespace wb::ui
