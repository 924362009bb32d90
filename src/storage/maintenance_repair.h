// Repairing a table whose header counts more records than the file holds, as a copy cut
// short or a disk that filled during a copy leaves it. DbfTable::open refuses such a table
// (reading past the end would fail at any record), so these routines work on the file
// itself.
//
// inspectCount() reads the header and the file size, without a lock. repairCount() takes
// the table's open-mode byte exclusively (docs/formats/locks.md), so that no station has
// the table open, and keeps every whole record: it cuts a trailing partial record, puts the
// 0x1A mark after the last whole record, and only then stores the count of whole records,
// syncing after each step. A crash at any point leaves either the old count (the repair can
// be run again) or the repaired table. The table's indexes still hold keys of the records
// that are gone: rebuild them after a repair.
// Both throw wb::Error naming the file when it cannot be opened, read or written, or when
// its header is damaged.
#pragma once

#include <cstdint>
#include <string>

namespace wb::maint {

struct CountCheck {
    uint32_t stored = 0;   // the header's record count
    uint32_t whole = 0;    // whole records the file holds
    uint64_t partial = 0;  // bytes of a record cut short after them (the 0x1A mark is not one)
    bool ahead() const { return stored > whole; }
};

CountCheck inspectCount(const std::string& path);

enum class RepairStatus { Repaired, NothingToRepair, Busy, NotFound };

struct RepairResult {
    RepairStatus status = RepairStatus::NotFound;
    CountCheck before;  // as found under the exclusive lock (empty for Busy and NotFound)
};

RepairResult repairCount(const std::string& path);

}  // namespace wb::maint
