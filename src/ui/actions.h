// Running what a person starts: every button, key binding, click, timer tick and field
// check goes through runAction(), so an exception from the logic never unwinds through Qt.
//
// The program installs its error handler as the guard (it shows the error dialog and may
// run the action again on Retry); until then a failed action shows its message in a stop
// box. runAction() returns true when the action completed.
// Thread rule: the user-interface thread only.
#pragma once

#include <functional>

namespace wb::ui {

using ActionGuard = std::function<bool(const std::function<void()>&)>;

// An empty guard restores the stop box.
void setActionGuard(ActionGuard guard);
bool runAction(const std::function<void()>& action);
// Runs a check; a check that fails with an exception counts as false.
bool runCheck(const std::function<bool()>& check);

}  // namespace wb::ui
