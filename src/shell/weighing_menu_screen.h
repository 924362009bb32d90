// The weighing commands of the menu and the main picture (TRPROC1..TRPROC5): each opens the
// weighing screen of its kind with the user's rights level, its captions and formulas read
// from the settings file each time it opens. `screens` must outlive the main window's form.
// Thread rule: the user-interface thread only.
#pragma once

#include "codes/code_browser_screen.h"
#include "shell/main_window.h"

namespace wb::shell {

void registerWeighingScreens(MainWindowForm& form, const codes::CodeScreens& screens);

}  // namespace wb::shell
