/*
 * DbfTable reads and writes one dBASE table file shared between stations, holding one record at a
 * time in a buffer. create() writes a new empty table. open() resolves the name, takes the
 * open-mode lock byte shared or exclusive and parses the header. After that, read() or blank()
 * fill the buffer, get(), raw() and put() work on its fields, and write() stores it back under a
 * record or file lock. append() adds records under the header lock, each write marks the table
 * unsynced until commit() syncs it, and close() forgets header, buffer and locks.
 */
#include "storage/dbf.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>

#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "storage/dbf_field.h"
#include "storage/file_calls.h"
#include "storage/fsname.h"
#include "storage/lock_posix.h"
#include "storage/regular_file.h"

namespace wb::dbf {

namespace {

using lock::Mode;

// Opens that found the name moved to another file under them, before giving up as busy.
constexpr int kReopenTries = 100;

std::string sysText(int err) {
    return std::strerror(err);
}

// Today's day number split into year, month and day for the header's date bytes.
void todayYmd(int& y, int& m, int& d) {
    date::toYmd(date::today(), y, m, d);
}

// Holds the header/append lock for the length of one append.
class HeaderLock {
  public:
    // The lock is held from before append() counts the records until its header write is done, so
    // appends that hold it in turn cannot take the same record number.
    explicit HeaderLock(int fd) : fd_(fd) { lock::waitLock(fd_, lock::kBase, 1, Mode::Exclusive); }
    ~HeaderLock() {
        try {
            lock::unlock(fd_, lock::kBase, 1);
        } catch (...) {
            // Closing the table drops it anyway; an unlock failure must not mask the
            // error that may be unwinding through here.
        }
    }
    HeaderLock(const HeaderLock&) = delete;
    HeaderLock& operator=(const HeaderLock&) = delete;

  private:
    int fd_;
};

// The .DBT beside a table: same base name, extension in the case of the table's.
std::string memoPathFor(const std::string& table) {
    // Only a dot after the last slash starts an extension: "/data.v/TABLE" has none and gives
    // "/data.v/TABLE.DBT", while "/data/wdata1.dbf" gives "/data/wdata1.dbt" because its extension
    // begins in lower case.
    size_t slash = table.rfind('/');
    size_t dot = table.rfind('.');
    bool hasExt = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    std::string base = hasExt ? table.substr(0, dot) : table;
    bool lower = hasExt && dot + 1 < table.size() && table[dot + 1] >= 'a' && table[dot + 1] <= 'z';
    std::string name = base + (lower ? ".dbt" : ".DBT");
    // When fsname::resolve finds nothing for the name, the name as built is returned.
    return fsname::resolve(name).value_or(name);
}

// An empty dBASE III memo file: one 512-byte header block whose first word is the next
// free block.
void createMemoFile(const std::string& path) {
    std::string block(kMemoBlockSize, '\0');
    // Block 0 is this header block, so the next free block is 1.
    putU32(block.data(), 1);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) fail(EG_CREATE, kSubCreate, path, "cannot create: " + sysText(errno), errno);
    ssize_t w;
    do {
        w = files::pwrite(fd, block.data(), block.size(), 0);
    } while (w < 0 && errno == EINTR);
    // errno is kept before fdatasync can change it; when the write itself did not fail, the error
    // reported is the sync's.
    int err = errno;
    if (w != static_cast<ssize_t>(block.size()) || files::fdatasync(fd) != 0) {
        err = w < 0 ? err : errno;
        ::close(fd);
        fail(EG_CREATE, kSubCreate, path, "cannot write the memo file: " + sysText(err), err);
    }
    ::close(fd);
}

}  // namespace

DbfTable::~DbfTable() {
    close();
}

DbfTable::DbfTable(DbfTable&& o) noexcept {
    *this = std::move(o);
}

DbfTable& DbfTable::operator=(DbfTable&& o) noexcept {
    // A table moved onto itself is left alone; otherwise this object's own table is closed before
    // it takes the other's descriptor, whose fd becomes -1 so its destructor closes nothing.
    if (this != &o) {
        close();
        fd_ = std::exchange(o.fd_, -1);
        path_ = std::move(o.path_);
        mode_ = o.mode_;
        access_ = o.access_;
        header_ = std::move(o.header_);
        count_ = o.count_;
        buf_ = std::move(o.buf_);
        recno_ = o.recno_;
        dirty_ = o.dirty_;
        locks_ = std::move(o.locks_);
        fileLocked_ = o.fileLocked_;
        dateStamped_ = o.dateStamped_;
        unsynced_ = o.unsynced_;
    }
    return *this;
}

