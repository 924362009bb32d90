/*
 * Checks and repairs a table whose header counts more records than the file length holds.
 * inspect() reads the fixed header and then the rest of the stored header, capped at the file
 * size. After parsing, it splits the bytes after the header into whole records and a leftover.
 * inspectCount() does this without a lock. repairCount() first takes the open-mode byte
 * exclusively, then places an end mark after the last whole record, cuts the file there and stores
 * the new count, syncing in between.
 */
#include "storage/maintenance_repair.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/error.h"
#include "storage/dbf.h"
#include "storage/dbf_header.h"
#include "storage/file_calls.h"
#include "storage/fsname.h"
#include "storage/lock_posix.h"
#include "storage/maintenance_io.h"

namespace wb::maint {

namespace {

// Closing on scope exit covers every return and throw in the callers.
struct File {
    int fd = -1;
    ~File() {
        if (fd >= 0) ::close(fd);  // drops the open-mode lock with it
    }
};

[[noreturn]] void ioFail(int gen, int sub, const std::string& path, const std::string& what) {
    // errno is saved before building the message, which may change it.
    const int err = errno;
    dbf::fail(gen, sub, path, what + ": " + std::strerror(err), err);
}

void readAll(int fd, char* p, size_t len, uint64_t off, const std::string& path) {
    if (!detail::preadAll(fd, p, len, off, path))
        dbf::fail(EG_CORRUPTION, dbf::kSubCorrupt, path, "the file ends inside its header");
}

void sync(int fd, const std::string& path) {
    if (files::fdatasync(fd) != 0) ioFail(EG_WRITE, dbf::kSubWrite, path, "cannot commit");
}

// The header's count and lengths against the file's size.
CountCheck inspect(int fd, const std::string& path, dbf::Header& h, uint64_t& size) {
    struct stat st;
    if (files::fstat(fd, &st) != 0)
        ioFail(EG_READ, dbf::kSubRead, path, "cannot read the file size");
    size = static_cast<uint64_t>(st.st_size);
    std::string bytes(dbf::kFileHeaderSize, '\0');
    if (size < bytes.size())
        dbf::fail(EG_CORRUPTION, dbf::kSubCorrupt, path, "the file ends inside its header");
    readAll(fd, bytes.data(), bytes.size(), 0, path);
    // The stored header length is capped at the file size, so a damaged length cannot make the
    // read run past the end; parseHeader then judges it.
    const uint64_t want = std::min<uint64_t>(size, dbf::storedHeaderLen(bytes));
    if (want > bytes.size()) {
        bytes.resize(static_cast<size_t>(want));
        readAll(fd, bytes.data() + dbf::kFileHeaderSize, bytes.size() - dbf::kFileHeaderSize,
                dbf::kFileHeaderSize, path);
    }
    h = dbf::parseHeader(bytes, size, path);
    CountCheck c;
    c.stored = h.count;
    // With a 322-byte header, 50-byte records and a size of 10,400, body is 10,078, whole is 201
    // and partial is 28.
    const uint64_t body = size - h.headerLen;
    c.whole = static_cast<uint32_t>(std::min<uint64_t>(body / h.recordLen, UINT32_MAX));
    c.partial = body - uint64_t{c.whole} * h.recordLen;
    // A single leftover byte that is the end mark is the normal terminator, not a cut record.
    if (c.partial == 1) {
        char last;
        readAll(fd, &last, 1, size - 1, path);
        if (last == dbf::kEofMark) c.partial = 0;
    }
    return c;
}

}  // namespace

CountCheck inspectCount(const std::string& name) {
    // An unresolved name is used as given here, while repairCount reports NotFound instead.
    const std::string path = fsname::resolve(name).value_or(name);
    File f;
    f.fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (f.fd < 0) ioFail(EG_OPEN, dbf::kSubOpen, path, "cannot open");
    dbf::Header h;
    uint64_t size = 0;
    return inspect(f.fd, path, h, size);
}

RepairResult repairCount(const std::string& name) {
    RepairResult r;
    auto found = fsname::resolve(name);
    if (!found) return r;
    const std::string& path = *found;
    File f;
    f.fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (f.fd < 0) {
        // A file that vanishes between resolve and open also counts as NotFound.
        if (errno == ENOENT) return r;
        ioFail(EG_OPEN, dbf::kSubOpen, path, "cannot open");
    }
    // The same byte an exclusive open takes: refused while any station has the table open.
    if (!lock::tryLock(f.fd, lock::kOpenModeByte, 1, lock::Mode::Exclusive)) {
        r.status = RepairStatus::Busy;
        return r;
    }
    dbf::Header h;
    uint64_t size = 0;
    r.before = inspect(f.fd, path, h, size);
    if (!r.before.ahead()) {
        r.status = RepairStatus::NothingToRepair;
        return r;
    }
    // The data first, the count last: until the count is stored the table stays refused,
    // and running the repair again finishes it.
    const uint64_t end = h.headerLen + uint64_t{r.before.whole} * h.recordLen;
    // With a 322-byte header and 201 whole records of 50 bytes, the mark goes at 10,372 and the
    // file is cut to 10,373 bytes, dropping any partial record.
    detail::pwriteAll(f.fd, &dbf::kEofMark, 1, end, path);
    if (files::ftruncate(f.fd, static_cast<off_t>(end + 1)) != 0)
        ioFail(EG_WRITE, dbf::kSubWrite, path, "cannot cut the file");
    sync(f.fd, path);
    char count[4];
    // The count is stored only after the data changes are synced, matching the order the comment
    // above requires.
    dbf::putU32(count, r.before.whole);
    detail::pwriteAll(f.fd, count, sizeof count, dbf::kOffCount, path);
    sync(f.fd, path);
    r.status = RepairStatus::Repaired;
    return r;
}

}  // namespace wb::maint
