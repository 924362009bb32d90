// WorkArea: one open table with its open indexes, its position and its pending write.
//
// Order. With no index (or order 0) records follow their numbers (natural order); otherwise
// the controlling index gives the order. A scope on the controlling index limits every move
// to the keys that begin with its prefix (ascending indexes).
//
// Position. The area always stands on a record or on the blank record past the last one
// (eof(), recno() == count + 1, fields read as empty values: the new-record position of the
// screens). top/bottom/skip/goTo/seek move; bof() is set when a skip went back past the
// first record (the area then stands on the first one); found() tells whether the last seek
// matched and is cleared by every other move. Deleted records are visible like any other.
// Records are read from disk at every move; nothing is kept across moves.
//
// Seek (controlling index). A text shorter than the key matches the first key that begins
// with it; a longer text compares only the key's length; numbers and dates are turned into
// key bytes the way the index stores them. Not found: the area goes to eof, or with `soft`
// to the first key above the value (eof when there is none). found() reports the match.
//
// Writing. replace() changes a field of the current record in the buffer. In shared mode
// the record must be locked by this area (lock(), or the file lock): otherwise Error EG_LOCK
// is thrown and nothing changes, so that an unlocked write can never overwrite another
// station's change. Writing at eof throws EG_WRITE. A pending change is flushed before any
// move, lock release, commit or close: every open index whose key changed gets its old key
// removed and the new one inserted (under that index's writing lock, taken briefly while the
// record lock is held, never the other way round), then the record is written. append()
// adds a blank record (locked, current) and inserts its keys in every open index. commit()
// makes table and indexes durable (fdatasync). Keys are computed by TableKey from this
// area's own record buffer, whatever area the workspace has selected.
//
// After every move the `moved` hook runs (the workspace repositions related areas there).
// Errors of the table and index layers propagate as wb::Error.
// Thread rule: one thread uses a WorkArea at a time.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "expr/expr.h"
#include "storage/dbf.h"
#include "storage/ntx.h"
#include "storage/table_key.h"

namespace wb {

class WorkArea;

// A relation from a parent area to a child area: after every move of the parent the child
// is positioned on the value of `expression` (seek in its controlling index, or goTo of the
// record number when it has none).
struct Relation {
    std::string expression;
    expr::Compiled program;
    int child = 0;  // area number of the child
};

class WorkArea {
  public:
    // `table` is open; `number` is 1..255; the alias is kept in upper case.
    WorkArea(int number, std::string alias, dbf::DbfTable table);
    ~WorkArea();  // closes without flushing (close() flushes)
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    int number() const { return number_; }
    const std::string& alias() const { return alias_; }
    dbf::DbfTable& table() { return table_; }
    const dbf::DbfTable& table() const { return table_; }
    bool shared() const { return table_.mode() == dbf::OpenMode::Shared; }

    // ---- indexes
    // Opens an existing index file (found whatever its case) with the key stored in it,
    // shared or exclusive like the table. The first index opened becomes the controlling
    // one. Throws Error when the file cannot be opened, is damaged, or its key does not
    // evaluate against this table; EG_CORRUPTION with subCode kSubStaleIndex when it was
    // built before the table was last packed (its record numbers are the old ones).
    void addIndex(const std::string& path);
    static constexpr int kSubStaleIndex = 1025;
    // Closes every index (natural order).
    void clearIndexes();
    int indexCount() const { return static_cast<int>(indexes_.size()); }
    // REQUIRES: 1 <= i <= indexCount().
    NtxIndex& index(int i) { return *indexes_.at(static_cast<size_t>(i - 1)).ntx; }
    const std::string& indexName(int i) const {
        return indexes_.at(static_cast<size_t>(i - 1)).name;
    }
    const std::string& indexKey(int i) const {
        return indexes_.at(static_cast<size_t>(i - 1)).ntx->keyExpr();
    }
    // The key bytes of the record in the buffer for index i.
    std::string keyOf(int i);
    // Makes index n controlling (0: natural order). The record stays current; the scope is
    // cleared. Throws EG_ARG outside 0..indexCount().
    void setOrder(int n);
    int order() const { return order_; }

