#include "installation.h"

#include <fstream>

#include "base/error.h"
#include "storage/fsname.h"

namespace wbctl {

namespace {

std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    size_t e = s.find_last_not_of(" \t\r\n");
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

std::string withSlash(std::string p) {
    p = wb::fsname::portable(p);
    if (!p.empty() && p.back() != '/') p += '/';
    return p;
}

}  // namespace

const std::string& Installation::folder(wb::catalogue::Dir dir) const {
    switch (dir) {
        case wb::catalogue::Dir::Codes:
            return codes;
        case wb::catalogue::Dir::Transactions:
            return transactions;
        case wb::catalogue::Dir::Work:
            return work;
    }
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
    std::ifstream in(*path, std::ios::binary);
    if (!in) {
        why = "cannot read " + *path;
        return std::nullopt;
    }
    Installation inst;
    std::string line, section;
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            section = wb::fsname::upper(trim(line.substr(1, line.find(']') - 1)));
            continue;
        }
        size_t eq = line.find('=');
        if (section != "PATH" || eq == std::string::npos) continue;
        std::string key = wb::fsname::upper(trim(line.substr(0, eq)));
        std::string value = withSlash(trim(line.substr(eq + 1)));
        if (key == "TABLE") inst.codes = value;
        if (key == "EXE") inst.transactions = value;
        if (key == "BACKUP") inst.backup = value;
        if (key == "WORK") inst.work = value;
    }
    if (inst.codes.empty() || inst.transactions.empty()) {
        why = *path + " names no table folders ([Path] Table and Exe)";
        return std::nullopt;
    }
    return inst;
}

std::string tablePath(const Installation& inst, const wb::catalogue::TableDef& t) {
    std::string name = std::string(t.file) + ".DBF";
    const std::string& dir = inst.folder(t.dir);
    return wb::fsname::findFile(dir, name).value_or(wb::fsname::join(dir, name));
}

std::string indexPath(const Installation& inst, const wb::catalogue::TableDef& t,
                      const wb::catalogue::IndexDef& ix) {
    std::string name = std::string(ix.file) + ".NTX";
    const std::string& dir = inst.folder(t.dir);
    return wb::fsname::findFile(dir, name).value_or(wb::fsname::join(dir, name));
}

}  // namespace wbctl
