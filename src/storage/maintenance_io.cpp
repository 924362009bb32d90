/*
 * Reads a table's records in blocks of about a megabyte through a read-only descriptor of its own.
 * It also writes a replacement file under a temporary name and renames it into place, and lets
 * expressions read the fields of one raw record. RecordStream::next() fills buf_ a block at a time
 * and hands out views into it; at() reuses the same buffer, so it drops the block and any earlier
 * view. NewFile gathers small writes and appends them at written_, and commit() runs finish(), the
 * rename and a folder sync in that order. Both low-level loops retry on EINTR and continue after
 * partial transfers.
 */
#include "storage/maintenance_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "storage/dbf_field.h"
#include "storage/file_calls.h"

namespace wb::maint::detail {

namespace {

// Size of one RecordStream read-ahead block and of NewFile's write buffer: 1 MiB.
constexpr size_t kBlockBytes = 1 << 20;

std::string sysText(int err) {
    return std::strerror(err);
}

}  // namespace

// Reads exactly len bytes at off; false when the file ends first.
bool preadAll(int fd, char* p, size_t len, uint64_t off, const std::string& path) {
    // pread may return fewer bytes than asked, so the loop advances by what arrived: a 100-byte
    // read answered with 60 and then 40 bytes ends in two calls. A zero return means end of file,
    // and the buffer is then only partly filled.
    size_t done = 0;
    while (done < len) {
        ssize_t r = files::pread(fd, p + done, len - done, static_cast<off_t>(off + done));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) dbf::fail(EG_READ, dbf::kSubRead, path, "cannot read: " + sysText(errno), errno);
        if (r == 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

void pwriteAll(int fd, const char* p, size_t len, uint64_t off, const std::string& path) {
    size_t done = 0;
    while (done < len) {
        ssize_t w = files::pwrite(fd, p + done, len - done, static_cast<off_t>(off + done));
        if (w < 0 && errno == EINTR) continue;
        // A zero-byte write also throws, so the loop either makes progress or ends.
        if (w <= 0)
            dbf::fail(EG_WRITE, dbf::kSubWrite, path, "cannot write: " + sysText(errno), errno);
        done += static_cast<size_t>(w);
    }
}

// ------------------------------------------------------------------ RecordStream

RecordStream::RecordStream(const std::string& path, uint64_t headerLen, size_t recordLen,
                           uint32_t count)
    : path_(path), headerLen_(headerLen), recordLen_(recordLen), count_(count) {
    fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) dbf::fail(EG_OPEN, dbf::kSubOpen, path, "cannot open: " + sysText(errno), errno);
    // next() divides by the record length, so a zero length yields a stream with no records.
    if (recordLen_ == 0) count_ = 0;
}

RecordStream::~RecordStream() {
    if (fd_ >= 0) ::close(fd_);
}

std::string_view RecordStream::at(uint32_t recno) {
    bufCount_ = 0;  // the block read ahead is no longer what the disk holds
    buf_.resize(recordLen_);
    // Record n starts at headerLen + (n-1) * recordLen: with a 100-byte header and 50-byte
    // records, record 3 starts at 200.
    const uint64_t off = headerLen_ + uint64_t{recno - 1} * recordLen_;
    // Record 0 and a zero record length return an empty view before any read, as does a file that
    // ends early. Because bufCount_ is 0, the next next() refills the block whatever buf_ holds.
    if (recno == 0 || recordLen_ == 0 || !preadAll(fd_, buf_.data(), recordLen_, off, path_))
        return {};
    return buf_;
}

bool RecordStream::next(std::string_view& record) {
    if (recno_ >= count_) return false;
    ++recno_;
    // At the start, bufFirst_ 1 and bufCount_ 0 force a read for record 1, and later reads happen
    // only once recno_ passes the buffered block.
    if (recno_ >= bufFirst_ + bufCount_) {
        // At least one record is read even when one record exceeds a block. With 100-byte records,
        // per is 10485; with count 12000 at record 10486, n is the 1515 records left.
        const size_t per = std::max<size_t>(1, kBlockBytes / recordLen_);
        const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(per, count_ - recno_ + 1));
        buf_.resize(n * recordLen_);
        const uint64_t off = headerLen_ + uint64_t{recno_ - 1} * recordLen_;
        // Records below count must all be present, so a short block counts as corruption and not
        // as the end of the stream.
        if (!preadAll(fd_, buf_.data(), buf_.size(), off, path_))
            dbf::fail(EG_CORRUPTION, dbf::kSubCorrupt, path_,
                      "the file ends inside record " + std::to_string(recno_));
        bufFirst_ = recno_;
        bufCount_ = n;
    }
    // The view points into buf_ and stays valid until the next refill or a call to at().
    record = std::string_view(buf_).substr((recno_ - bufFirst_) * recordLen_, recordLen_);
    return true;
}

std::string readPrefix(const std::string& path, size_t len) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) dbf::fail(EG_OPEN, dbf::kSubOpen, path, "cannot open: " + sysText(errno), errno);
    std::string s(len, '\0');
    bool whole = false;
    // The descriptor is closed on both the throwing and the normal path before the result is
    // judged.
    try {
        whole = preadAll(fd, s.data(), len, 0, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
    if (!whole) dbf::fail(EG_CORRUPTION, dbf::kSubCorrupt, path, "the file ends inside its header");
    return s;
}

// The header is taken by value, so the caller's copy stays as read. The year is stored as year
// minus 1900 in one byte, followed by month and day.
std::string patchedHeader(std::string header, uint32_t count) {
    int y, m, d;
    date::toYmd(date::today(), y, m, d);
    header[dbf::kOffYear] = static_cast<char>(y - 1900);
    header[dbf::kOffYear + 1] = static_cast<char>(m);
    header[dbf::kOffYear + 2] = static_cast<char>(d);
    dbf::putU32(header.data() + dbf::kOffCount, count);
    return header;
}

// ------------------------------------------------------------------ NewFile

NewFile::NewFile(std::string finalPath) : final_(std::move(finalPath)) {
    // The process id in the name keeps two processes that rebuild the same file from sharing one
    // temporary file.
    temp_ = final_ + "~" + std::to_string(::getpid());
    fd_ = ::open(temp_.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd_ < 0)
        dbf::fail(EG_CREATE, dbf::kSubCreate, temp_, "cannot create: " + sysText(errno), errno);
    // A replaced file keeps its permissions, so that the other stations' users can still
    // write a table after it was packed.
    struct stat st;
    if (::stat(final_.c_str(), &st) == 0) (void)::fchmod(fd_, st.st_mode & 07777);
    buf_.reserve(kBlockBytes);
}

NewFile::~NewFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!done_) ::unlink(temp_.c_str());
}

