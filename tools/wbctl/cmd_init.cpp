// wbctl init DIR --admin CODE --password PASS [--demo]
//
// Makes a new installation in DIR: the folders CODES/ (code tables), DATA/ (transactions),
// BACKUP/ and WORK/, every permanent table of the catalogue created empty with its index
// files, one running-number record per document kind starting at 1, the first user with
// full rights, and the settings file RIGEL.INI holding every setting (its default, and the
// folders of the new installation), the pictures and sounds of a new installation in
// CODES/library/ and CODES/sounds/, the ticket forms and the report definitions (with their
// REPLIST rows) in CODES/. --demo adds a small Thai data
// set to the code tables. Refuses (exit 1, nothing changed) when DIR already holds a settings file
// or any of the tables, so an existing installation is never overwritten, and when DIR's path is
// not ASCII: the settings file is code page 874 and the program uses its folder names as the file
// system's bytes, so no other name could both read right and find the folder. When init fails
// part-way (a full disk), everything it made is removed again and it says so: DIR is left as it
// was, and a second init can start afresh. CODE and PASS are UTF-8; the user code is kept in upper
// case (at most 15 characters), the password at most 6 characters. Bad usage exits with 2.
#include <sys/stat.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/error.h"
#include "base/inifile_tini.h"
#include "base/registry.h"
#include "commands.h"
#include "installation.h"
#include "reports/report_install.h"
#include "shell/settings.h"
#include "shell/startup_media.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/demo_data.h"
#include "storage/fsname.h"
#include "storage/maintenance.h"
#include "users/encrypt.h"

namespace wbctl {

namespace {

namespace cat = wb::catalogue;
using wb::dbf::DbfTable;
using wb::dbf::OpenMode;
using wb::dbf::OpenStatus;

int usage() {
    std::fprintf(stderr, "usage: wbctl init DIR --admin CODE --password PASS [--demo]\n");
    return 2;
}

bool makeDir(const std::string& path) {
    if (::mkdir(path.c_str(), 0777) == 0 || errno == EEXIST) return true;
    std::fprintf(stderr, "wbctl init: cannot create the folder %s: %s\n", path.c_str(),
                 std::strerror(errno));
    return false;
}

// What a folder held before init began, so that a failed init removes what it made and
// nothing else.
class Undo {
  public:
    Undo(std::string root, bool rootIsNew) : root_(std::move(root)), rootIsNew_(rootIsNew) {
        if (!rootIsNew_) before_ = tree();
    }
    // Removes what was made since; says what it did on stderr.
    void run() const {
        std::error_code ec;
        std::vector<std::filesystem::path> made;
        if (rootIsNew_) {
            made.push_back(root_);
        } else {
            namespace fs = std::filesystem;
            for (auto it = fs::recursive_directory_iterator(root_, ec);
                 !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
                if (before_.count(it->path().string())) continue;
                made.push_back(it->path());
                it.disable_recursion_pending();  // removed whole
            }
        }
        std::string left;
        for (const auto& p : made) {
            std::filesystem::remove_all(p, ec);
            if (ec) left += " " + p.string();
        }
        if (left.empty())
            std::fprintf(stderr, "wbctl init: removed what it had made; %s is as it was\n",
                         root_.c_str());
        else
            std::fprintf(stderr, "wbctl init: could not remove what it had made:%s\n",
                         left.c_str());
    }

