/*
 * Registers one screen factory per weighing kind, TRPROC1 to TRPROC5. Each factory reads the
 * settings file and opens the weighing screen when called.
 */
#include "shell/weighing_menu_screen.h"

#include <optional>
#include <string>

#include "shell/settings.h"
#include "shell/settings_names.h"
#include "weighing/weighing_screen.h"

namespace wb::shell {

void registerWeighingScreens(MainWindowForm& form, const codes::CodeScreens& screens) {
    for (int kind = 1; kind <= 5; ++kind) {
        // kind is captured by value so each factory keeps its own number, and screens by
        // reference, hence its lifetime rule. The second argument is ignored.
        form.registerScreen("TRPROC" + std::to_string(kind), [&screens, kind](int level, int) {
            Registry& values = screens.access.workspace().values();
            // A settings file that cannot be read gives every caption its default.
            std::optional<IniFile> ini = IniFile::load(settingsFile(values));
            weighing::WeighingServices services{screens.access, screens.prompt, screens.font,
                                                codes::browserDialog(screens)};
            weighing::trproc(services, kind, level,
                             weighing::readWeighingSettings(ini ? *ini : IniFile{}, kind, caption));
        });
    }
}

}  // namespace wb::shell
