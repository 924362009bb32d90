// The general-entries commands 2.1 to 2.4 (and the picture hot-spots 3 and 4): MNPROC1 to
// MNPROC4 open the money screen of their kind with the user's level for the command, the
// remark captions and loan formulas read from the settings file at each opening. `find`
// and `print` replace the document find list and the document printer (tests); empty ones
// leave them. `screens` must outlive the main window's form.
// Thread rule: the user-interface thread only.
#pragma once

#include <functional>
#include <string>

#include "codes/code_browser_screen.h"
#include "shell/main_window.h"
#include "weighing/procmove.h"

namespace wb::shell {

void registerMoneyScreens(MainWindowForm& form, const codes::CodeScreens& screens,
                          weighing::FindDialog find = {},
                          std::function<void(const std::string& form)> print = {});

}  // namespace wb::shell
