// An installation as wbctl sees it: a folder holding the settings file RIGEL.INI whose
// [Path] section names the four data folders (code tables, transactions, backups, work
// tables), each an absolute path ending with '/'.
//
// The folders are read as the program reads them (shell/settings.h, settings_paths.h):
// relative to the settings file, the first of a repeated key, quotes removed, a missing,
// empty or drive-letter path meaning the default folder beside the settings file. Nothing
// is written. `wbctl init` writes the whole file through the same module.
#pragma once

#include <optional>
#include <string>

#include "storage/catalogue.h"

namespace wbctl {

constexpr const char* kSettingsFile = "RIGEL.INI";

struct Installation {
    std::string codes;         // CDRV1, Path/Table
    std::string transactions;  // CDRV2, Path/Exe
    std::string backup;        // CDRV3, Path/BackUp
    std::string work;          // CDRV4, Path/Work

    // The folder of a catalogue directory setting.
    const std::string& folder(wb::catalogue::Dir dir) const;
};

// The settings file of the installation in `dir`, found whatever its case; nullopt when
// there is none.
std::optional<std::string> settingsPath(const std::string& dir);

// Reads the [Path] section of the installation in `dir`. Returns nullopt and sets `why`
// when there is no settings file or it cannot be read.
std::optional<Installation> readInstallation(const std::string& dir, std::string& why);

// A table file of the installation (found whatever its case), or where a new one goes.
std::string tablePath(const Installation& inst, const wb::catalogue::TableDef& t);
std::string indexPath(const Installation& inst, const wb::catalogue::TableDef& t,
                      const wb::catalogue::IndexDef& ix);

}  // namespace wbctl
