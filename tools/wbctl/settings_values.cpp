/*
 * Loads a settings file and copies every defined setting into a registry under its variable name,
 * then adds VARFILE holding the file's path.
 */
#include "settings_values.h"

#include <cstdlib>

#include "shell/settings.h"
#include "shell/settings_names.h"

namespace wbctl {

std::optional<wb::IniFile> loadSettingsValues(const std::string& iniPath, wb::Registry& values,
                                              std::string* error) {
    std::optional<wb::IniFile> ini = wb::IniFile::load(iniPath, error);
    if (!ini) return std::nullopt;
    for (const wb::shell::SettingDef& d : wb::shell::settingDefs()) {
        std::string v = wb::shell::settingText(*ini, d, iniPath);
        // Numbers go through strtod, so "12abc" stores 12 and text without a leading number stores
        // 0.
        if (d.kind == wb::shell::SettingKind::Number)
            values.set(d.variable, wb::Value::number(std::strtod(v.c_str(), nullptr), 0));
        else
            values.set(d.variable, wb::Value::text(v));
    }
    values.set("VARFILE", wb::Value::text(iniPath));
    return ini;
}

}  // namespace wbctl
