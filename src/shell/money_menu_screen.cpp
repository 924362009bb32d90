/*
 * Registers MNPROC1 to MNPROC4 on the form. Each handler holds screens by reference and find and
 * print by copy. At every opening it rereads the settings file that VARFILE names, builds the
 * money services and calls entries::mnproc with its kind and the caller's level. The handler's
 * second argument goes unused.
 */
#include "shell/money_menu_screen.h"

#include <optional>

#include "entries/money_screen.h"
#include "shell/settings.h"
#include "shell/settings_names.h"

namespace wb::shell {

void registerMoneyScreens(MainWindowForm& form, const codes::CodeScreens& screens,
                          weighing::FindDialog find,
                          std::function<void(const std::string& form)> print) {
    for (int kind = 1; kind <= 4; ++kind) {
        form.registerScreen(
            "MNPROC" + std::to_string(kind), [&screens, kind, find, print](int level, int) {
                Registry& values = screens.access.workspace().values();
                // A settings file that cannot be read gives every caption its
                // default.
                std::optional<IniFile> ini = IniFile::load(settingsFile(values));
                entries::MoneyServices services{screens.access, screens.prompt,
                                                screens.font,   codes::browserDialog(screens),
                                                find,           print};
                entries::mnproc(services, kind, level,
                                entries::readMoneySettings(ini ? *ini : IniFile{}, kind, caption));
            });
    }
}

}  // namespace wb::shell
