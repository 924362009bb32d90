#include "storage/ntx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "base/error.h"
#include "storage/dbf_header.h"
#include "storage/file_calls.h"
#include "storage/lock_posix.h"
#include "storage/regular_file.h"

namespace wb {

using ntx::kPageSize;

namespace {
constexpr size_t kMaxDepth = 64;  // far above any real tree; deeper means a damaged file
// Opens that found the name moved to another file under them, before using what they have.
constexpr int kReopenTries = 100;
}  // namespace

NtxIndex::NtxIndex() = default;

NtxIndex::~NtxIndex() {
    close();
}

void NtxIndex::corrupt(const std::string& what) const {
    dbf::fail(EG_CORRUPTION, 1012, path_, "index " + path_ + " is damaged: " + what, 0, "ntx");
}

void NtxIndex::ioError(int gen, const std::string& what, int err) const {
    const int sub = gen == EG_WRITE ? 1011 : gen == EG_READ ? 1010 : 1001;
    dbf::fail(gen, sub, path_, what + " " + path_ + ": " + std::strerror(err), err, "ntx");
}

void NtxIndex::readAt(uint64_t off, void* buf, size_t len) const {
    size_t done = 0;
    while (done < len) {
        ssize_t r = files::pread(fd_, static_cast<char*>(buf) + done, len - done,
                                 static_cast<off_t>(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            ioError(EG_READ, "cannot read index", errno);
        }
        if (r == 0) corrupt("page at " + std::to_string(off) + " lies past the end of the file");
        done += static_cast<size_t>(r);
    }
}

void NtxIndex::writeAt(uint64_t off, const void* buf, size_t len) {
    unsynced_ = true;  // even a failed write may have reached the file in part
    subtreeKeys_.clear();
    size_t done = 0;
    while (done < len) {
        ssize_t r = files::pwrite(fd_, static_cast<const char*>(buf) + done, len - done,
                                  static_cast<off_t>(off + done));
        if (r < 0) {
            if (errno == EINTR) continue;
            ioError(EG_WRITE, "cannot write index", errno);
        }
        done += static_cast<size_t>(r);
    }
}

uint64_t NtxIndex::fileSize() const {
    struct stat st;
    if (files::fstat(fd_, &st) != 0) ioError(EG_READ, "cannot read index", errno);
    return static_cast<uint64_t>(st.st_size);
}

void NtxIndex::open(const std::string& path, Share share, bool readOnly) {
    close();
    path_ = path;
    share_ = share;
    readOnly_ = readOnly;
    // A rebuild may put a new file in place between our open and our lock: read the header
    // only of the file the name names while we hold the lock.
    for (int attempt = 0;; ++attempt) {
        fd_ = storage::openRegular(path, readOnly ? O_RDONLY : O_RDWR);
        if (fd_ < 0) {
            const int err = errno;
            dbf::fail(EG_OPEN, 1001, path,
                      err == EINVAL ? "cannot open index " + path + ": not an index file"
                                    : "cannot open index " + path + ": " + std::strerror(err),
                      err, "open");
        }
        if (readHeaderLocked(attempt < kReopenTries)) break;
        ::close(fd_);
        fd_ = -1;
    }
    // The classic lock-byte option; anything else uses the usual byte.
    lockByte_ = (hdr_.signature & ntx::kSigLockFlag) ? ntx::kAltLockByte : lock::kNtxByte;
    geo_.keyLen = hdr_.keyLen;
    geo_.itemSize = hdr_.itemSize;
    geo_.maxItems = hdr_.maxItems;
    geo_.half = hdr_.half;
    cache_.clear();
    subtreeKeys_.clear();
    freeChecked_ = 0;
    setEof();
    bof_ = false;
}

bool NtxIndex::readHeaderLocked(bool checkName) {
    try {
        // The fixed part of the header never changes; the lock keeps a writer from being
        // half-way through the changing part while we read it.
        if (share_ == Share::Shared) lock::waitLock(fd_, lock::kNtxByte, 1, lock::Mode::Shared);
        struct Unlock {
            NtxIndex* self;
            ~Unlock() {
                if (self->share_ == Share::Shared) {
                    try {
                        lock::unlock(self->fd_, lock::kNtxByte, 1);
                    } catch (...) {
                    }
                }
            }
        } unlockLater{this};
        if (checkName && !storage::sameFile(fd_, path_)) return false;
        uint64_t size = fileSize();
        if (size < kPageSize) corrupt("file of " + std::to_string(size) + " bytes has no header");
        readAt(0, page0_, kPageSize);
        hdr_ = ntx::decodeHeader(page0_);
        std::string bad = ntx::validateHeader(hdr_, size);
        if (!bad.empty()) corrupt(bad);
    } catch (...) {
        ::close(fd_);
        fd_ = -1;
        throw;
    }
    return true;
}

void NtxIndex::close() {
    if (fd_ < 0) return;
    if (lockDepth_ > 0 && share_ == Share::Shared) {
        try {
            lock::unlock(fd_, lockByte_, 1);
        } catch (...) {
        }
    }
    lockDepth_ = 0;
    ::close(fd_);
    fd_ = -1;
    unsynced_ = false;
    cache_.clear();
    subtreeKeys_.clear();
    stack_.clear();
    setEof();
}

void NtxIndex::commit() {
    // Only what this station wrote needs the round trip to the file server.
    if (fd_ < 0 || readOnly_ || !unsynced_) return;
    if (files::fdatasync(fd_) != 0) ioError(EG_WRITE, "cannot commit index", errno);
    unsynced_ = false;
}

// ---- locking -------------------------------------------------------------------------

NtxIndex::Lock::Lock(NtxIndex& index, Mode mode) : ix_(index) {
    ix_.acquire(mode);
}

NtxIndex::Lock::~Lock() {
    try {
        ix_.release();
    } catch (...) {
        // The lock itself is always let go in release(); a failed header write leaves the
        // counter unchanged, which the next writer's bump still corrects.
    }
}

void NtxIndex::acquire(Lock::Mode mode) {
    if (fd_ < 0) throw std::logic_error("NTX index used while closed");
    if (lockDepth_ > 0) {
        if (mode == Lock::Write && lockMode_ == Lock::Read)
            throw std::logic_error("NTX writing lock requested inside a reading lock");
        ++lockDepth_;
        return;
    }
    if (share_ == Share::Shared)
        lock::waitLock(fd_, lockByte_, 1,
                       mode == Lock::Write ? lock::Mode::Exclusive : lock::Mode::Shared);
    lockDepth_ = 1;
    lockMode_ = mode;
    changed_ = false;
    try {
        if (share_ == Share::Shared) refreshHeader();
    } catch (...) {
        lockDepth_ = 0;
        if (share_ == Share::Shared) lock::unlock(fd_, lockByte_, 1);
        throw;
    }
}

void NtxIndex::release() {
    if (lockDepth_ == 0) return;
    if (--lockDepth_ > 0) return;
    struct Unlock {
        NtxIndex* self;
        ~Unlock() {
            if (self->share_ != Share::Shared) return;
            try {
                lock::unlock(self->fd_, self->lockByte_, 1);
            } catch (...) {
            }
        }
    } unlockLater{this};
    if (lockMode_ == Lock::Write && changed_) {
        changed_ = false;
        ++hdr_.version;  // wraps at 65536 as other writers do
        ++hdr_.changes;  // does not: what a station saw before is never taken for now
        hdr_.own = true;
        ntx::encodeHeaderHead(hdr_, page0_);
        ntx::encodeOwnMark(hdr_, page0_);
        writeAt(0, page0_, kPageSize);
    }
}

void NtxIndex::refreshHeader() {
    // The whole page costs the same one read as its first bytes, and holds our change count.
    unsigned char raw[kPageSize];
    readAt(0, raw, kPageSize);
    const ntx::Header now = ntx::decodeHeader(raw);
    if (now.signature != hdr_.signature)
        corrupt("the signature changed to " + std::to_string(now.signature));
    if (now.root == 0 || now.root % kPageSize != 0)
        corrupt("root page " + std::to_string(now.root) + " is off a page boundary");
    if (now.freeHead % kPageSize != 0)
        corrupt("free-list head " + std::to_string(now.freeHead) + " is off a page boundary");
    if (now.version != hdr_.version || now.root != hdr_.root || now.freeHead != hdr_.freeHead ||
        now.own != hdr_.own || now.changes != hdr_.changes) {
        hdr_.version = now.version;
        hdr_.root = now.root;
        hdr_.freeHead = now.freeHead;
        hdr_.own = now.own;
        hdr_.changes = now.changes;
        if (now.own) hdr_.tableStamp = now.tableStamp;
        dropCache();
    }
    std::memcpy(page0_, raw, kPageSize);
}

void NtxIndex::dropCache() {
    cache_.clear();
    subtreeKeys_.clear();
    positioned_ = false;
    freeChecked_ = 0;
}

// ---- pages ---------------------------------------------------------------------------

NtxIndex::PagePtr NtxIndex::page(uint32_t off) {
    if (PagePtr p = cache_.find(off)) return p;
    if (off < kPageSize || off % kPageSize != 0)
        corrupt("page pointer " + std::to_string(off) + " is not a page of the tree");
    std::shared_ptr<ntx::Page> p = cache_.blank();
    readAt(off, p->raw, kPageSize);
    std::string bad = p->parse(geo_);
    if (!bad.empty()) corrupt("page " + std::to_string(off) + " " + bad);
    cache_.put(off, p);
    return p;
}

void NtxIndex::restart() {
    stack_.clear();
    entered_.clear();
    direction_ = 0;
}

void NtxIndex::turn(int direction) {
    // Walking one way, a sound tree enters each page once; going the other way re-enters
    // pages already seen, so the record starts again from the pages on the path.
    if (direction_ == direction) return;
    direction_ = direction;
    entered_.clear();
    for (const Frame& f : stack_) entered_.insert(f.page);
}

void NtxIndex::push(uint32_t off, int idx) {
    for (const Frame& f : stack_)
        if (f.page == off)
            corrupt("page " + std::to_string(off) + " is reached again below itself (a cycle)");
    // A descent from the root cannot loop past the checks above; only a walk from key to key
    // could go round through a page reached twice, so only walks keep the record.
    if (direction_ != 0 && !entered_.insert(off).second)
        corrupt("page " + std::to_string(off) + " is reached twice (a shared page or a cycle)");
    if (stack_.size() >= kMaxDepth) corrupt("the tree is more than 64 levels deep");
    stack_.push_back({off, idx});
}

int NtxIndex::cmp(const unsigned char* a, const unsigned char* b, size_t len) const {
    int c = std::memcmp(a, b, len);
    return hdr_.descending ? -c : c;
}

std::string NtxIndex::fitKey(std::string_view key) const {
    std::string k(key.substr(0, static_cast<size_t>(hdr_.keyLen)));
    k.resize(static_cast<size_t>(hdr_.keyLen), ' ');
    return k;
}

// ---- cursor moves --------------------------------------------------------------------

void NtxIndex::setCurrent() {
    const Frame& f = stack_.back();
    PagePtr p = page(f.page);
    curKey_.assign(reinterpret_cast<const char*>(p->keyPtr(f.idx)),
                   static_cast<size_t>(hdr_.keyLen));
    curRecno_ = p->recno(f.idx);
    eof_ = false;
    positioned_ = true;
}

void NtxIndex::setEof() {
    restart();
    eof_ = true;
    positioned_ = true;
    curKey_.clear();
    curRecno_ = 0;
}

void NtxIndex::descendFirst(uint32_t off) {
    for (;;) {
        PagePtr p = page(off);
        push(off, 0);
        if (p->leaf()) return;
        uint32_t c = p->child(0);
        off = c;
    }
}

void NtxIndex::descendLast(uint32_t off) {
    for (;;) {
        PagePtr p = page(off);
        if (p->leaf()) {
            push(off, p->n - 1);
            return;
        }
        push(off, p->n);
        uint32_t c = p->child(p->n);
        if (c == 0)
            corrupt("branch page " + std::to_string(off) + " has no child at item " +
                    std::to_string(p->n));
        off = c;
    }
}

bool NtxIndex::settleForward() {
    for (;;) {
        const Frame& f = stack_.back();
        if (f.idx < page(f.page)->n) {
            setCurrent();
            return true;
        }
        stack_.pop_back();
        if (stack_.empty()) {
            setEof();
            return false;
        }
    }
}

bool NtxIndex::settleBackward() {
    for (;;) {
        if (stack_.back().idx >= 0) {
            setCurrent();
            return true;
        }
        stack_.pop_back();
        if (stack_.empty()) return false;
        stack_.back().idx -= 1;
    }
}

bool NtxIndex::stepNext() {
    turn(1);
    Frame& f = stack_.back();
    PagePtr p = page(f.page);
    f.idx += 1;
    if (!p->leaf()) {
        uint32_t c = p->child(f.idx);
        if (c == 0)
            corrupt("branch page " + std::to_string(f.page) + " has no child at item " +
                    std::to_string(f.idx));
        descendFirst(c);
    }
    return settleForward();
}

bool NtxIndex::stepPrev() {
    turn(-1);
    Frame& f = stack_.back();
    PagePtr p = page(f.page);
    if (p->leaf()) {
        f.idx -= 1;
    } else {
        uint32_t c = p->child(f.idx);
        if (c == 0)
            corrupt("branch page " + std::to_string(f.page) + " has no child at item " +
                    std::to_string(f.idx));
        descendLast(c);
    }
    return settleBackward();
}

// Descends from the root to the first item that `before` does not place before the sought
// entry, and settles there (the end of the index when there is none).
template <class Before>
bool NtxIndex::descend(Before before) {
    restart();
    uint32_t off = hdr_.root;
    for (;;) {
        PagePtr p = page(off);
        int lo = 0, hi = p->n;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (before(*p, mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        push(off, lo);
        if (p->leaf()) return settleForward();
        off = p->child(lo);
        if (off == 0)
            corrupt("branch page " + std::to_string(stack_.back().page) + " has no child at item " +
                    std::to_string(lo));
    }
}

bool NtxIndex::lowerBound(std::string_view text, size_t len) {
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    return descend([&](const ntx::Page& p, int i) { return cmp(p.keyPtr(i), t, len) < 0; });
}

bool NtxIndex::lowerBoundEntry(std::string_view key, uint32_t recno) {
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const size_t len = static_cast<size_t>(hdr_.keyLen);
    return descend([&](const ntx::Page& p, int i) {
        const int c = cmp(p.keyPtr(i), k, len);
        return c < 0 || (c == 0 && p.recno(i) < recno);
    });
}

bool NtxIndex::locate(std::string_view key, uint32_t recno) {
    // Equal keys are usually in record order (built that way, and appends come in order),
    // so try a direct descent first; otherwise walk the run of equal keys.
    if (lowerBoundEntry(key, recno) && curKey_ == key && curRecno_ == recno) return true;
    if (!lowerBound(key, key.size())) return false;
    std::vector<Frame> after;
    std::string afterKey;
    uint32_t afterRecno = 0;
    while (!eof_ && curKey_ == key) {
        if (curRecno_ == recno) return true;
        if (after.empty() && curRecno_ > recno) {
            after = stack_;
            afterKey = curKey_;
            afterRecno = curRecno_;
        }
        if (!stepNext()) break;
    }
    if (!after.empty()) {
        restart();
        stack_ = std::move(after);
        turn(1);
        curKey_ = std::move(afterKey);
        curRecno_ = afterRecno;
        eof_ = false;
        positioned_ = true;
    }
    return false;
}

bool NtxIndex::ensurePosition() {
    if (eof_ || positioned_) return true;
    std::string k = curKey_;
    return locate(k, curRecno_);
}

// ---- cursor operations ---------------------------------------------------------------

void NtxIndex::top() {
    Lock g(*this, Lock::Read);
    restart();
    bof_ = false;
    descendFirst(hdr_.root);
    if (!settleForward()) bof_ = true;
}

void NtxIndex::bottom() {
    Lock g(*this, Lock::Read);
    restart();
    bof_ = false;
    descendLast(hdr_.root);
    if (!settleBackward()) {
        setEof();
        bof_ = true;
    }
}

long NtxIndex::skip(long n) {
    Lock g(*this, Lock::Read);
    if (n == 0) {
        ensurePosition();
        return 0;
    }
    bof_ = false;
    long moved = 0;
    if (n > 0) {
        if (eof_) return 0;
        if (!ensurePosition()) {
            if (eof_) return 0;
            moved = 1;  // the key that followed the vanished one
        }
        while (moved < n) {
            if (!stepNext()) break;
            ++moved;
        }
        return moved;
    }
    bool fromEnd = eof_;
    if (!fromEnd && !ensurePosition() && eof_) fromEnd = true;
    if (fromEnd) {
        restart();
        descendLast(hdr_.root);
        if (!settleBackward()) {
            setEof();
            bof_ = true;
            return 0;
        }
        moved = 1;
    }
    while (moved < -n) {
        if (!stepPrev()) {
            // Past the first key: stay on it.
            restart();
            descendFirst(hdr_.root);
            settleForward();
            bof_ = true;
            break;
        }
        ++moved;
    }
    return moved;
}

bool NtxIndex::seek(std::string_view text, bool soft) {
    Lock g(*this, Lock::Read);
    bof_ = false;
    size_t len = std::min(text.size(), static_cast<size_t>(hdr_.keyLen));
    if (!lowerBound(text, len)) return false;
    if (std::memcmp(curKey_.data(), text.data(), len) == 0) return true;
    if (!soft) setEof();
    return false;
}

bool NtxIndex::find(std::string_view key, uint32_t recno) {
    Lock g(*this, Lock::Read);
    bof_ = false;
    return locate(fitKey(key), recno);
}

}  // namespace wb