    // Writes a new index file at `path` from every record of `table` (the table is read
    // record by record; the caller keeps other stations from writing meanwhile). The file
    // is built beside its final name and moved into place when complete; with `replace`
    // false an index that appeared meanwhile is kept and ours dropped. Returns the path.
    static std::string buildIndex(dbf::DbfTable& table, const std::string& path,
                                  const std::string& keyExpr, bool replace);

    // ---- scope
    void setScope(std::string prefix);
    void clearScope() { scope_.reset(); }
    const std::optional<std::string>& scope() const { return scope_; }

    // ---- position
    void top();
    void bottom();
    // Moves n records in the current order; returns how many it moved.
    long skip(long n = 1);
    void goTo(uint32_t recno);
    // Throws Error EG_ARG when there is no controlling index.
    bool seek(const Value& v, bool soft = false);

    uint32_t recno() const { return eof_ ? eofRecno_ : table_.recno(); }
    // The current record's place in the current order, within the scope: 1 for the first;
    // the record number in natural order; 0 at eof. Counted from the index pages, not by
    // walking the records (NtxIndex::position), so it costs no record reads.
    uint32_t position();
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    uint32_t recCount() { return table_.recordCount(); }
    bool deleted() const { return table_.deleted(); }

    int fieldIndex(std::string_view name) const { return table_.fieldIndex(name); }
    Value get(int field) const { return table_.get(field); }
    // Throws Error EG_NOFIELD when the table has no such field.
    Value get(std::string_view name) const;

    // ---- writing
    // See the top of the file. Returns false when the value did not fit the field.
    bool replace(int field, const Value& v);
    bool replace(std::string_view name, const Value& v);
    void setDeleted(bool on);
    // Tries once to lock the current record. Throws EG_LOCK at eof.
    bool lock();
    bool lockFile();
    // Tries once to append a blank record; false when its lock could not be had.
    bool append();
    void flush();
    void commit();
    // Flushes, then releases every lock of the table.
    void unlock();
    // Flushes, then closes indexes and table.
    void close();

    // ---- relations (kept here, driven by the workspace)
    std::vector<Relation>& relations() { return relations_; }
    const std::vector<Relation>& relations() const { return relations_; }
    void setMovedHook(std::function<void(WorkArea&)> hook) { moved_ = std::move(hook); }

  private:
    struct Index {
        std::string name;  // file name without extension, as on disk
        std::unique_ptr<NtxIndex> ntx;
        std::unique_ptr<TableKey> key;
    };

    Index* controlling() {
        return order_ > 0 ? &indexes_[static_cast<size_t>(order_ - 1)] : nullptr;
    }
    void setEof();
    void load(uint32_t recno);
    void settle(NtxIndex& ix);
    bool syncCursor(Index& ix);
    bool inScope(const NtxIndex& ix) const;
    void scopeTop(NtxIndex& ix);
    void scopeBottom(NtxIndex& ix);
    std::string seekText(const Value& v, const NtxIndex& ix) const;
    void requireWritable(const char* what) const;
    void afterMove();
    void noteKeys();

    int number_;
    std::string alias_;
    dbf::DbfTable table_;
    std::vector<Index> indexes_;
    int order_ = 0;
    std::optional<std::string> scope_;

    bool eof_ = true;
    bool bof_ = false;
    bool found_ = false;
    uint32_t eofRecno_ = 1;
    bool synced_ = false;  // the controlling cursor stands on the current record
    // What each index holds for the current record while a change is pending (nullopt: no
    // key yet, an append not finished); empty when nothing is pending.
    std::vector<std::optional<std::string>> oldKeys_;
    // Keys the current record no longer has, taken out of their index once it is written.
    std::vector<std::pair<size_t, std::string>> staleKeys_;

    std::vector<Relation> relations_;
    std::function<void(WorkArea&)> moved_;
};

}  // namespace wb