std::string DbfTable::create(const std::string& path, std::vector<Field> fields, uint8_t codePage) {
    fields = checkNewFields(std::move(fields), path);
    const std::string target = fsname::forCreate(path);
    // Opened without O_TRUNC: an existing table keeps its contents until the open-mode lock below
    // shows no station has it open, and only then does ftruncate empty it.
    int fd = ::open(target.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0) fail(EG_CREATE, kSubCreate, target, "cannot create: " + sysText(errno), errno);
    // Closing the descriptor before reporting also drops the lock taken on it.
    auto bail = [&](std::string what, int err) {
        ::close(fd);
        fail(EG_CREATE, kSubCreate, target, std::move(what), err);
    };
    // The exclusive open-mode lock proves no other station has the old table open, and
    // keeps them out until the new header is in place.
    if (!lock::tryLock(fd, lock::kOpenModeByte, 1, Mode::Exclusive))
        bail("cannot create: the table is open at another station", 0);
    int y, m, d;
    todayYmd(y, m, d);
    // The new header, dated today and counting no records, is followed directly by the end-of-file
    // mark.
    std::string bytes = buildHeader(fields, codePage, y, m, d);
    bytes += kEofMark;
    if (files::ftruncate(fd, 0) != 0) bail("cannot create: " + sysText(errno), errno);
    size_t done = 0;
    while (done < bytes.size()) {
        // pwrite may write less than asked; the loop goes on from the offset reached, retries
        // EINTR and fails when nothing is written.
        ssize_t w =
            files::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) bail("cannot write the header: " + sysText(errno), errno);
        done += static_cast<size_t>(w);
    }
    if (files::fdatasync(fd) != 0) bail("cannot write the header: " + sysText(errno), errno);
    // The memo file is made only after the table header is synced; if making it fails, the
    // descriptor is closed and the error passes on, leaving the table file in place.
    if (hasMemo(fields)) {
        try {
            createMemoFile(memoPathFor(target));
        } catch (...) {
            ::close(fd);
            throw;
        }
    }
    ::close(fd);
    // The name actually created, which fsname::forCreate may have made different from path.
    return target;
}

// A missing file and a lock held elsewhere come back as NotFound and Busy; other failures are
// reported as errors.
OpenStatus DbfTable::open(const std::string& path, OpenMode mode, Access access) {
    close();
    if (access == Access::ReadOnly && mode == OpenMode::Exclusive)
        fail(EG_ARG, kSubArg, path, "a table opened read-only cannot be opened exclusively");
    // A pack or rebuild may give the name to a new file between our open and our lock;
    // the lock held on the old file then guards nothing, so open the name again.
    std::string p;
    int fd = -1;
    for (int attempt = 0;; ++attempt) {
        auto found = fsname::resolve(path);
        if (!found) return OpenStatus::NotFound;
        p = *found;
        fd = storage::openRegular(p, access == Access::ReadOnly ? O_RDONLY : O_RDWR);
        if (fd < 0) {
            const int err = errno;
            if (err == ENOENT) return OpenStatus::NotFound;
            if (err == EINVAL) fail(EG_OPEN, kSubOpen, p, "not a table file");
            fail(EG_OPEN, kSubOpen, p, "cannot open: " + sysText(err), err);
        }
        bool granted = false;
        try {
            // tryLock answers at once, so a table held in a conflicting mode gives Busy instead of
            // waiting.
            granted = lock::tryLock(fd, lock::kOpenModeByte, 1,
                                    mode == OpenMode::Shared ? Mode::Shared : Mode::Exclusive);
        } catch (...) {
            ::close(fd);
            throw;
        }
        if (!granted) {
            ::close(fd);
            return OpenStatus::Busy;
        }
        // sameFile confirms that p still names the file just opened and locked; each mismatch
        // closes it and starts over, and once attempt reaches kReopenTries the table counts as
        // busy.
        if (storage::sameFile(fd, p)) break;
        ::close(fd);
        if (attempt >= kReopenTries) return OpenStatus::Busy;
    }
    fd_ = fd;
    path_ = p;
    mode_ = mode;
    access_ = access;
    try {
        // The fixed header is read first; once it is whole, storedHeaderLen gives the length
        // including field descriptors, capped at the file size, and the rest is read. A shorter
        // file goes to parseHeader as it is.
        const uint64_t size = fileSize();
        std::string bytes(static_cast<size_t>(std::min<uint64_t>(size, kFileHeaderSize)), '\0');
        readAt(0, bytes.data(), bytes.size(), "the header");
        if (bytes.size() == kFileHeaderSize) {
            size_t want = std::min<uint64_t>(size, storedHeaderLen(bytes));
            if (want > bytes.size()) {
                bytes.resize(want);
                readAt(kFileHeaderSize, bytes.data() + kFileHeaderSize, want - kFileHeaderSize,
                       "the field descriptors");
            }
        }
        header_ = parseHeader(bytes, size, path_);
        // countRecords uses headerLen and recordLen from header_, so it must follow parseHeader.
        count_ = countRecords();
    } catch (...) {
        // A failure here leaves the object closed rather than holding a descriptor without a valid
        // header.
        close();
        throw;
    }
    blank();
    return OpenStatus::Ok;
}

