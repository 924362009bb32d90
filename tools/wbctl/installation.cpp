/*
 * Reads an installation's settings file into its four data folders and turns catalogue table and
 * index definitions into file paths inside them. readInstallation finds the settings file whatever
 * its case, loads it and fills Installation through the program's own setting reader. tablePath
 * and indexPath then choose a folder through Installation::folder and return either an existing
 * file of any case or the path a new file would take.
 */
#include "installation.h"

#include "base/inifile.h"
#include "shell/settings.h"
#include "shell/settings_paths.h"
#include "storage/fsname.h"

namespace wbctl {

const std::string& Installation::folder(wb::catalogue::Dir dir) const {
    switch (dir) {
        case wb::catalogue::Dir::Codes:
            return codes;
        case wb::catalogue::Dir::Transactions:
            return transactions;
        case wb::catalogue::Dir::Work:
            return work;
    }
    // Reached only for a value outside the three enumerators; the backup folder is never returned
    // here.
    return codes;
}

std::optional<std::string> settingsPath(const std::string& dir) {
    return wb::fsname::findFile(dir, kSettingsFile);
}

std::optional<Installation> readInstallation(const std::string& dir, std::string& why) {
    auto path = settingsPath(dir);
    if (!path) {
        why = "no settings file " + std::string(kSettingsFile) + " in " + dir;
        return std::nullopt;
    }
    std::optional<wb::IniFile> ini = wb::IniFile::load(*path, &why);
    if (!ini) return std::nullopt;
    // The program's own reading of the folders, so both always mean the same tables.
    auto folder = [&](const char* variable) {
        return wb::shell::settingText(*ini, *wb::shell::findSetting(variable), *path);
    };
    Installation inst;
    inst.codes = folder("CDRV1");
    inst.transactions = folder("CDRV2");
    inst.backup = folder("CDRV3");
    inst.work = folder("CDRV4");
    // Each folder is read again and checked once all four are filled; the first one holding a
    // control byte stops the reading and names its section and key.
    for (const char* variable : {"CDRV1", "CDRV2", "CDRV3", "CDRV4"}) {
        const wb::shell::SettingDef* d = wb::shell::findSetting(variable);
        if (wb::shell::hasControlBytes(folder(variable))) {
            why = *path + ": [" + d->section + "] " + d->key +
                  " holds a control character; no folder is named so";
            return std::nullopt;
        }
    }
    return inst;
}

std::string tablePath(const Installation& inst, const wb::catalogue::TableDef& t) {
    std::string name = std::string(t.file) + ".DBF";
    const std::string& dir = inst.folder(t.dir);
    // For a table file "STOCK" in Codes, an existing stock.dbf there is returned as found;
    // otherwise the codes folder joined with STOCK.DBF.
    return wb::fsname::findFile(dir, name).value_or(wb::fsname::join(dir, name));
}

std::string indexPath(const Installation& inst, const wb::catalogue::TableDef& t,
                      const wb::catalogue::IndexDef& ix) {
    std::string name = std::string(ix.file) + ".NTX";
    const std::string& dir = inst.folder(t.dir);
    // An index is looked for in its table's folder, not a folder of its own.
    return wb::fsname::findFile(dir, name).value_or(wb::fsname::join(dir, name));
}

}  // namespace wbctl
