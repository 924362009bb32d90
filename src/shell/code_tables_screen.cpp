/*
 * Registers POPCODE on the main form; its handler ignores the first argument and opens the browser
 * of table tableNo.
 */
#include "shell/code_tables_screen.h"

namespace wb::shell {

void registerCodeTableScreens(MainWindowForm& form, const codes::CodeScreens& screens) {
    form.registerScreen("POPCODE",
                        [&screens](int, int tableNo) { codes::popcode(screens, tableNo); });
}

}  // namespace wb::shell
