// wbctl repair TABLE.dbf
//
// Repairs a table whose header counts more records than the file holds (a copy cut short),
// which no station can open: keeps every whole record, drops a record cut short after them,
// puts the end-of-file mark back and stores the count of whole records. Needs the table
// closed at every station. The table's indexes still name the records that are gone, so the
// report asks for a rebuild (wbctl reindex). Exit 0 when repaired or nothing needed
// repairing, 1 when the table is busy, missing or cannot be repaired, 2 for bad usage.
#include <cstdio>
#include <string>

#include "base/error.h"
#include "commands.h"
#include "storage/maintenance_repair.h"

namespace wbctl {

int cmdRepair(int argc, char** argv) {
    if (argc != 1 || argv[0][0] == '-') {
        std::fprintf(stderr, "usage: wbctl repair TABLE.dbf\n");
        return 2;
    }
    const std::string table = argv[0];
    try {
        const wb::maint::RepairResult r = wb::maint::repairCount(table);
        const auto& c = r.before;
        switch (r.status) {
            case wb::maint::RepairStatus::NotFound:
                std::fprintf(stderr, "wbctl repair: no such table %s\n", table.c_str());
                return 1;
            case wb::maint::RepairStatus::Busy:
                std::fprintf(stderr,
                             "wbctl repair: %s is open at another station; close it everywhere "
                             "and try again\n",
                             table.c_str());
                return 1;
            case wb::maint::RepairStatus::NothingToRepair:
                std::printf(
                    "%s: the header counts %u records and the file holds them; nothing "
                    "to repair\n",
                    table.c_str(), c.stored);
                return 0;
            case wb::maint::RepairStatus::Repaired:
                std::printf("%s: the header counted %u records, the file holds %u whole ones",
                            table.c_str(), c.stored, c.whole);
                if (c.partial > 0)
                    std::printf(" and %llu bytes of a record cut short (dropped)",
                                static_cast<unsigned long long>(c.partial));
                std::printf(
                    "; the count is now %u.\nRebuild the table's indexes (wbctl reindex) before "
                    "the stations use it.\n",
                    c.whole);
                return 0;
        }
    } catch (const wb::Error& e) {
        std::fprintf(stderr, "wbctl repair: %s\n", e.what());
    }
    return 1;
}

}  // namespace wbctl
