// Checking a table and its index files without changing anything.
//
// checkTable() reads every record of an open table and reports what a reader could trip
// on: a deletion flag that is neither ' ' nor '*'. Records past the header's count (an
// append cut short before the count was stored) are a note: readers count them. checkIndex() opens
// an index file read-only and reports, in plain sentences that name the file: a header that cannot
// be read, every fault of the tree that NtxIndex::check() finds (keys out of order, bad pages, a
// damaged free list), records of the table that the index misses or holds more than once, keys
// pointing past the last record, a key expression that does not compile or evaluate against the
// table, and stored keys that differ from the keys recomputed from their records. When the tree is
// sound but out of step with the table it also says that the index is stale (a rebuild repairs it).
// On a table in use the tree is one state of the index and the records are read after it: a
// record found out of step is looked at again, a few times over about a second and a half, and
// reported only when it stays so; the findings that vanished are counted in a note ("busy").
//
// Neither routine throws for damage it finds; an I/O failure while reading the table
// still throws wb::Error. Long lists are cut: a few examples and the count.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "storage/dbf.h"

namespace wb::maint {

struct TableCheck {
    uint32_t records = 0;
    uint32_t deleted = 0;
    std::vector<std::string> problems;
    std::vector<std::string> notes;  // worth knowing, not faults
    bool ok() const { return problems.empty(); }
};

struct IndexCheck {
    std::string keyExpr;  // as stored in the file (empty when the header is unreadable)
    uint32_t keys = 0;    // keys reached in the tree
    bool stale = false;   // a sound tree that does not match the table's records
    std::vector<std::string> problems;
    std::vector<std::string> notes;  // worth knowing, not faults
    bool ok() const { return problems.empty(); }
};

// REQUIRES: table open (read-only is enough).
TableCheck checkTable(dbf::DbfTable& table);

// REQUIRES: table open (read-only is enough). The table's buffer is left blank.
IndexCheck checkIndex(dbf::DbfTable& table, const std::string& indexPath);

}  // namespace wb::maint
