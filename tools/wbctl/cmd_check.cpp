// wbctl check DIR
// wbctl check TABLE.dbf [INDEX.ntx]...
//
// Verifies an installation (every permanent table of the catalogue in the folders its
// settings file names, with each of its index files), or the table and index files given.
// For a table: the header can be trusted and every deletion flag is sound; for an index:
// the tree is sound with its keys in order, every record of the table is in it exactly
// once, its key expression compiles and every stored key equals the key recomputed from
// its record. Nothing is written; tables are opened shared and read-only. It can run while
// stations work: a record found out of step with an index is looked at again for about a
// second and a half and reported only when it stays so; a note says how many findings
// vanished on a second look ("busy").
//
// The report names each file on a line of its own, "ok" or "FAULT" first, with the faults
// in plain sentences below it. Exit 0 when everything is sound, 1 when anything is wrong,
// 2 for bad usage.
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "base/error.h"
#include "commands.h"
#include "installation.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/maintenance_check.h"
#include "storage/maintenance_repair.h"

namespace wbctl {

namespace {

namespace cat = wb::catalogue;
using wb::dbf::DbfTable;

struct Tally {
    int files = 0;
    int faulty = 0;
};

void say(Tally& tally, bool ok, const std::string& head, const std::vector<std::string>& lines,
         const std::vector<std::string>& notes = {}) {
    ++tally.files;
    if (!ok) ++tally.faulty;
    std::printf("%-5s %s\n", ok ? "ok" : "FAULT", head.c_str());
    for (const std::string& l : lines) std::printf("        %s\n", l.c_str());
    for (const std::string& l : notes) std::printf("        note: %s\n", l.c_str());
}

// Opens the table read-only; on failure reports it and returns false.
bool openTable(Tally& tally, DbfTable& t, const std::string& path) {
    try {
        switch (t.open(path, wb::dbf::OpenMode::Shared, wb::dbf::Access::ReadOnly)) {
            case wb::dbf::OpenStatus::Ok:
                return true;
            case wb::dbf::OpenStatus::NotFound:
                say(tally, false, path + ": the table file is missing", {});
                return false;
            case wb::dbf::OpenStatus::Busy:
                say(tally, false, path + ": held exclusively by another station, not checked", {});
                return false;
        }
    } catch (const wb::Error& e) {
        std::vector<std::string> lines{e.info().description};
        try {
            const wb::maint::CountCheck c = wb::maint::inspectCount(path);
            if (c.ahead())
                lines.push_back("the file holds " + std::to_string(c.whole) +
                                " whole records: \"wbctl repair " + path +
                                "\" keeps them and corrects the count (with the table closed "
                                "everywhere); then rebuild its indexes");
        } catch (const wb::Error&) {
        }
        say(tally, false, path + ": cannot be read as a table", lines);
    }
    return false;
}

void checkTableFile(Tally& tally, DbfTable& t, const cat::TableDef* def) {
    wb::maint::TableCheck tc;
    try {
        tc = wb::maint::checkTable(t);
    } catch (const wb::Error& e) {
        tc.problems.push_back(e.info().description);
    }
    if (def) {
        for (const cat::FieldDef& f : def->fields) {
            int i = t.fieldIndex(f.name);
            if (i < 0)
                tc.problems.push_back(t.path() + ": the field " + std::string(f.name) +
                                      " is missing");
            else if (t.fields()[static_cast<size_t>(i)].type != f.type)
                tc.problems.push_back(t.path() + ": the field " + std::string(f.name) +
                                      " has type " + t.fields()[static_cast<size_t>(i)].type +
                                      " instead of " + f.type);
        }
    }
    say(tally, tc.ok(),
        t.path() + ": " + std::to_string(tc.records) + " records, " + std::to_string(tc.deleted) +
            " marked deleted",
        tc.problems, tc.notes);
}

void checkIndexFile(Tally& tally, DbfTable& t, const std::string& path,
                    std::string_view expectedKey = {}) {
    wb::maint::IndexCheck ic;
    try {
        ic = wb::maint::checkIndex(t, path);
    } catch (const wb::Error& e) {
        ic.problems.push_back(path + ": " + e.info().description);
    }
    std::vector<std::string> notes = ic.notes;
    if (!expectedKey.empty() && !ic.keyExpr.empty() &&
        wb::fsname::upper(ic.keyExpr) != wb::fsname::upper(expectedKey))
        notes.push_back("the stored key \"" + ic.keyExpr + "\" is not the usual \"" +
                        std::string(expectedKey) + "\"; the stored key is the one used");
    say(tally, ic.ok(),
        path + ": " + std::to_string(ic.keys) + " keys on \"" + ic.keyExpr + "\"" +
            (ic.stale ? " (stale)" : ""),
        ic.problems, notes);
}

int finish(const Tally& tally) {
    if (tally.faulty == 0) {
        std::printf("all %d files are sound\n", tally.files);
        return 0;
    }
    std::printf("%d of %d files have faults\n", tally.faulty, tally.files);
    return 1;
}

int checkInstallation(const std::string& dir) {
    std::string why;
    auto inst = readInstallation(dir, why);
    if (!inst) {
        std::fprintf(stderr, "wbctl check: %s\n", why.c_str());
        return 1;
    }
    Tally tally;
    for (const cat::TableDef& def : cat::tables()) {
        if (def.kind == cat::Kind::Work) continue;
        const std::string path = tablePath(*inst, def);
        if (def.optional && !wb::fsname::resolve(path)) continue;
        DbfTable t;
        if (!openTable(tally, t, path)) continue;
        checkTableFile(tally, t, &def);
        for (const cat::IndexDef& ix : def.indexes) {
            const std::string ipath = indexPath(*inst, def, ix);
            if (!wb::fsname::resolve(ipath)) {
                say(tally, false, ipath + ": the index file is missing (a rebuild makes it)", {});
                continue;
            }
            checkIndexFile(tally, t, ipath, ix.key);
        }
    }
    return finish(tally);
}

int checkFiles(int argc, char** argv) {
    Tally tally;
    DbfTable t;
    if (!openTable(tally, t, argv[0])) return finish(tally);
    checkTableFile(tally, t, nullptr);
    for (int i = 1; i < argc; ++i) {
        auto found = wb::fsname::resolve(argv[i]);
        if (!found) {
            say(tally, false, std::string(argv[i]) + ": no such index file", {});
            continue;
        }
        checkIndexFile(tally, t, *found);
    }
    return finish(tally);
}

}  // namespace

int cmdCheck(int argc, char** argv) {
    if (argc < 1) {
        std::fprintf(stderr, "usage: wbctl check DIR | wbctl check TABLE.dbf [INDEX.ntx]...\n");
        return 2;
    }
    struct stat st;
    if (argc == 1 && ::stat(argv[0], &st) == 0 && S_ISDIR(st.st_mode))
        return checkInstallation(argv[0]);
    return checkFiles(argc, argv);
}

}  // namespace wbctl
