// The code-table menu's twelve commands: each opens the browser of its table in maintenance
// mode (POPCODE with the table's number as the entry's argument); the browser reads the
// user's level for the table itself. `screens` must outlive the main window's form.
// Thread rule: the user-interface thread only.
#pragma once

#include "codes/code_browser_screen.h"
#include "shell/main_window.h"

namespace wb::shell {

void registerCodeTableScreens(MainWindowForm& form, const codes::CodeScreens& screens);

}  // namespace wb::shell
