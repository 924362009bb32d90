// The tables file maintenance works on, as data: the thirteen transaction tables in the
// order of the backup, deletion and restore, with the character that names each one's
// backup file, the date field that selects its records and the texts shown for it; the
// balance tables copied whole; the four rebuild groups.
//
// Texts are UTF-8. Table names are catalogue names (storage/catalogue.h).
#pragma once

#include <span>
#include <string_view>

#include "storage/catalogue.h"

namespace wb::maint {

struct TransactionTable {
    std::string_view name;        // catalogue name, in CDRV2
    char suffix;                  // backup file = base name + suffix
    std::string_view dateField;   // DAYIN, DATE or DOC_DATE
    std::string_view backupText;  // progress text of backup and restore
    std::string_view deleteText;  // the deletion's question
    std::string_view deleteProgress;
};

// WDATA1-5, MONEY1-4, STOCK1, DETAIL1-3.
std::span<const TransactionTable> transactionTables();

struct WholeTable {
    std::string_view name;  // catalogue name
    std::string_view text;  // progress text
};

// STOCK, APACC, ARACC, ORACC: copied whole after the transaction tables.
std::span<const WholeTable> balanceTables();

// The code tables copied whole by the second backup and restore (LOGGER is not among them).
std::span<const WholeTable> codeTables();

// Rebuild group 1..4: the check box caption and the kinds of table it covers.
struct RebuildGroup {
    std::string_view caption;
    std::span<const catalogue::Kind> kinds;
};
std::span<const RebuildGroup> rebuildGroups();

// The group (0..3) a catalogue table is rebuilt in; -1 for work tables.
int rebuildGroupOf(const catalogue::TableDef& table);

// A backup base name as the dialog keeps it: upper case, no '.', at most 7 characters, not
// empty. The trimmed, upper-cased name, or "" when it cannot be one.
std::string backupBaseName(std::string_view typed);

}  // namespace wb::maint
