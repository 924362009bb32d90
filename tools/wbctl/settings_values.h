// The program-wide values of a settings file as start-up holds them, for the wbctl commands
// that act as a station would: every setting (read without writing the file; numbers as
// numbers) and VARFILE. nullopt, with the reason in *error, when the file cannot be read.
#pragma once

#include <optional>
#include <string>

#include "base/inifile.h"
#include "base/registry.h"

namespace wbctl {

std::optional<wb::IniFile> loadSettingsValues(const std::string& iniPath, wb::Registry& values,
                                              std::string* error);

}  // namespace wbctl