  private:
    std::set<std::string> tree() const {
        std::set<std::string> r;
        std::error_code ec;
        for (auto it = std::filesystem::recursive_directory_iterator(root_, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
            r.insert(it->path().string());
        return r;
    }

    std::string root_;
    bool rootIsNew_;
    std::set<std::string> before_;
};

bool ascii(const std::string& s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

bool permanent(const cat::TableDef& t) {
    return t.kind != cat::Kind::Work && !t.optional;
}

DbfTable openExclusive(const std::string& path) {
    DbfTable t;
    if (t.open(path, OpenMode::Exclusive) != OpenStatus::Ok)
        wb::raise(wb::EG_OPEN, "WBCTL", 2, "cannot open " + path + " exclusively", "init");
    return t;
}

void append(DbfTable& t, std::initializer_list<std::pair<const char*, wb::Value>> fields) {
    if (t.append() == 0) wb::raise(wb::EG_APPENDLOCK, "WBCTL", 3, "cannot append to " + t.path());
    for (const auto& [name, value] : fields) t.put(t.fieldIndex(name), value);
    t.write();
}

// Which table's description names each running-number code.
std::string runningName(std::string_view code) {
    static const std::pair<const char*, const char*> kOwner[] = {
        {"TRK01", "WDATA1"}, {"TRK02", "WDATA2"}, {"TRK03", "WDATA3"}, {"TRK04", "WDATA4"},
        {"TRK05", "WDATA5"}, {"MON01", "MONEY1"}, {"MON02", "MONEY2"}, {"MON03", "MONEY3"},
        {"MON04", "MONEY4"}, {"STK01", "STOCK1"}};
    for (const auto& [c, table] : kOwner)
        if (code == c) return std::string(cat::findTable(table)->description);
    return {};
}

// Every setting with its default, then the installation's folders, through the program's
// own settings code.
void writeCompleteSettings(const std::string& path, const Installation& inst) {
    wb::Registry values;
    wb::Tini ini(path);
    std::string why;
    bool ok = wb::shell::loadSettings(values, ini, &why);
    values.set("CDRV1", wb::Value::text(inst.codes));
    values.set("CDRV2", wb::Value::text(inst.transactions));
    values.set("CDRV3", wb::Value::text(inst.backup));
    values.set("CDRV4", wb::Value::text(inst.work));
    if (!ok || !wb::shell::saveini(values, ini, &why))
        wb::raise(wb::EG_CREATE, "WBCTL", 1, "cannot write " + path + ": " + why, "init");
}

}  // namespace

int cmdInit(int argc, char** argv) {
    std::string dir, admin, password;
    bool demo = false, haveAdmin = false, havePassword = false;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--demo") {
            demo = true;
        } else if (a == "--admin" && i + 1 < argc) {
            admin = argv[++i];
            haveAdmin = true;
        } else if (a == "--password" && i + 1 < argc) {
            password = argv[++i];
            havePassword = true;
        } else if (a.rfind("--", 0) == 0 || !dir.empty()) {
            return usage();
        } else {
            dir = a;
        }
    }
    if (dir.empty() || !haveAdmin || !havePassword) return usage();

    const std::string code = wb::cp874::upper(wb::cp874::fromUtf8(admin));
    const std::string pass = wb::cp874::fromUtf8(password);
    if (code.empty() || code.find(' ') != std::string::npos ||
        code.size() > static_cast<size_t>(cat::kUserCodeLength)) {
        std::fprintf(stderr,
                     "wbctl init: the user code must be 1 to %d characters without blanks\n",
                     cat::kUserCodeLength);
        return 2;
    }
    if (pass.empty() || pass.size() > static_cast<size_t>(cat::kPasswordLength)) {
        std::fprintf(stderr, "wbctl init: the password must be 1 to %d characters\n",
                     cat::kPasswordLength);
        return 2;
    }

    struct stat st {};
    const bool rootIsNew = ::stat(dir.c_str(), &st) != 0;
    if (!makeDir(dir)) return 1;
    char real[PATH_MAX];
    if (!::realpath(dir.c_str(), real)) {
        std::fprintf(stderr, "wbctl init: cannot resolve %s\n", dir.c_str());
        if (rootIsNew) ::rmdir(dir.c_str());
        return 1;
    }
    const std::string root = real;
    if (!ascii(root)) {
        std::fprintf(stderr,
                     "wbctl init: the path %s is not all ASCII; the settings file (code page "
                     "874) cannot name its folders as the file system does: choose a folder "
                     "whose path is ASCII; nothing changed\n",
                     root.c_str());
        if (rootIsNew) ::rmdir(root.c_str());
        return 1;
    }
    if (settingsPath(root)) {
        std::fprintf(stderr, "wbctl init: %s already holds an installation (%s); nothing changed\n",
                     root.c_str(), kSettingsFile);
        return 1;
    }
    Installation inst;
    inst.codes = wb::fsname::join(root, "CODES") + "/";
    inst.transactions = wb::fsname::join(root, "DATA") + "/";
    inst.backup = wb::fsname::join(root, "BACKUP") + "/";
    inst.work = wb::fsname::join(root, "WORK") + "/";
    for (const cat::TableDef& t : cat::tables()) {
        if (!permanent(t)) continue;
        if (wb::fsname::findFile(inst.folder(t.dir), std::string(t.file) + ".DBF")) {
            std::fprintf(stderr, "wbctl init: %s already exists; nothing changed\n",
                         tablePath(inst, t).c_str());
            return 1;
        }
    }
    const Undo undo(root, rootIsNew);
    for (const std::string* d : {&inst.codes, &inst.transactions, &inst.backup, &inst.work}) {
        if (!makeDir(d->substr(0, d->size() - 1))) {
            undo.run();
            return 1;
        }
    }

