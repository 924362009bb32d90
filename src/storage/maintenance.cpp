#include "storage/maintenance.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "base/date.h"
#include "base/error.h"
#include "expr/expr.h"
#include "storage/fsname.h"
#include "storage/lock_posix.h"
#include "storage/maintenance_io.h"
#include "storage/ntx_key.h"
#include "storage/regular_file.h"
#include "storage/table_key.h"

namespace wb::maint {

using detail::NewFile;
using detail::RecordStream;

namespace {

void requireExclusive(const dbf::DbfTable& t, const char* what) {
    if (!t.isOpen() || t.mode() != dbf::OpenMode::Exclusive || t.readOnly())
        dbf::fail(EG_ARG, dbf::kSubArg, t.path(),
                  std::string(what) + " needs the table opened exclusively for writing");
}

void requireOpen(const dbf::DbfTable& t, const char* what) {
    if (!t.isOpen())
        dbf::fail(EG_ARG, dbf::kSubArg, t.path(), std::string(what) + ": no table open");
}

// Keeps other stations from opening an existing file at `path` while it is replaced: the
// exclusive open-mode lock, as creating a table takes it.
class ReplaceGuard {
  public:
    explicit ReplaceGuard(const std::string& path) {
        fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd_ < 0) return;  // nothing there yet
        if (!lock::tryLock(fd_, lock::kOpenModeByte, 1, lock::Mode::Exclusive)) {
            ::close(fd_);
            fd_ = -1;
            dbf::fail(EG_CREATE, dbf::kSubCreate, path,
                      "cannot replace: the table is open at another station");
        }
    }
    ~ReplaceGuard() {
        if (fd_ >= 0) ::close(fd_);
    }
    ReplaceGuard(const ReplaceGuard&) = delete;
    ReplaceGuard& operator=(const ReplaceGuard&) = delete;

  private:
    int fd_ = -1;
};

// The memo file beside a table: same name with ".DBT", found whatever its case.
std::string memoPath(const std::string& table) {
    size_t slash = table.rfind('/');
    size_t dot = table.rfind('.');
    bool ext = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string name = (ext ? table.substr(0, dot) : table) + ".DBT";
    return fsname::resolve(name).value_or(fsname::forCreate(name));
}

// The keys in key order, ties in record order. Sorting on a 16-byte prefix held beside
// each entry keeps the sort in cache; the index build's own sort then meets ordered input.
NtxKeys sortedKeys(const NtxKeys& keys) {
    struct Entry {
        uint64_t hi, lo;
        uint32_t i;
    };
    const size_t len = static_cast<size_t>(keys.keyLen());
    auto prefix = [&](std::string_view k, size_t from) {
        uint64_t v = 0;
        for (size_t j = from; j < from + 8; ++j)
            v = v << 8 | (j < len ? static_cast<unsigned char>(k[j]) : 0u);
        return v;
    };
    std::vector<Entry> order(keys.size());
    for (size_t i = 0; i < keys.size(); ++i)
        order[i] = {prefix(keys.key(i), 0), prefix(keys.key(i), 8), static_cast<uint32_t>(i)};
    std::sort(order.begin(), order.end(), [&](const Entry& a, const Entry& b) {
        if (a.hi != b.hi) return a.hi < b.hi;
        if (a.lo != b.lo) return a.lo < b.lo;
        if (len > 16) {
            int c = std::memcmp(keys.key(a.i).data() + 16, keys.key(b.i).data() + 16, len - 16);
            if (c != 0) return c < 0;
        }
        return keys.recno(a.i) < keys.recno(b.i);
    });
    NtxKeys out(keys.keyLen());
    out.reserve(keys.size());
    for (const Entry& e : order) out.add(keys.key(e.i), keys.recno(e.i));
    return out;
}

// A stamp unlike the old one and never 0 (the stamp of a table never packed here).
uint32_t newPackStamp(uint32_t old) {
    std::random_device rd;
    uint32_t s =
        rd() ^ static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    while (s == 0 || s == old) s = s * 2654435761u + 1;
    return s;
}

}  // namespace

