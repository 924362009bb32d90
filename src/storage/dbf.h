// DbfTable: one open dBASE III table file, shared with other workstations through
// byte-range locks (docs/formats/dbf.md for the bytes, docs/formats/locks.md for the
// locks).
//
// Opening. open() finds the file whatever the case of its name and takes the open-mode
// lock: shared opens hold it shared, exclusive opens exclusive, until close(). It returns
// Busy when that lock conflicts (another station holds the table exclusively, or we asked
// for it exclusively while others have it open) so that the caller can retry, NotFound
// when there is no such file, and throws Error EG_OPEN (the system refused the file) or
// EG_CORRUPTION (the header or the record count cannot be trusted) naming the file. A
// table that could not be read sanely is closed again and never written to.
//
// What is cached. The header layout (fields, header and record length) is read once at
// open: nobody can restructure a table that we hold open, since that needs an exclusive
// open. The record count is cached only in exclusive mode; in shared mode recordCount()
// re-reads it from the header and the file size at every call (records another station
// appended are counted even before it updates the header). The record buffer holds what
// read() found on disk at that moment; read() always goes to the disk, and lockRecord() of
// the record in the buffer re-reads it (unless it holds changes not yet written), so what
// is read under a lock is what the disk had under that lock. Nothing else is kept.
//
// Writing. put() changes the buffer; write() stores it (in shared mode only while this
// table holds the record's lock or the file lock; otherwise Error EG_LOCK, so that an
// unlocked write can never overwrite another station's change), stamps today's date in
// the header and keeps the 0x1A mark after the last record. commit() makes the writes
// durable (fdatasync), and skips the sync when nothing was written since the last one.
//
// Thread rule: one thread uses a DbfTable at a time. Two DbfTable objects on the same
// file, even in one process, are two stations: their locks conflict.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/value.h"
#include "storage/dbf_header.h"

namespace wb::dbf {

enum class OpenMode { Shared, Exclusive };
enum class Access { ReadWrite, ReadOnly };
enum class OpenStatus { Ok, Busy, NotFound };

class DbfTable {
  public:
    DbfTable() = default;
    ~DbfTable();
    DbfTable(const DbfTable&) = delete;
    DbfTable& operator=(const DbfTable&) = delete;
    DbfTable(DbfTable&& o) noexcept;
    DbfTable& operator=(DbfTable&& o) noexcept;

    // Creates a table with no records, replacing any file of that name (found whatever its
    // case; a new file's name is put in upper case). Field names are put in upper case.
    // Throws Error EG_ARG for a bad field list, EG_CREATE when the file cannot be written
    // or another station has it open. Returns the path of the file created.
    static std::string create(const std::string& path, std::vector<Field> fields,
                              uint8_t codePage = kThaiCodePage);

    // See the top of this file. REQUIRES: not open. A ReadOnly table can only be opened
    // Shared; writing and locking records then throw Error EG_WRITE.
    OpenStatus open(const std::string& path, OpenMode mode, Access access = Access::ReadWrite);
    // Releases every lock and closes the file. Unwritten changes in the buffer are dropped.
    void close();

    bool isOpen() const { return fd_ >= 0; }
    const std::string& path() const { return path_; }
    // The open file was renamed to `path` by the caller (a pack opens the new table under a
    // temporary name, then moves it over the old one so that no other station gets in
    // between): the name this table goes by from now on.
    void renamed(std::string path) { path_ = std::move(path); }
    OpenMode mode() const { return mode_; }
    bool readOnly() const { return access_ == Access::ReadOnly; }

    const std::vector<Field>& fields() const { return header_.fields; }
    int fieldCount() const { return static_cast<int>(header_.fields.size()); }
    // Index of the field named `name` (letter case ignored); -1 when there is none.
    int fieldIndex(std::string_view name) const;
    uint8_t version() const { return header_.version; }
    uint8_t codePage() const { return header_.codePage; }
    uint16_t headerLength() const { return header_.headerLen; }
    uint16_t recordLength() const { return header_.recordLen; }
    // Changed by every pack: an index built for another stamp points at old record numbers.
    uint32_t packStamp() const { return header_.packStamp; }
    // Date of the last update in the header, as a day number (re-read from the file).
    int32_t lastUpdate();

    // Number of records. Shared mode: re-read now from the header and the file size; a
    // record past the header's count is counted when its flag byte is ' ' or '*' (stale
    // bytes after an old end-of-file mark are not). Throws EG_CORRUPTION when the header
    // counts more records than the file holds.
    uint32_t recordCount();

    // Reads record `recno` (1-based) from disk into the buffer. Throws Error EG_READ when
    // recno is not a record of the table.
    void read(uint32_t recno);
    // Makes the buffer the blank record past the last one (recno() == 0): all blanks.
    void blank();
    uint32_t recno() const { return recno_; }

    // Field `i` of the buffer (see storage/dbf_field.h for the conversions).
    Value get(int i) const;
    // The field's bytes as stored.
    std::string_view raw(int i) const;
    // Puts v into field `i` of the buffer; false when the value did not fit (N filled with
    // '*', C cut). Throws Error EG_ARG on a type mismatch. The buffer counts as changed
    // (dirty) only when the field's bytes differ from what it held.
    bool put(int i, const Value& v);
    bool deleted() const;
    void setDeleted(bool on);
    // True when the buffer has changes not yet written.
    bool dirty() const { return dirty_; }

    // Writes the buffer back to its record. REQUIRES: recno() != 0. See the top of file.
    void write();

    // Appends a blank record and makes it the buffer. Under the header lock (waiting for
    // it while another station appends): recount the records from the file, lock the new
    // record, write it with the 0x1A mark after it, store the new count and date in the
    // header, release the header lock. The new record stays locked. Returns its number, or
    // 0 when its lock could not be had (another station holds that byte; nothing written).
    uint32_t append();

    // Record locks: try once, false when another station holds it (or the file lock).
    bool lockRecord(uint32_t recno);
    void unlockRecord(uint32_t recno);
    bool recordLocked(uint32_t recno) const;
    // Whole-file lock: tries once; false when any other station holds a record or file
    // lock (our own record locks stay as they were). Once granted it covers every record,
    // this table's record locks included, and unlockRecord() no longer releases anything
    // until unlockAll(). Re-reads the buffer's record as lockRecord() does.
    bool lockFile();
    bool fileLocked() const { return fileLocked_; }
    // Releases every record lock and the file lock of this table.
    void unlockAll();

    // Makes everything written so far durable (fdatasync); does nothing when this table has
    // written nothing since its last commit.
    void commit();

  private:
    void readAt(uint64_t off, char* buf, size_t n, const char* what) const;
    void writeAt(uint64_t off, const char* buf, size_t n, const char* what);
    uint64_t fileSize() const;
    uint32_t countRecords();
    uint64_t recordOffset(uint32_t recno) const;
    void requireWritable(const char* what) const;
    void stampDate(char* ymd) const;
    void touchHeaderDate();
    void checkField(int i) const;

    int fd_ = -1;
    std::string path_;
    OpenMode mode_ = OpenMode::Shared;
    Access access_ = Access::ReadWrite;
    Header header_;
    uint32_t count_ = 0;  // exclusive mode: the count; shared mode: the last one seen
    std::string buf_;
    uint32_t recno_ = 0;
    bool dirty_ = false;
    std::set<uint32_t> locks_;
    bool fileLocked_ = false;
    int32_t dateStamped_ = 0;  // the day this object last wrote the header date
    bool unsynced_ = false;    // written since the last commit
};

}  // namespace wb::dbf
