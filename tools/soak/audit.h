// The soak's own checks of an installation after the stations stopped, on top of
// `wbctl check` and `wbctl balances --check`:
//   - numbers: in each numbered table (WDATA1..WDATA4, MONEY3, MONEY4, STOCK1) every TICKET
//     is used once; the numbers missing below the highest are counted as gaps (a save cut
//     off by a kill may lose the number it had taken);
//   - committed documents: every document a station's journal says was saved is present,
//     and a ticket journalled as weighed out is finished (STAT "2");
//   - seals: every weighing ticket's DATA1..DATA3 verify against its weighing facts;
//   - leftovers: a record appended without its number yet, or a ticket numbered and never
//     written, which only a save cut off between those writes leaves; named with its table
//     and record.
// Each fault is a line for a person; tables are read shared and read-only.
#pragma once

#include <string>
#include <vector>

namespace soak {

struct AuditResult {
    long documents = 0;  // records read in the numbered tables
    long journalled = 0;
    long gaps = 0;
    std::vector<std::string> faults;     // duplicates, lost documents, broken seals
    std::vector<std::string> leftovers;  // records without a number (a save cut off)
    std::vector<std::string> gapNotes;   // "WDATA1: 17 missing" and the like
};

// The documents a total's difference (a "DIFFERENCE" line of `wbctl balances --check`) can
// have come from: those holding the difference itself as a quantity or amount.
std::vector<std::string> documentsOf(const std::string& dataDir, const std::string& difference);

// dataDir: the installation's DATA folder; journals: the stations' journal files.
AuditResult audit(const std::string& dataDir, const std::vector<std::string>& journals);

}  // namespace soak