void DbfTable::close() {
    if (fd_ >= 0) ::close(fd_);  // drops every lock held through this open
    fd_ = -1;
    path_.clear();
    header_ = Header();
    count_ = 0;
    buf_.clear();
    recno_ = 0;
    dirty_ = false;
    locks_.clear();
    fileLocked_ = false;
    dateStamped_ = 0;
    unsynced_ = false;
}

// Case-insensitive; gives the 0-based position of the first match, -1 when none.
int DbfTable::fieldIndex(std::string_view name) const {
    for (size_t i = 0; i < header_.fields.size(); ++i)
        if (equalNoCase(header_.fields[i].name, name)) return static_cast<int>(i);
    return -1;
}

int32_t DbfTable::lastUpdate() {
    char ymd[3];
    // Read from the file each time, so a date stamped by another station shows; the year byte
    // counts from 1900.
    readAt(kOffYear, ymd, 3, "the header");
    return date::fromYmd(1900 + static_cast<unsigned char>(ymd[0]),
                         static_cast<unsigned char>(ymd[1]), static_cast<unsigned char>(ymd[2]));
}

uint32_t DbfTable::recordCount() {
    // In shared mode other stations may append, so the count is read again; an exclusive open
    // keeps its own count.
    if (fd_ >= 0 && mode_ == OpenMode::Shared) count_ = countRecords();
    return count_;
}

void DbfTable::read(uint32_t recno) {
    // The file is consulted only when recno lies outside the known count, so reading a known
    // record costs no header read.
    if (recno == 0 || recno > count_) recordCount();
    if (recno == 0 || recno > count_)
        fail(EG_READ, kSubRead, path_,
             "record " + std::to_string(recno) + " does not exist (the table has " +
                 std::to_string(count_) + ")");
    std::string b(header_.recordLen, ' ');
    readAt(recordOffset(recno), b.data(), b.size(), "a record");
    // The buffer is replaced only after the whole record is read, so a failed read leaves the
    // previous record in place.
    buf_ = std::move(b);
    recno_ = recno;
    dirty_ = false;
}

void DbfTable::blank() {
    buf_.assign(header_.recordLen, ' ');
    recno_ = 0;
    dirty_ = false;
}

void DbfTable::checkField(int i) const {
    // A buffer that is not one full record, as after close(), fails like a bad field number.
    if (i < 0 || i >= fieldCount() || buf_.size() != header_.recordLen)
        fail(EG_ARG, kSubArg, path_, "no field number " + std::to_string(i + 1));
}

Value DbfTable::get(int i) const {
    checkField(i);
    const Field& f = header_.fields[static_cast<size_t>(i)];
    return decodeField(f, std::string_view(buf_).substr(static_cast<size_t>(f.offset),
                                                        static_cast<size_t>(f.width)));
}

std::string_view DbfTable::raw(int i) const {
    checkField(i);
    const Field& f = header_.fields[static_cast<size_t>(i)];
    return std::string_view(buf_).substr(static_cast<size_t>(f.offset),
                                         static_cast<size_t>(f.width));
}

bool DbfTable::put(int i, const Value& v) {
    requireWritable("change a field");
    checkField(i);
    const Field& f = header_.fields[static_cast<size_t>(i)];
    char* at = buf_.data() + f.offset;
    const std::string before(at, static_cast<size_t>(f.width));
    // encodeField writes the value into the buffer in place; its result is returned unchanged.
    bool whole = encodeField(f, v, at, path_);
    // The same bytes again change nothing: no write, and no sync, for them.
    if (before.compare(0, before.size(), at, before.size()) != 0) dirty_ = true;
    return whole;
}

bool DbfTable::deleted() const {
    // An empty buffer, as on a closed table, counts as not deleted.
    return !buf_.empty() && buf_[0] == kDeleted;
}

