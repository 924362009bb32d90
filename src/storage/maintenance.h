// Bulk work on whole tables, for file maintenance and the installer: pack, index rebuild,
// copying the records of a date range, copying a file byte for byte, and merging a backup
// back into a live table.
//
// Streaming. Records are read from the table file in large blocks through a descriptor of
// our own (no record locks, no per-record system calls); index keys are gathered in memory,
// sorted once and written by NtxIndex::build.
//
// Crash safety. Whatever replaces a whole file (pack, index build, copies) is written to a
// new file beside the final name, made durable (fdatasync), then renamed over the old file
// and the folder synced: a crash at any moment leaves either the old file or the new one,
// never a mixture. The temporary name is the final name with "~" and the process id
// appended; a crash may leave one behind, never in the place of a real file.
//
// Locks. pack() and mergeRecords() change a table and REQUIRE it open Exclusive and
// ReadWrite (the maintenance commands open tables exclusively and skip one in use). The
// other routines only read their table; the caller keeps other stations from writing it
// meanwhile when the result must be exact (an index build holds the table exclusively).
//
// Errors. Failures throw wb::Error naming the file: EG_ARG for a bad argument (a field
// that is not a date, a table not opened as required), EG_OPEN/EG_READ/EG_CREATE/EG_WRITE
// with the system's code, EG_CORRUPTION for a table whose header cannot be trusted, and
// the evaluator's errors for a key expression that does not compile or evaluate.
// Thread rule: one thread uses a table and these routines at a time.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "storage/dbf.h"
#include "storage/ntx.h"

namespace wb::maint {

struct PackResult {
    uint32_t kept = 0;
    uint32_t removed = 0;
};

// Removes every record marked deleted for good, keeping the others in their order. The
// table stays open exclusively, now on the packed file (its buffer is the blank record).
// Index files of the table are out of step afterwards: the caller rebuilds them.
// REQUIRES: table open Exclusive, ReadWrite.
PackResult pack(dbf::DbfTable& table);

struct IndexBuild {
    uint32_t keys = 0;
    int keyLen = 0;
    int keyDec = 0;
};

// Writes the index file `indexPath` (replacing any file there; a new file's name in upper
// case) from every record of the table, deleted ones included, with `keyExpr` stored as
// its key. The key length and decimals come from the first record (the blank record when
// the table is empty), as when an index is created. The table's buffer is left blank.
IndexBuild buildIndex(dbf::DbfTable& table, const std::string& indexPath, std::string_view keyExpr,
                      bool unique = false);

// Writes a new table at `targetPath` (replacing any file there, unless another station
// has it open: Error EG_CREATE) with the structure of `source` and those of its records,
// in their physical order, that are not marked deleted and whose date field `dateField`
// lies in from..until (both included). A source with memo fields gets its memo file
// copied beside the target. Returns the number of records written.
uint32_t copyRecords(dbf::DbfTable& source, const std::string& targetPath,
                     std::string_view dateField, int32_t from, int32_t until);

// Copies the file `from` to `to` byte for byte (found whatever the case of the names; a
// new file gets an upper-case name). Nothing is opened as a table and nothing is locked.
void copyFile(const std::string& from, const std::string& to);

struct MergeResult {
    uint32_t appended = 0;  // records that were missing and were added
    uint32_t recalled = 0;  // records found marked deleted and unmarked
    uint32_t present = 0;   // records found as they were and left alone
};

// Merges the records of `source` (a backup) into `target`, as the restore does. For every
// source record not marked deleted, in physical order: its key for `indexes[seekIndex]` is
// computed from the source record and sought in that index. When no record has the key a
// record is appended and every field of the target copied from the source field of the same
// name (names without regard to case; a field the source lacks, or holds with another type,
// stays blank); when the first record with the key is marked deleted it is unmarked;
// otherwise nothing changes. Every index in `indexes` (the target's open index files) is
// kept up to date; table and indexes are committed at the end.
// REQUIRES: target open Exclusive, ReadWrite; the indexes open on the target's files;
// seekIndex < indexes.size().
MergeResult mergeRecords(dbf::DbfTable& target, std::span<NtxIndex* const> indexes,
                         size_t seekIndex, dbf::DbfTable& source);

}  // namespace wb::maint
