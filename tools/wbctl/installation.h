// An installation as wbctl sees it: a folder holding the settings file RIGEL.INI whose
// [Path] section names the four data folders (code tables, transactions, backups, work
// tables), each an absolute path ending with '/'.
//
// Only the [Path] section is read and written here; the program's own settings code reads
// and completes the rest of the file (a missing key is written back with its default), so
// a new installation's file holds just this section.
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
// when there is no settings file or a path is missing from it.
std::optional<Installation> readInstallation(const std::string& dir, std::string& why);

// Writes `path` with the [Path] section (CRLF line ends). Throws wb::Error on failure.
void writeSettings(const std::string& path, const Installation& inst);

// A table file of the installation (found whatever its case), or where a new one goes.
std::string tablePath(const Installation& inst, const wb::catalogue::TableDef& t);
std::string indexPath(const Installation& inst, const wb::catalogue::TableDef& t,
                      const wb::catalogue::IndexDef& ix);

}  // namespace wbctl
