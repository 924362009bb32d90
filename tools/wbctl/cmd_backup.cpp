// wbctl backup --settings FILE [--from DATE --to DATE] [--set 1|2] [--name BASE] [--overwrite]
// wbctl restore --settings FILE [--set 1|2] [--name BASE] [--overwrite]
//
// Scheduled backups and their restore, run through the same maintenance jobs as the file
// maintenance screens. Set 1 (the default) is the transaction data of a date range (both
// dates "dd/mm/yyyy", default today) under the base name BASE (default "B" and today as
// yymmdd), with the balance tables copied whole; set 2 the code tables. The restore of set 1
// merges the backup BASE into the live tables by key and posts nothing to balances; set 2
// copies the code tables back and rebuilds their indexes.
//
// A file that exists is overwritten only with --overwrite (the answer to the question a
// screen would ask); otherwise it is kept and reported. Before it starts, each command makes sure
// that no station has open a table it needs to itself (the tables it copies whole, or merges into);
// when one has, it says which and changes nothing. Messages of the jobs go to stderr; the summary
// to stdout. Exit 0 when every table was done, 1 when one was skipped or the command refused, 2 for
// bad usage.
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "base/registry.h"
#include "commands.h"
#include "maint/file_maint.h"
#include "maint/maint_tables.h"
#include "settings_values.h"
#include "stderr_prompt.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/table_access.h"
#include "storage/workspace.h"

namespace wbctl {

namespace {

namespace cat = wb::catalogue;
namespace mt = wb::maint;

struct Args {
    std::map<std::string, std::string> opts;
    bool overwrite = false;
    bool ok = true;
};

// Messages to stderr; the overwrite question answered as the command line says, every
// other question with its default button.
class JobPrompt : public StderrPrompt {
  public:
    explicit JobPrompt(bool overwrite) : overwrite_(overwrite) {}
    bool noYes(const std::string& text, const std::string& title) override {
        StderrPrompt::noYes(text, title);
        return overwrite_;
    }

