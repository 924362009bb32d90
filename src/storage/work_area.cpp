/*
 * Keeps one table's position, index order, scope and pending change together. Every move, lock
 * change, commit and close first calls flush(). flush() puts changed keys into each open index,
 * writes the record, then removes the stale keys; oldKeys_ and staleKeys_ carry what was done
 * across a failed attempt. Moves in index order go through the controlling NtxIndex cursor under a
 * reading lock and end in settle(), which loads the cursor's record or goes to eof. synced_ says
 * whether that cursor still stands on the current record, and syncCursor() puts it back before a
 * relative step.
 */
#include "storage/work_area.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "base/error.h"
#include "storage/dbf_header.h"
#include "storage/fsname.h"
#include "storage/ntx_key.h"
#include "storage/regular_file.h"

namespace wb {

namespace {

constexpr int kSubNotIndexed = 1020;
constexpr int kSubNoRecord = 1021;
constexpr int kSubLockRequired = 1022;
constexpr int kSubNoIndexFile = 1023;
constexpr int kSubBuild = 1024;

// Passes the OS code before the operation name, the order dbf::fail takes them; it never returns.
[[noreturn]] void fail(int gen, int sub, const std::string& file, std::string what,
                       std::string operation, int osCode = 0) {
    dbf::fail(gen, sub, file, std::move(what), osCode, std::move(operation));
}

// Only ASCII letters are raised; all other bytes are kept as they are.
std::string upperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// "DIR/WDATA12.NTX" -> "WDATA12", as the file is spelled on disk.
std::string baseName(const std::string& path) {
    size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    // The check dot > 0 keeps a name that is only an extension, such as ".NTX", whole.
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    return name;
}

}  // namespace

WorkArea::WorkArea(int number, std::string alias, dbf::DbfTable table)
    : number_(number), alias_(upperAscii(std::move(alias))), table_(std::move(table)) {
    // A new area stands on the blank record at eof until its first move.
    setEof();
}

WorkArea::~WorkArea() = default;

// ---- indexes --------------------------------------------------------------------------

void WorkArea::addIndex(const std::string& path) {
    // A pending change is written under the indexes already open, before the new index joins key
    // maintenance.
    flush();
    auto found = fsname::resolve(path);
    if (!found)
        fail(EG_OPEN, kSubNoIndexFile, path, "index file not found: " + path, "addIndex", ENOENT);
    Index ix;
    ix.name = baseName(*found);
    ix.ntx = std::make_unique<NtxIndex>();
    ix.ntx->open(*found, shared() ? NtxIndex::Share::Shared : NtxIndex::Share::Exclusive,
                 table_.readOnly());
    if (!ntx::builtFor(ix.ntx->header(), table_.packStamp()))
        fail(EG_CORRUPTION, kSubStaleIndex, *found,
             "index " + *found + " was made before the table was last packed: rebuild it",
             "addIndex");
    ix.key = std::make_unique<TableKey>(table_, ix.ntx->keyExpr());
    // The stored length and decimals are used rather than ones derived from the current record, so
    // the key bytes match what the file holds.
    ix.key->setShape({ix.ntx->keyLen(), ix.ntx->keyDec()});
    ix.key->key();  // a key that names fields this table lacks fails here, not on a write
    indexes_.push_back(std::move(ix));
    // Only the first index opened becomes controlling; later ones leave the order alone.
    if (indexes_.size() == 1) order_ = 1;
    // The controlling cursor has not been placed on the current record yet.
    synced_ = false;
}

void WorkArea::clearIndexes() {
    flush();
    indexes_.clear();
    order_ = 0;
    scope_.reset();
    synced_ = false;
}

std::string WorkArea::keyOf(int i) {
    // at() throws std::out_of_range for i outside 1..indexCount().
    return indexes_.at(static_cast<size_t>(i - 1)).key->key();
}

void WorkArea::setOrder(int n) {
    // 0 is allowed and selects natural order.
    if (n < 0 || n > indexCount())
        fail(EG_ARG, kSubNotIndexed, table_.path(), "no index number " + std::to_string(n),
             "setOrder");
    order_ = n;
    // A scope is a prefix of one index's keys and means nothing in another, so it is dropped.
    scope_.reset();
    synced_ = false;
}

std::string WorkArea::buildIndex(dbf::DbfTable& table, const std::string& path,
                                 const std::string& keyExpr, bool replace) {
    TableKey key(table, keyExpr);
    const uint32_t count = table.recordCount();
    // The shape comes from record 1, or from the blank record of an empty table, and every later
    // key is made at that length and decimals.
    if (count > 0)
        table.read(1);
    else
        table.blank();
    ntx::KeyShape shape = key.shapeFromRecord();
    NtxKeys keys(shape.len);
    keys.reserve(count);
    for (uint32_t r = 1; r <= count; ++r) {
        table.read(r);
        keys.add(key.key(), r);
    }
    // Leaves the buffer on the blank record rather than on the last record read.
    table.blank();

    const std::string target = fsname::forCreate(path);
    std::string tmp = target + ".XXXXXX";
    // mkstemp fills in the XXXXXX suffix inside tmp's own buffer, which is why tmp.data() is
    // passed.
    int fd = ::mkstemp(tmp.data());
    if (fd < 0)
        fail(EG_CREATE, kSubBuild, target,
             "cannot create index: " + std::string(std::strerror(errno)), "buildIndex", errno);
    ::close(fd);
    try {
        // The pack stamp stored here is what addIndex later compares with the table's.
        NtxIndex::build(tmp, keyExpr, shape.len, shape.dec, false, keys, table.packStamp());
    } catch (...) {
        ::unlink(tmp.c_str());
        // The temporary file is removed before the error goes on to the caller.
        throw;
    }
    // mkstemp makes the file private to us; other stations may run as other users.
    (void)storage::copyMode(tmp, target, table.path());
    // The finished file takes the final name in one step, so no station ever opens half an
    // index. Without `replace`, an index another station finished first wins.
    auto failed = [&](int err) {
        ::unlink(tmp.c_str());
        fail(EG_CREATE, kSubBuild, target,
             "cannot create index: " + std::string(std::strerror(err)), "buildIndex", err);
    };
    if (replace) {
        // rename replaces any file already at the target in one step.
        if (::rename(tmp.c_str(), target.c_str()) != 0) failed(errno);
        return target;
    }
    // link fails with EEXIST when the target already exists: the other station's index stays, and
    // ours is unlinked below.
    if (::link(tmp.c_str(), target.c_str()) != 0 && errno != EEXIST) {
        const int err = errno;
        // Only these errors are taken to mean the file system has no hard links; any other is a
        // real failure.
        if (err != EPERM && err != ENOTSUP && err != EOPNOTSUPP && err != ENOSYS) failed(err);
        // A share without hard links: the caller holds the table's file lock, so no other
        // station builds this index meanwhile and looking before the rename is enough.
        if (!fsname::resolve(target) && ::rename(tmp.c_str(), target.c_str()) != 0) failed(errno);
    }
    ::unlink(tmp.c_str());
    // Returns the final name even when another station's file was kept.
    return target;
}

// ---- scope ----------------------------------------------------------------------------

void WorkArea::setScope(std::string prefix) {
    // Moves nothing; the next top, bottom, skip or seek applies the prefix.
    scope_ = std::move(prefix);
}

bool WorkArea::inScope(const NtxIndex& ix) const {
    // A cursor at eof counts as in scope; callers test eof on their own.
    if (!scope_ || ix.eof()) return true;
    // Only the shorter length is compared: scope "AB" against key "ABC" compares 2 bytes and
    // matches, and a scope longer than the key compares just the key's length.
    size_t len = std::min(scope_->size(), ix.key().size());
    return ix.key().compare(0, len, *scope_, 0, len) == 0;
}

void WorkArea::scopeTop(NtxIndex& ix) {
    // A soft seek to the prefix lands on the first key at or above it.
    if (scope_)
        ix.seek(*scope_, true);
    else
        ix.top();
}

void WorkArea::scopeBottom(NtxIndex& ix) {
    if (!scope_) {
        ix.bottom();
        return;
    }
    // Just above every key of the scope, then one back.
    size_t keyLen = static_cast<size_t>(ix.keyLen());
    // Example: key length 4 and scope "AB" give "AB\xFF\xFF"; a soft seek that misses it stops
    // above the scope or at eof, and one step back is the scope's last key.
    std::string high = scope_->substr(0, keyLen);
    high.append(keyLen - high.size(), '\xFF');
    if (!ix.seek(high, true)) ix.skip(-1);
}

// ---- position -------------------------------------------------------------------------

void WorkArea::setEof() {
    table_.blank();
    eof_ = true;
    // At eof recno() reports count + 1, or 1 when the table is closed.
    eofRecno_ = table_.isOpen() ? table_.recordCount() + 1 : 1;
}

void WorkArea::load(uint32_t recno) {
    table_.read(recno);
    eof_ = false;
}

void WorkArea::settle(NtxIndex& ix) {
    // A cursor past the scope ends the move at eof, just like running off the end of the index.
    if (ix.eof() || !inScope(ix))
        setEof();
    else
        load(ix.recno());
    // Set even at eof, where syncCursor has nothing to find anyway.
    synced_ = true;
}

bool WorkArea::syncCursor(Index& ix) {
    if (synced_ || eof_) return true;
    synced_ = true;
    // Returns whether that exact key and record number were found; on a miss the cursor stays
    // where find stopped, which skip() counts on.
    return ix.ntx->find(ix.key->key(), table_.recno());
}

void WorkArea::afterMove() {
    if (moved_) moved_(*this);
}

void WorkArea::top() {
    flush();
    found_ = false;
    if (Index* ix = controlling()) {
        NtxIndex& x = *ix->ntx;
        // The reading lock also covers settle(), so the record is loaded before another station
        // can change the index.
        NtxIndex::Lock g(x, NtxIndex::Lock::Read);
        scopeTop(x);
        settle(x);
    } else if (recCount() > 0) {
        load(1);
    } else {
        setEof();
    }
    // After top or bottom, bof mirrors eof: an empty order or scope sets both.
    bof_ = eof_;
    afterMove();
}

void WorkArea::bottom() {
    flush();
    found_ = false;
    if (Index* ix = controlling()) {
        NtxIndex& x = *ix->ntx;
        NtxIndex::Lock g(x, NtxIndex::Lock::Read);
        scopeBottom(x);
        settle(x);
    } else if (uint32_t n = recCount(); n > 0) {
        load(n);
    } else {
        setEof();
    }
    bof_ = eof_;
    afterMove();
}

long WorkArea::skip(long n) {
    flush();
    found_ = false;
    bof_ = false;
    long moved = 0;
    if (n == 0) {
        // skip(0) reads the current record again, picking up what another station wrote.
        if (!eof_) load(table_.recno());
    } else if (Index* ix = controlling()) {
        NtxIndex& x = *ix->ntx;
        NtxIndex::Lock g(x, NtxIndex::Lock::Read);
        if (n > 0) {
            // Forward from eof moves nothing and returns 0.
            if (!eof_) {
                // When the record's key is no longer in the index (another station changed
                // it), the cursor already stands on the key that followed it: one step.
                if (!syncCursor(*ix) && !x.eof() && inScope(x)) moved = 1;
                while (moved < n) {
                    // A return of 0 from the index skip means it had no next key.
                    if (x.skip(1) == 0 || x.eof() || !inScope(x)) break;
                    ++moved;
                }
                settle(x);
            }
        } else {
            if (eof_) {
                // Backward from eof starts on the last key in scope, which counts as the first
                // step.
                scopeBottom(x);
                if (x.eof() || !inScope(x)) {
                    // With no key in order or scope, the area stays at eof with bof set and
                    // reports 0 moved.
                    settle(x);
                    bof_ = true;
                    afterMove();
                    return 0;
                }
                moved = 1;
            } else {
                syncCursor(*ix);
            }
            while (moved < -n) {
                // A step that fails at the front is not counted; bof is set and the loop stops.
                if (x.skip(-1) == 0 || x.bof()) {
                    bof_ = true;
                    break;
                }
                if (!inScope(x)) {
                    // Stepping before the scope goes back to its first key, so the area stands on
                    // the scope's first record with bof set.
                    scopeTop(x);
                    bof_ = true;
                    break;
                }
                ++moved;
            }
            settle(x);
        }
    } else {
        const int64_t count = recCount();
        // At eof the current place is count + 1, so skip(-1) from eof lands on the last record.
        const int64_t cur = eof_ ? count + 1 : static_cast<int64_t>(table_.recno());
        if (n > 0) {
            if (!eof_) {
                const int64_t target = cur + n;
                // Example: count 10, on record 8, skip(5): the target 13 exceeds 10, so moved is 2
                // and the area goes to eof.
                if (target > count) {
                    moved = static_cast<long>(count - cur);
                    setEof();
                } else {
                    moved = n;
                    load(static_cast<uint32_t>(target));
                }
            }
        } else {
            const int64_t target = cur + n;
            if (count == 0) {
                setEof();
                bof_ = true;
            } else if (target < 1) {
                moved = static_cast<long>(cur - 1);
                load(1);
                bof_ = true;
            } else {
                moved = -n;
                load(static_cast<uint32_t>(target));
            }
        }
    }
    afterMove();
    // The count is never negative, whichever way the move went.
    return moved;
}

uint32_t WorkArea::position() {
    flush();
    if (eof_) return 0;
    Index* ix = controlling();
    if (!ix) return table_.recno();
    NtxIndex& x = *ix->ntx;
    NtxIndex::Lock g(x, NtxIndex::Lock::Read);
    // The cursor must stand on the current record before the index can tell its place.
    syncCursor(*ix);
    uint64_t pos = x.position();
    // Example: record 57th in the index, scope's first key 50th: the answer is 8; a place before
    // the first key gives 0.
    if (scope_ && pos > 0) {
        scopeTop(x);
        const uint64_t first = x.eof() ? pos : x.position();
        pos = pos >= first ? pos - first + 1 : 0;
        synced_ = false;  // the cursor left the record for the scope's first key
    }
    return static_cast<uint32_t>(pos);
}

void WorkArea::goTo(uint32_t recno) {
    flush();
    found_ = false;
    bof_ = false;
    // Record 0, or any number above the count, goes to eof rather than failing.
    if (recno >= 1 && recno <= recCount())
        load(recno);
    else
        setEof();
    // A load by record number leaves the index cursor elsewhere.
    synced_ = false;
    afterMove();
}

std::string WorkArea::seekText(const Value& v, const NtxIndex& ix) const {
    switch (v.type()) {
        case Type::Text:
            // Text is passed as given; the index seek handles a text shorter or longer than the
            // key.
            return v.str();
        case Type::Number:
            // A number needs the index's own length and decimals to match the stored key bytes.
            return ntx::keyBytes(v, ix.keyLen(), ix.keyDec());
        case Type::Date:
            return ntx::dateKey(v.day());
        case Type::Logical:
            // Logical keys are the single byte T or F.
            return v.truth() ? "T" : "F";
        default:
            fail(EG_ARG, kSubNotIndexed, table_.path(),
                 "a seek needs a text, number, date or logical", "seek");
    }
}

bool WorkArea::seek(const Value& v, bool soft) {
    flush();
    found_ = false;
    bof_ = false;
    Index* ix = controlling();
    // Fails before any lock is taken or any state beyond found and bof changes.
    if (!ix) fail(EG_ARG, kSubNotIndexed, table_.path(), "work area not indexed", "seek");
    NtxIndex& x = *ix->ntx;
    const std::string text = seekText(v, x);
    bool hit;
    {
        NtxIndex::Lock g(x, NtxIndex::Lock::Read);
        hit = x.seek(text, soft);
        // An exact hit outside the scope does not count as found.
        if (scope_ && !x.eof() && !inScope(x)) {
            hit = false;
            size_t len = std::min(scope_->size(), x.key().size());
            // A soft seek below the scope stops on the scope's first key.
            if (soft && x.key().compare(0, len, *scope_, 0, len) < 0) scopeTop(x);
        }
        settle(x);
    }
    // A soft seek can land on a record without a hit, and a hit that ends at eof is not reported.
    found_ = hit && !eof_;
    afterMove();
    return found_;
}

Value WorkArea::get(std::string_view name) const {
    int i = table_.fieldIndex(name);
    if (i < 0)
        fail(EG_NOFIELD, kSubNoRecord, table_.path(),
             "no field " + std::string(name) + " in " + alias_, "get");
    return table_.get(i);
}

// ---- writing --------------------------------------------------------------------------

void WorkArea::requireWritable(const char* what) const {
    // Checked before noteKeys(), so a refused write leaves nothing pending.
    if (eof_)
        fail(EG_WRITE, kSubNoRecord, table_.path(),
             std::string("cannot ") + what + " at end of file (no current record) in " + alias_,
             what);
    // In exclusive mode no record lock is needed.
    if (shared() && !table_.recordLocked(table_.recno()))
        fail(EG_LOCK, kSubLockRequired, table_.path(),
             "lock required: record " + std::to_string(table_.recno()) + " of " + alias_ +
                 " is not locked",
             what);
}

void WorkArea::noteKeys() {
    // Keys noted by an earlier change, or left by a failed flush or append, stay: they say
    // what each index holds for this record now.
    if (!oldKeys_.empty()) return;
    // Keys are taken from the buffer before the change, so they are what each index holds for the
    // record.
    oldKeys_.resize(indexes_.size());
    for (size_t i = 0; i < indexes_.size(); ++i) oldKeys_[i] = indexes_[i].key->key();
}

bool WorkArea::replace(int field, const Value& v) {
    requireWritable("replace");
    // Keys are noted before the field changes; after put() they would already be the new ones.
    noteKeys();
    return table_.put(field, v);
}

bool WorkArea::replace(std::string_view name, const Value& v) {
    int i = table_.fieldIndex(name);
    if (i < 0)
        fail(EG_NOFIELD, kSubNoRecord, table_.path(),
             "no field " + std::string(name) + " in " + alias_, "replace");
    return replace(i, v);
}

void WorkArea::setDeleted(bool on) {
    requireWritable("delete");
    noteKeys();
    table_.setDeleted(on);
}

bool WorkArea::lock() {
    if (eof_)
        fail(EG_LOCK, kSubNoRecord, table_.path(), "no record to lock at end of file in " + alias_,
             "lock");
    // Locks only the current record; eof is refused above.
    return table_.lockRecord(table_.recno());
}

bool WorkArea::lockFile() {
    // A pending change is flushed first, as before every lock change.
    flush();
    return table_.lockFile();
}

bool WorkArea::append() {
    flush();
    const uint32_t r = table_.append();
    // A return of 0 means the new record could not be locked; the area's flags and keys are left
    // untouched.
    if (r == 0) return false;
    eof_ = false;
    bof_ = false;
    found_ = false;
    synced_ = false;
    // Until every index has the new record, what each one holds is noted, so that a failed
    // insert is finished by the next flush rather than lost or done twice.
    oldKeys_.assign(indexes_.size(), std::nullopt);
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& ix = indexes_[i];
        std::string key = ix.key->key();
        {
            NtxIndex::Lock w(*ix.ntx, NtxIndex::Lock::Write);
            ix.ntx->insert(key, r);
        }
        // Recorded only after the insert succeeded.
        oldKeys_[i] = std::move(key);
    }
    // Every index now holds the record, so nothing is pending.
    oldKeys_.clear();
    afterMove();
    return true;
}

