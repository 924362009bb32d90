// The workstation's settings: every key of the settings file that start-up reads, as data,
// loaded into program-wide values and written back (SAVEINI).
//
// settingDefs() lists them in the order start-up reads them: section, key, the program-wide
// value that holds it, its default, its kind and whether the settings dialog writes it
// back. Values are code page 874 text as read, except:
//   - Number settings (CPRNFAC, NFONTRATIO) become numbers once every key is read;
//     NFONTRATIO is then at least 1 (the larger of 1 and its absolute value);
//   - Path settings (CDRV1-CDRV4) are folders ending with '/': see settings_paths.h for
//     how they are read and what their defaults are.
//
// loadSettings() reads every key in that order; a key that is missing is written to the
// file with its default (so a settings file that does not exist is created holding every
// default). The writes go out together once all keys are read. When they cannot be
// written the values are still loaded, the old file is left as it was, and the function
// returns false with the reason.
// Thread rule: user-interface thread only.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "base/inifile_tini.h"
#include "base/registry.h"

namespace wb::shell {

enum class SettingKind { Text, Number, Path };

struct SettingDef {
    const char* section;
    const char* key;
    const char* variable;  // the program-wide value
    const char* def;       // the default as the source spells it (UTF-8); see settingDefault()
    SettingKind kind;
    bool saved;  // written back by SAVEINI
};

// Every setting, in the order start-up reads them.
std::span<const SettingDef> settingDefs();
// The setting held by a program-wide value (any case); nullptr when none.
const SettingDef* findSetting(std::string_view variable);

// The default of a setting, as code page 874 text, for a settings file at `iniPath`.
std::string settingDefault(const SettingDef& def, const std::string& iniPath);

// The first folder setting (CDRV1-CDRV4) whose value holds a control byte; nullptr when
// none does (settings_paths.h: such a folder is refused).
const SettingDef* pathWithControlBytes(const Registry& values);

// The text of a setting in `ini` (read from `iniPath`) as loadSettings() holds it, without
// writing anything: the stored value, or the default when the key is missing; a Path
// setting as a folder (settings_paths.h). Number settings give their text.
std::string settingText(const IniFile& ini, const SettingDef& def, const std::string& iniPath);

// Reads every setting from `ini` into `values` (see above). `ini`'s path decides the
// default folders. Returns false with the reason in *error when the missing keys could not
// be written.
bool loadSettings(Registry& values, Tini& ini, std::string* error = nullptr);
// The same on the settings file `iniPath` (".ini" appended when it has no '.').
bool loadSettings(Registry& values, const std::string& iniPath, std::string* error = nullptr);

// SAVEINI: writes every setting marked saved, from its program-wide value, in the order of
// settingDefs(), in one atomic rewrite of the file. A value that is not declared is
// skipped. Returns false with the reason when the file cannot be written (it is then left
// as it was).
bool saveini(const Registry& values, Tini& ini, std::string* error = nullptr);
// The same on the settings file named by VARFILE (false when VARFILE names none).
bool saveini(const Registry& values, std::string* error = nullptr);

// The settings file of the running program: the text of VARFILE ("" when not declared).
std::string settingsFile(const Registry& values);

}  // namespace wb::shell