PackResult pack(dbf::DbfTable& table) {
    requireExclusive(table, "pack");
    const std::string path = table.path();
    const uint32_t count = table.recordCount();
    const std::string header = detail::readPrefix(path, table.headerLength());

    NewFile out(path);
    out.write(header);
    RecordStream in(path, table.headerLength(), table.recordLength(), count);
    PackResult r;
    for (std::string_view rec; in.next(rec);) {
        if (rec[0] == dbf::kDeleted) {
            ++r.removed;
        } else {
            out.write(rec);
            ++r.kept;
        }
    }
    if (r.removed == 0) {
        table.blank();
        return r;  // nothing to remove: the file stays as it is
    }
    out.write(std::string_view(&dbf::kEofMark, 1));
    // A new stamp: indexes built before the pack no longer match the table and are never
    // used for it, even when a crash comes between the table's rename and their rebuild.
    std::string packed = detail::patchedHeader(header, r.kept);
    dbf::putU32(packed.data() + dbf::kOffPackStamp, newPackStamp(table.packStamp()));
    out.writeAt(0, packed);
    out.finish();

    // Open the new file exclusively before it takes the table's name, so that no station
    // waiting for the table can open it between the rename and our open.
    dbf::DbfTable fresh;
    if (fresh.open(out.tempPath(), dbf::OpenMode::Exclusive) != dbf::OpenStatus::Ok)
        dbf::fail(EG_OPEN, dbf::kSubOpen, out.tempPath(), "cannot open the packed table");
    out.commit();
    fresh.renamed(path);
    table = std::move(fresh);
    return r;
}