void WorkArea::flush() {
    // Nothing to do with the table closed, no record read, or no change, unfinished key or stale
    // key pending.
    if (!table_.isOpen() || table_.recno() == 0 ||
        (!table_.dirty() && oldKeys_.empty() && staleKeys_.empty()))
        return;
    const uint32_t r = table_.recno();
    // A changed key goes in first, then the record is written, and only then does the old key
    // come out: a station stopped anywhere in between leaves the record found under the key
    // of what is stored (perhaps under the other one too), never under none.
    for (size_t i = 0; i < indexes_.size(); ++i) {
        Index& ix = indexes_[i];
        std::string now = ix.key->key();
        // With nothing noted for an index, its current key is inserted and there is no old key to
        // remove.
        const bool known = i < oldKeys_.size();
        // An unchanged key needs no index work.
        if (known && oldKeys_[i] == now) continue;
        {
            NtxIndex::Lock w(*ix.ntx, NtxIndex::Lock::Write);
            ix.ntx->insert(now, r);
        }
        // The controlling cursor no longer stands on this record's key, so syncCursor() must find
        // it again.
        if (order_ == static_cast<int>(i) + 1) synced_ = false;
        // This index is done: when a later index or the record write fails, a retried
        // flush must not insert the key a second time, and the old key still goes.
        if (oldKeys_.size() < indexes_.size()) oldKeys_.resize(indexes_.size(), std::nullopt);
        // Example: a key changing from A to B puts B in now; A is queued and leaves only after the
        // record is written.
        if (known && oldKeys_[i]) staleKeys_.emplace_back(i, std::move(*oldKeys_[i]));
        oldKeys_[i] = std::move(now);
    }
    // The record is written between the inserts and the removals.
    if (table_.dirty()) table_.write();
    while (!staleKeys_.empty()) {
        // Removed from the back, so a failure leaves the remaining keys queued for the next flush.
        Index& ix = indexes_[staleKeys_.back().first];
        {
            NtxIndex::Lock w(*ix.ntx, NtxIndex::Lock::Write);
            ix.ntx->remove(staleKeys_.back().second, r);
        }
        staleKeys_.pop_back();
    }
    // Every index holds the record's current key, so nothing stays pending.
    oldKeys_.clear();
}

void WorkArea::commit() {
    flush();
    table_.commit();
    // The table is made durable before its indexes.
    for (Index& ix : indexes_) ix.ntx->commit();
}

void WorkArea::unlock() {
    flush();
    // Flushed while the locks that allowed the change are still held.
    table_.unlockAll();
}

void WorkArea::close() {
    flush();
    // Indexes are closed before the table, and the area is left at eof.
    indexes_.clear();
    order_ = 0;
    scope_.reset();
    relations_.clear();
    table_.close();
    eof_ = true;
}

}  // namespace wb
