// wbctl: the installer's and administrator's command-line companion.
//
// Whatever a command printed must have reached its standard output: a write error there
// (a full disk, a closed pipe) makes the command fail with the reason on stderr.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(int, char**);
    const char* usage;
};

const Command kCommands[] = {
    {"eval", wbctl::cmdEval, "eval [--set NAME=EXPR]... EXPR   evaluate an expression"},
    {"init", wbctl::cmdInit,
     "init DIR --admin CODE --password PASS [--demo]   make a new installation"},
    {"check", wbctl::cmdCheck,
     "check DIR | check TABLE.dbf [INDEX.ntx]...   verify tables and indexes"},
    {"reindex", wbctl::cmdReindex, "reindex DIR [--pack]   rebuild every index of an installation"},
    {"repair", wbctl::cmdRepair,
     "repair TABLE.dbf   keep the whole records of a table whose count runs past its end"},
    {"dump", wbctl::cmdDump, "dump TABLE.dbf [--index INDEX.ntx]   print the records"},
    {"scale", wbctl::cmdScale,
     "scale [--settings FILE] [--scale N] [--frames K]   print the readings of a scale"},
    {"weigh", wbctl::cmdWeigh,
     "weigh --settings FILE --user CODE --kind 1..5 --truck REG (--weight N | --scale 1..4) "
     "[FIELD OPTIONS]   weigh a truck in or out (password in WB_PASSWORD, else asked on the "
     "terminal)"},
    {"print", wbctl::cmdPrint,
     "print FORM --settings FILE (--kind 1..5 | --table MONEY1..4|STOCK1) --ticket NUMBER "
     "--pdf OUT.pdf [--user CODE]   print one document to a PDF file"},
    {"balances", wbctl::cmdBalances,
     "balances --settings FILE [--check]   list stock and party totals; --check recomputes them"},
    {"backup", wbctl::cmdBackup,
     "backup --settings FILE [--from DATE --to DATE] [--set 1|2] [--name BASE] [--overwrite]   "
     "write a "
     "backup set"},
    {"restore", wbctl::cmdRestore,
     "restore --settings FILE [--set 1|2] [--name BASE] [--overwrite]   merge a backup set back"},
    {"report", wbctl::cmdReport,
     "report CODE --settings FILE --user CODE [--from DATE --to DATE] [--code-from C --code-to C] "
     "[--doc-from N --doc-to N] --pdf OUT.pdf   make a report as a PDF file"},
};

int usage() {
    std::fprintf(stderr, "usage: wbctl COMMAND [ARGS]\ncommands:\n");
    for (const Command& c : kCommands) std::fprintf(stderr, "  %s\n", c.usage);
    return 2;
}

// The command's exit code, or 1 when its output could not be written.
int checkedOutput(int code) {
    errno = 0;
    bool flushed = std::fflush(stdout) == 0;
    int why = errno;
    if (flushed && !std::ferror(stdout)) return code;
    std::fprintf(stderr, "wbctl: cannot write the output%s%s\n", why ? ": " : "",
                 why ? std::strerror(why) : "");
    return code == 0 ? 1 : code;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    for (const Command& c : kCommands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        try {
            return checkedOutput(c.run(argc - 2, argv + 2));
        } catch (const wb::Error& e) {
            // A table that cannot be written (a full disk) in the middle of a command: say so
            // in Thai and fail, rather than end with an unexplained abort.
            std::fprintf(stderr, "wbctl %s: เกิดข้อผิดพลาด ทำงานต่อไม่ได้: %s\n", c.name, e.what());
            std::fflush(stdout);
            return 1;
        }
    }
    return usage();
}