IndexBuild buildIndex(dbf::DbfTable& table, const std::string& indexPath, std::string_view keyExpr,
                      bool unique) {
    requireOpen(table, "index build");
    const uint32_t count = table.recordCount();

    // The key's shape comes from the first record, as when a station creates the index.
    if (count > 0)
        table.read(1);
    else
        table.blank();
    ntx::KeyShape shape;
    {
        TableKey first(table, keyExpr);
        shape = first.shapeFromRecord();
    }
    table.blank();

    detail::RecordFields fields(table.fields());
    expr::Context ctx;
    ctx.fields = &fields;
    expr::Compiled program = expr::compile(keyExpr);

    // Gathered in record order, then sorted into a second buffer; the first is gone by the
    // time the index is written.
    const NtxKeys keys = [&] {
        NtxKeys gathered(shape.len);
        gathered.reserve(count);
        RecordStream in(table.path(), table.headerLength(), table.recordLength(), count);
        for (std::string_view rec; in.next(rec);) {
            fields.set(rec, in.recno());
            gathered.add(ntx::keyBytes(expr::eval(program, ctx), shape.len, shape.dec), in.recno());
        }
        return sortedKeys(gathered);
    }();

    const std::string final = fsname::forCreate(indexPath);
    const std::string temp = final + "~" + std::to_string(::getpid());
    NtxIndex::build(temp, std::string(keyExpr), shape.len, shape.dec, unique, keys,
                    table.packStamp());
    // The index keeps the permissions it had; a new one takes its table's.
    (void)storage::copyMode(temp, final, table.path());
    if (::rename(temp.c_str(), final.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        dbf::fail(EG_CREATE, dbf::kSubCreate, final,
                  std::string("cannot put the new index in place: ") + std::strerror(err), err);
    }
    detail::syncFolder(final);
    return {static_cast<uint32_t>(keys.size()), shape.len, shape.dec};
}

uint32_t copyRecords(dbf::DbfTable& source, const std::string& targetPath,
                     std::string_view dateField, int32_t from, int32_t until) {
    requireOpen(source, "copy");
    const int fi = source.fieldIndex(dateField);
    if (fi < 0 || source.fields()[static_cast<size_t>(fi)].type != 'D')
        dbf::fail(EG_ARG, dbf::kSubArg, source.path(),
                  "copy by date: " + std::string(dateField) + " is not a date field of the table");
    const dbf::Field& f = source.fields()[static_cast<size_t>(fi)];
    const uint32_t count = source.recordCount();
    const std::string header = detail::readPrefix(source.path(), source.headerLength());

    const std::string final = fsname::forCreate(targetPath);
    ReplaceGuard guard(final);
    NewFile out(final);
    out.write(header);
    RecordStream in(source.path(), source.headerLength(), source.recordLength(), count);
    uint32_t written = 0;
    for (std::string_view rec; in.next(rec);) {
        if (rec[0] == dbf::kDeleted) continue;
        int32_t day = date::stod(rec.substr(static_cast<size_t>(f.offset), 8));
        if (day == date::kEmpty || day < from || day > until) continue;
        out.write(rec);
        ++written;
    }
    out.write(std::string_view(&dbf::kEofMark, 1));
    out.writeAt(0, detail::patchedHeader(header, written));
    if (dbf::hasMemo(source.fields())) copyFile(memoPath(source.path()), memoPath(final));
    out.commit();
    return written;
}

void copyFile(const std::string& from, const std::string& to) {
    auto found = fsname::resolve(from);
    if (!found) dbf::fail(EG_OPEN, dbf::kSubOpen, from, "cannot copy: no such file", ENOENT);
    int fd = storage::openRegular(*found, O_RDONLY);
    if (fd < 0)
        dbf::fail(EG_OPEN, dbf::kSubOpen, *found,
                  errno == EINVAL ? std::string("cannot copy: not a regular file")
                                  : std::string("cannot open: ") + std::strerror(errno),
                  errno);
    try {
        NewFile out(fsname::forCreate(to));
        std::string buf(1 << 20, '\0');
        for (;;) {
            ssize_t r = ::read(fd, buf.data(), buf.size());
            if (r < 0 && errno == EINTR) continue;
            if (r < 0)
                dbf::fail(EG_READ, dbf::kSubRead, *found,
                          std::string("cannot read: ") + std::strerror(errno), errno);
            if (r == 0) break;
            out.write(std::string_view(buf.data(), static_cast<size_t>(r)));
        }
        out.commit();
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

MergeResult mergeRecords(dbf::DbfTable& target, std::span<NtxIndex* const> indexes,
                         size_t seekIndex, dbf::DbfTable& source) {
    requireExclusive(target, "merge");
    requireOpen(source, "merge");
    if (seekIndex >= indexes.size())
        dbf::fail(EG_ARG, dbf::kSubArg, target.path(), "merge: no index to seek in");

    std::vector<std::unique_ptr<TableKey>> keys;
    for (NtxIndex* ix : indexes) {
        keys.push_back(std::make_unique<TableKey>(target, ix->keyExpr()));
        keys.back()->setShape({ix->keyLen(), ix->keyDec()});
    }
    NtxIndex& seek = *indexes[seekIndex];
    TableKey sourceKey(source, seek.keyExpr());
    sourceKey.setShape({seek.keyLen(), seek.keyDec()});

    // Target field -> source field of the same name and type (-1: stays blank).
    std::vector<int> from(static_cast<size_t>(target.fieldCount()), -1);
    for (int i = 0; i < target.fieldCount(); ++i) {
        const dbf::Field& tf = target.fields()[static_cast<size_t>(i)];
        int j = source.fieldIndex(tf.name);
        if (j >= 0 && source.fields()[static_cast<size_t>(j)].type == tf.type)
            from[static_cast<size_t>(i)] = j;
    }

    MergeResult r;
    const uint32_t count = source.recordCount();
    for (uint32_t s = 1; s <= count; ++s) {
        source.read(s);
        if (source.deleted()) continue;
        const std::string key = sourceKey.key();
        if (seek.seek(key)) {
            target.read(seek.recno());
            if (target.deleted()) {
                target.setDeleted(false);
                target.write();
                ++r.recalled;
            } else {
                ++r.present;
            }
            continue;
        }
        const uint32_t n = target.append();
        if (n == 0)
            dbf::fail(EG_APPENDLOCK, dbf::kSubLock, target.path(), "cannot append a record");
        for (size_t i = 0; i < from.size(); ++i)
            if (from[i] >= 0) target.put(static_cast<int>(i), source.get(from[i]));
        target.write();
        for (size_t i = 0; i < indexes.size(); ++i) indexes[i]->insert(keys[i]->key(), n);
        ++r.appended;
    }
    target.unlockAll();
    target.commit();
    for (NtxIndex* ix : indexes) ix->commit();
    target.blank();
    return r;
}

}  // namespace wb::maint