void NewFile::write(std::string_view bytes) {
    // Buffered bytes go out first so the file keeps call order. A piece of a block or more is then
    // written straight at written_ without being copied.
    if (buf_.size() + bytes.size() > kBlockBytes) flush();
    if (bytes.size() >= kBlockBytes) {
        pwriteAll(fd_, bytes.data(), bytes.size(), written_, temp_);
        written_ += bytes.size();
        return;
    }
    buf_.append(bytes);
}

// Flushing first makes a patch, such as a header at offset 0, land after the buffered bytes.
// written_ is not moved, so later write() calls continue at the end.
void NewFile::writeAt(uint64_t offset, std::string_view bytes) {
    flush();
    pwriteAll(fd_, bytes.data(), bytes.size(), offset, temp_);
}

void NewFile::flush() {
    if (buf_.empty()) return;
    pwriteAll(fd_, buf_.data(), buf_.size(), written_, temp_);
    written_ += buf_.size();
    buf_.clear();
}

void NewFile::finish() {
    // An already finished file returns here, so commit() after finish() does not sync twice.
    if (fd_ < 0) return;
    flush();
    if (files::fdatasync(fd_) != 0)
        dbf::fail(EG_WRITE, dbf::kSubWrite, temp_, "cannot write: " + sysText(errno), errno);
    ::close(fd_);
    fd_ = -1;
}

void NewFile::commit() {
    finish();
    // done_ is set only after the rename succeeds, so a failed rename leaves the destructor to
    // remove the temporary file.
    if (::rename(temp_.c_str(), final_.c_str()) != 0)
        dbf::fail(EG_CREATE, dbf::kSubCreate, final_,
                  "cannot put the new file in place: " + sysText(errno), errno);
    done_ = true;
    syncFolder(final_);
}

void syncFolder(const std::string& path) {
    size_t slash = path.rfind('/');
    // For "a/b.dbf" the folder is "a", for "/b.dbf" it is "/", and for "b.dbf" it is ".".
    std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the rename is done; only its durability is left to the system
    ::fsync(fd);
    ::close(fd);
}

// ------------------------------------------------------------------ RecordFields

RecordFields::RecordFields(const std::vector<dbf::Field>& fields)
    : fields_(fields), epoch_(FieldSource::newEpoch()) {}

// Only a bare name or the FIELD alias is accepted. Names compare without regard to case, and the
// first match yields area 0 with the field's index; anything else yields an empty FieldRef.
FieldRef RecordFields::lookup(std::string_view alias, std::string_view name) const {
    if (!hasAlias(alias)) return {};
    for (size_t i = 0; i < fields_.size(); ++i)
        if (equalNoCase(fields_[i].name, name)) return FieldRef{0, static_cast<int>(i)};
    return {};
}

bool RecordFields::hasAlias(std::string_view alias) const {
    return alias.empty() || equalNoCase(alias, "FIELD");
}

Value RecordFields::get(FieldRef ref) const {
    // at() throws for an index out of range. The bytes are cut from rec_ by the field's offset and
    // width, so set() must have supplied a whole record.
    const dbf::Field& f = fields_.at(static_cast<size_t>(ref.field));
    return dbf::decodeField(
        f, rec_.substr(static_cast<size_t>(f.offset), static_cast<size_t>(f.width)));
}

void RecordFields::put(FieldRef, const Value&) {
    // Writes are always refused, because key expressions only read the record.
    raise(EG_WRITE, "DBFNTX", 1025, "Key expressions cannot write fields", "RecordFields::put");
}

}  // namespace wb::maint::detail