  private:
    bool overwrite_;
};

Args parse(int argc, char** argv) {
    Args a;
    for (int i = 0; i < argc; ++i) {
        const std::string k = argv[i];
        if (k == "--overwrite" && !a.overwrite)
            a.overwrite = true;
        else if ((k == "--settings" || k == "--from" || k == "--to" || k == "--set" ||
                  k == "--name") &&
                 i + 1 < argc && !a.opts.count(k))
            a.opts[k] = argv[++i];
        else
            a.ok = false;
    }
    if (!a.opts.count("--settings")) a.ok = false;
    if (a.opts.count("--set") && a.opts["--set"] != "1" && a.opts["--set"] != "2") a.ok = false;
    return a;
}

// The tables a command needs to itself, as files of the installation.
std::vector<std::string> exclusiveTables(const mt::Folders& f, bool restore, int set) {
    std::vector<std::string> names;
    if (set == 2) {
        for (const mt::WholeTable& t : mt::codeTables()) names.push_back(std::string(t.name));
    } else if (restore) {
        for (const mt::TransactionTable& t : mt::transactionTables())
            names.push_back(std::string(t.name));
    } else {
        for (const mt::WholeTable& t : mt::balanceTables()) names.push_back(std::string(t.name));
    }
    std::vector<std::string> paths;
    for (const std::string& n : names) {
        const cat::TableDef* t = cat::findTable(n);
        const std::string& dir = t->dir == cat::Dir::Codes ? f.codes : f.transactions;
        if (auto p = wb::fsname::findFile(dir, std::string(t->file) + ".DBF")) paths.push_back(*p);
    }
    return paths;
}

// Opens each table exclusively; the first one another station holds is named in `busy`.
// The tables stay open (and so held) as long as `held` lives.
bool holdAll(const std::vector<std::string>& paths, std::vector<wb::dbf::DbfTable>& held,
             std::string& busy) {
    held.clear();
    held.reserve(paths.size());
    for (const std::string& p : paths) {
        held.emplace_back();
        wb::dbf::OpenStatus st = held.back().open(p, wb::dbf::OpenMode::Exclusive);
        if (st == wb::dbf::OpenStatus::Busy) {
            busy = p;
            held.clear();
            return false;
        }
    }
    return true;
}

int run(const char* name, int argc, char** argv, bool restore) {
    Args a = parse(argc, argv);
    const int32_t today = wb::date::today();
    int32_t from = today, until = today;
    if (a.ok && a.opts.count("--from")) a.ok = (from = wb::date::ctod(a.opts["--from"])) != 0;
    if (a.ok && a.opts.count("--to")) a.ok = (until = wb::date::ctod(a.opts["--to"])) != 0;
    if (restore && (a.opts.count("--from") || a.opts.count("--to"))) a.ok = false;
    const int set = a.opts.count("--set") ? a.opts["--set"][0] - '0' : 1;
    std::string base = mt::backupBaseName(a.opts.count("--name") ? a.opts["--name"] : "");
    if (set == 1 && base.empty()) {
        if (a.opts.count("--name") || restore) a.ok = false;
        base = "B" + mt::deletionCopyName(today).substr(1);
    }
    if (!a.ok || from > until) {
        std::fprintf(
            stderr,
            restore
                ? "usage: wbctl restore --settings FILE [--set 1|2] [--name BASE] [--overwrite]\n"
                : "usage: wbctl backup --settings FILE [--from dd/mm/yyyy --to "
                  "dd/mm/yyyy] [--set 1|2] [--name BASE] [--overwrite]\n");
        std::fprintf(stderr, "  BASE: up to 7 letters or digits, no '.'%s\n",
                     restore ? " (required for set 1)" : "");
        return 2;
    }

    std::string error;
    wb::Registry values;
    if (!loadSettingsValues(a.opts["--settings"], values, &error)) {
        std::fprintf(stderr, "wbctl %s: %s\n", name, error.c_str());
        return 1;
    }
    const mt::Folders folders = mt::foldersFrom(values);

    std::vector<wb::dbf::DbfTable> held;
    std::string busy;
    try {
        if (!holdAll(exclusiveTables(folders, restore, set), held, busy)) {
            std::fprintf(stderr,
                         "wbctl %s: %s is open at another station; nothing was changed. Run it "
                         "again when every station has left the program.\n",
                         name, busy.c_str());
            return 1;
        }
    } catch (const wb::Error& e) {
        std::fprintf(stderr, "wbctl %s: %s\n", name, e.what());
        return 1;
    }
    // The restore opens these tables itself, table by table; the backup copies them whole
    // while we keep every other station out.
    if (restore) held.clear();

    JobPrompt prompt(a.overwrite);
    wb::Workspace ws(values);
    wb::TableAccess access(ws, prompt, wb::steadyClock());
    mt::FileMaint maint(access, prompt, folders);
    mt::JobReport r;
    try {
        r = restore ? maint.fgrestore(set, base) : maint.fgbackup(set, {from, until}, base);
    } catch (const wb::Error& e) {
        std::fprintf(stderr, "wbctl %s: %s\n", name, e.what());
        return 1;
    }
    held.clear();
    std::printf("%s%s%s: %d tables done, %d skipped\n", restore ? "restored" : "backed up",
                set == 1 ? " " : " code tables", set == 1 ? base.c_str() : "", r.done, r.skipped);
    if (r.skipped != 0 && !a.overwrite)
        std::printf("files that exist were kept; --overwrite replaces them\n");
    return r.skipped == 0 ? 0 : 1;
}

}  // namespace

int cmdBackup(int argc, char** argv) {
    return run("backup", argc, argv, false);
}
int cmdRestore(int argc, char** argv) {
    return run("restore", argc, argv, true);
}

}  // namespace wbctl