void DbfTable::setDeleted(bool on) {
    requireWritable("mark a record");
    if (buf_.empty()) fail(EG_ARG, kSubArg, path_, "the table is not open");
    buf_[0] = on ? kDeleted : kActive;
    dirty_ = true;
}

void DbfTable::write() {
    requireWritable("write a record");
    if (recno_ == 0) fail(EG_WRITE, kSubWrite, path_, "no record to write (blank position)");
    // In shared mode a record is written only under its own lock or the file lock; an exclusive
    // open needs neither.
    if (mode_ == OpenMode::Shared && !fileLocked_ && locks_.count(recno_) == 0)
        fail(EG_LOCK, kSubLock, path_,
             "record " + std::to_string(recno_) + " is written without its lock");
    // No sync here: the record becomes durable at the next commit().
    writeAt(recordOffset(recno_), buf_.data(), buf_.size(), "a record");
    dirty_ = false;
    touchHeaderDate();
}

uint32_t DbfTable::append() {
    requireWritable("append a record");
    HeaderLock headerLock(fd_);
    // Counted from the file under the header lock, not taken from count_, so a record another
    // station just appended is not overwritten. For n = 41 the new record 42 starts at headerLen +
    // 41 × recordLen.
    const uint32_t n = countRecords();
    if (n == UINT32_MAX) fail(EG_WRITE, kSubWrite, path_, "the table is full");
    const uint32_t recno = n + 1;
    if (!fileLocked_ && locks_.count(recno) == 0) {
        // 0 means the new record's byte is locked by another station; nothing has been written
        // yet.
        if (!lock::tryLock(fd_, lock::recordByte(recno), 1, Mode::Exclusive)) return 0;
        locks_.insert(recno);
    }
    std::string rec(header_.recordLen, ' ');
    rec += kEofMark;
    // The blank record and a fresh end-of-file mark go out before the header, so if the header
    // write never lands, countRecords still finds the record past the stored count.
    writeAt(recordOffset(recno), rec.data(), rec.size(), "the new record");
    char head[7];
    stampDate(head);
    // The three date bytes and the record count that follows them go out in one write.
    putU32(head + 3, recno);
    writeAt(kOffYear, head, sizeof head, "the header");
    dateStamped_ = date::today();
    count_ = recno;
    // The new record stays locked and becomes the current record, blank and clean.
    buf_.assign(header_.recordLen, ' ');
    recno_ = recno;
    dirty_ = false;
    return recno;
}

bool DbfTable::lockRecord(uint32_t recno) {
    requireWritable("lock a record");
    if (recno == 0) fail(EG_ARG, kSubArg, path_, "record 0 cannot be locked");
    if (!fileLocked_ && locks_.count(recno) == 0) {
        if (!lock::tryLock(fd_, lock::recordByte(recno), 1, Mode::Exclusive)) return false;
        locks_.insert(recno);
    }
    // What was read before the lock may have changed since; what is read now is current.
    if (recno == recno_ && !dirty_) read(recno);
    return true;
}

void DbfTable::unlockRecord(uint32_t recno) {
    if (fd_ < 0 || fileLocked_) return;  // under the file lock the byte is the file lock's
    // Only record numbers this object locked are unlocked; any other number is ignored.
    if (locks_.erase(recno)) lock::unlock(fd_, lock::recordByte(recno), 1);
}

bool DbfTable::recordLocked(uint32_t recno) const {
    return recno != 0 && (fileLocked_ || locks_.count(recno) != 0);
}

bool DbfTable::lockFile() {
    requireWritable("lock the table");
    if (fileLocked_) return true;
    // Our own record locks do not conflict with our file lock: the range absorbs them.
    if (!lock::tryLock(fd_, lock::kFileStart, lock::kFileLen, Mode::Exclusive)) return false;
    fileLocked_ = true;
    // Record locks taken earlier are covered by the file lock and forgotten; the current record is
    // re-read unless it has unwritten changes.
    locks_.clear();
    if (recno_ != 0 && !dirty_) read(recno_);
    return true;
}

void DbfTable::unlockAll() {
    if (fd_ < 0) return;
    // Releases the file range if held and each record byte in locks_.
    if (fileLocked_) lock::unlock(fd_, lock::kFileStart, lock::kFileLen);
    for (uint32_t r : locks_) lock::unlock(fd_, lock::recordByte(r), 1);
    fileLocked_ = false;
    locks_.clear();
}

