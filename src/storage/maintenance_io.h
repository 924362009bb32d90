// The file plumbing of the maintenance routines (maintenance.h): reading a table's records
// in large blocks, writing a file beside its final name and moving it into place, and
// evaluating an expression against a record held as raw bytes.
//
// RecordStream opens the table file read-only through a descriptor of its own and takes no
// lock: closing it never drops a lock held through another descriptor (OFD locks). It
// reads the records 1..count that the caller names (the table's count when it starts).
// NewFile writes "<final>~<pid>" (with the permissions of the file it will replace, when
// there is one), and commit() makes it durable and renames it over the final name; a
// NewFile destroyed before commit() removes its file.
// All failures throw wb::Error naming the file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "expr/fields.h"
#include "storage/dbf.h"

namespace wb::maint::detail {

class RecordStream {
  public:
    RecordStream(const std::string& path, uint64_t headerLen, size_t recordLen, uint32_t count);
    ~RecordStream();
    RecordStream(const RecordStream&) = delete;
    RecordStream& operator=(const RecordStream&) = delete;

    // The next record's bytes (flag byte first); false after the last one. The view lives
    // until the next call.
    bool next(std::string_view& record);
    // Number of the record last returned.
    uint32_t recno() const { return recno_; }
    // Record `recno` read from the disk again, by itself (any record the file holds, past
    // the starting count too); empty when the file ends first. Lives until the next call.
    std::string_view at(uint32_t recno);

  private:
    int fd_ = -1;
    std::string path_;
    uint64_t headerLen_;
    size_t recordLen_;
    uint32_t count_;
    uint32_t recno_ = 0;
    uint32_t bufFirst_ = 1;  // record number of buf_[0]
    uint32_t bufCount_ = 0;
    std::string buf_;
};

// Reads exactly len bytes at off; false when the file ends first. Writes all len bytes.
// Failures throw Error (EG_READ, EG_WRITE) naming path.
bool preadAll(int fd, char* p, size_t len, uint64_t off, const std::string& path);
void pwriteAll(int fd, const char* p, size_t len, uint64_t off, const std::string& path);

// The first `len` bytes of a file (a table's header as stored).
std::string readPrefix(const std::string& path, size_t len);

class NewFile {
  public:
    explicit NewFile(std::string finalPath);
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    const std::string& tempPath() const { return temp_; }
    const std::string& finalPath() const { return final_; }
    void write(std::string_view bytes);
    void writeAt(uint64_t offset, std::string_view bytes);
    // Flushes, fdatasyncs and closes the temporary file (still under its temporary name).
    void finish();
    // finish() if needed, then renames it over the final name and syncs the folder.
    void commit();

  private:
    void flush();
    int fd_ = -1;
    std::string final_, temp_;
    std::string buf_;
    uint64_t written_ = 0;
    bool done_ = false;
};

// fsync of the folder holding `path`, so that a rename in it is durable.
void syncFolder(const std::string& path);

// A table header as stored, with the record count and the date of last update replaced.
std::string patchedHeader(std::string header, uint32_t count);

// Fields of one record held as raw bytes: bare names and FIELD->NAME, as index keys read
// them. set() points it at the next record.
class RecordFields : public FieldSource {
  public:
    explicit RecordFields(const std::vector<dbf::Field>& fields);
    void set(std::string_view record, uint32_t recno) {
        rec_ = record;
        recno_ = recno;
    }
    FieldRef lookup(std::string_view alias, std::string_view name) const override;
    bool hasAlias(std::string_view alias) const override;
    Value get(FieldRef ref) const override;
    void put(FieldRef ref, const Value& v) override;
    uint64_t layoutEpoch() const override { return epoch_; }
    bool deleted() const override { return !rec_.empty() && rec_[0] == dbf::kDeleted; }
    uint32_t recNo() const override { return recno_; }
    bool eof() const override { return false; }
    bool bof() const override { return false; }

  private:
    const std::vector<dbf::Field>& fields_;
    std::string_view rec_;
    uint32_t recno_ = 0;
    uint64_t epoch_;
};

}  // namespace wb::maint::detail