    try {
        for (const cat::TableDef& t : cat::tables())
            if (permanent(t)) DbfTable::create(tablePath(inst, t), cat::dbfFields(t));

        {
            DbfTable consec = openExclusive(tablePath(inst, *cat::findTable("CONSEC")));
            for (std::string_view c : cat::runningNumberCodes())
                append(consec, {{"CODE", wb::Value::text(std::string(c))},
                                {"NAME", wb::Value::text(wb::T(runningName(c)))},
                                {"CSNO", wb::Value::number(1, 0)}});
            consec.unlockAll();
            consec.commit();
        }
        {
            DbfTable emp = openExclusive(tablePath(inst, *cat::findTable("EMPLOYEE")));
            append(emp, {{"CODE", wb::Value::text(code)},
                         {"NAME", wb::Value::text(wb::T("ผู้ดูแลระบบ"))},
                         {"PASS_W", wb::Value::text(wb::users::passwordField(pass))},
                         {"TRUSTEE", wb::Value::text(std::string(cat::kRightsLength, '6'))}});
            emp.unlockAll();
            emp.commit();
        }
        if (demo) wb::demo::addDemoData(inst.codes);
        {
            // Report definitions and their REPLIST rows, before the indexes are built.
            std::string why;
            const std::string from = std::filesystem::path(wb::shell::mediaFolder("/proc/self/exe"))
                                         .parent_path() / "reports";
            if (!wb::reports::installReports(inst.codes, from, &why))
                wb::raise(wb::EG_CREATE, "WBCTL", 4, why, "init");
        }

        for (const cat::TableDef& t : cat::tables()) {
            if (!permanent(t)) continue;
            DbfTable tbl = openExclusive(tablePath(inst, t));
            for (const cat::IndexDef& ix : t.indexes)
                wb::maint::buildIndex(tbl, indexPath(inst, t, ix), ix.key);
        }
        writeCompleteSettings(wb::fsname::join(root, kSettingsFile), inst);
        std::string why, note;
        const std::string pictures = wb::shell::mediaFolder("/proc/self/exe");
        if (!wb::shell::installMedia(inst.codes, pictures, &why, &note))
            wb::raise(wb::EG_CREATE, "WBCTL", 4, why, "init");
        if (!note.empty()) std::fprintf(stderr, "wbctl init: %s\n", note.c_str());
        note.clear();
        const std::string forms = std::filesystem::path(pictures).parent_path() / "forms";
        if (!wb::shell::installForms(inst.codes, forms, &why, &note))
            wb::raise(wb::EG_CREATE, "WBCTL", 4, why, "init");
        if (!note.empty()) std::fprintf(stderr, "wbctl init: %s\n", note.c_str());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "wbctl init: %s\n", e.what());
        undo.run();
        return 1;
    }
    std::printf(
        "new installation in %s\n  code tables   %s\n  transactions  %s\n"
        "  backups       %s\n  work tables   %s\n  first user    %s\n",
        root.c_str(), inst.codes.c_str(), inst.transactions.c_str(), inst.backup.c_str(),
        inst.work.c_str(), wb::cp874::toUtf8(code).c_str());
    if (demo) std::printf("  demo data added to the code tables\n");
    return 0;
}

}  // namespace wbctl