void DbfTable::commit() {
    // A sync is a round trip to the file server: a table this station did not write since
    // its last commit has nothing of ours to make durable.
    if (fd_ < 0 || access_ == Access::ReadOnly || !unsynced_) return;
    if (files::fdatasync(fd_) != 0)
        fail(EG_WRITE, kSubWrite, path_, "commit: " + sysText(errno), errno);
    unsynced_ = false;
}

// --- private ---

void DbfTable::readAt(uint64_t off, char* buf, size_t n, const char* what) const {
    if (fd_ < 0) fail(EG_READ, kSubRead, path_, "the table is not open");
    size_t done = 0;
    while (done < n) {
        ssize_t r = files::pread(fd_, buf + done, n - done, static_cast<off_t>(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0)
            fail(EG_READ, kSubRead, path_,
                 std::string("cannot read ") + what + ": " + sysText(errno), errno);
        // Reaching end of file before n bytes is an error, never a short result.
        if (r == 0) fail(EG_READ, kSubRead, path_, std::string("the file ends inside ") + what);
        done += static_cast<size_t>(r);
    }
}

void DbfTable::writeAt(uint64_t off, const char* buf, size_t n, const char* what) {
    unsynced_ = true;  // even a failed write may have reached the file in part
    size_t done = 0;
    while (done < n) {
        ssize_t w = files::pwrite(fd_, buf + done, n - done, static_cast<off_t>(off + done));
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0)
            fail(EG_WRITE, kSubWrite, path_,
                 std::string("cannot write ") + what + ": " + sysText(errno), errno);
        done += static_cast<size_t>(w);
    }
}

uint64_t DbfTable::fileSize() const {
    struct stat st;
    if (files::fstat(fd_, &st) != 0)
        fail(EG_READ, kSubRead, path_, "cannot read the file size: " + sysText(errno), errno);
    return static_cast<uint64_t>(st.st_size);
}

uint32_t DbfTable::countRecords() {
    char c[4];
    readAt(kOffCount, c, 4, "the header");
    const uint32_t stored = getU32(c);
    const uint64_t size = fileSize();
    if (size < header_.headerLen)
        fail(EG_CORRUPTION, kSubCorrupt, path_, "the file is shorter than its header");
    // A 1,000-byte file with headerLen 98 and recordLen 100 holds (1000 − 98) / 100 = 9 whole
    // records; the division drops a trailing end-of-file mark.
    const uint64_t inFile = (size - header_.headerLen) / header_.recordLen;
    if (stored > inFile)
        fail(EG_CORRUPTION, kSubCorrupt, path_,
             "the header counts " + std::to_string(stored) + " records but the file holds " +
                 std::to_string(inFile));
    // Records written past the stored count (an append whose header update has not landed
    // yet) count; bytes behind an end-of-file mark do not.
    uint32_t n = stored;
    // With a stored count of 7 this checks the deletion flags of records 8 and 9; the first byte
    // that is neither flag ends the count.
    while (n < inFile && n < UINT32_MAX) {
        char flag;
        readAt(recordOffset(n + 1), &flag, 1, "a record");
        if (flag != kActive && flag != kDeleted) break;
        ++n;
    }
    return n;
}

uint64_t DbfTable::recordOffset(uint32_t recno) const {
    return header_.headerLen + static_cast<uint64_t>(recno - 1) * header_.recordLen;
}

void DbfTable::requireWritable(const char* what) const {
    if (fd_ < 0) fail(EG_WRITE, kSubWrite, path_, std::string("the table is not open to ") + what);
    if (access_ == Access::ReadOnly)
        fail(EG_WRITE, kSubWrite, path_, std::string("opened read-only: cannot ") + what);
}

void DbfTable::stampDate(char* ymd) const {
    int y, m, d;
    todayYmd(y, m, d);
    int yb = y - 1900;
    // The year byte counts from 1900 and is clamped to 0..255, so years before 1900 or after 2155
    // are stored as those ends.
    ymd[0] = static_cast<char>(yb < 0 ? 0 : yb > 255 ? 255 : yb);
    ymd[1] = static_cast<char>(m);
    ymd[2] = static_cast<char>(d);
}

void DbfTable::touchHeaderDate() {
    const int32_t today = date::today();
    // The header date is written at most once per day per open: the first write of a day stamps
    // it, and later writes that day skip the header.
    if (dateStamped_ == today) return;
    char ymd[3];
    stampDate(ymd);
    writeAt(kOffYear, ymd, 3, "the header");
    dateStamped_ = today;
}

}  // namespace wb::dbf
