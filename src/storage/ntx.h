// NtxIndex: one open NTX index file (docs/formats/ntx.md) with one cursor over its keys,
// shared by several workstations through the index lock byte (docs/formats/locks.md).
//
// Keys are byte strings of exactly keyLen() bytes, ordered byte by byte (reversed for a
// descending index); evaluating the key expression is the caller's job (ntx_key.h turns a
// value into key bytes). Equal keys keep the order they were inserted in: a new key goes
// after the keys equal to it, and a bulk build orders ties by record number.
//
// Locking. In shared mode every operation runs inside an NtxIndex::Lock: a reading lock
// (the lock byte shared) for top/bottom/skip/seek/find/check, a writing lock (exclusive) for
// insert/remove. Taking a lock re-reads the header; when the update counter, the root or the
// free-list head changed, every cached page is dropped and the cursor is found again by its
// key and record number at its next move. A writing lock that changed anything bumps the
// update counter and rewrites the header before it lets go. An operation called without a
// lock takes one for itself; a caller that needs several operations to see one state (a seek
// and the skips after it, or the remove and insert of a key replace) holds a Lock around
// them. Locks nest; a writing lock cannot be taken inside a reading one (logic_error).
// In exclusive mode nothing is locked, but the header is still kept up to date.
//
// Damage. Every failure to make sense of the file (bad header, a page pointer off a page
// boundary or past the end, a page with more keys than fit, a cycle) throws Error with
// genCode EG_CORRUPTION, naming the file and what is wrong; I/O failures throw EG_READ /
// EG_WRITE with the system's error code. A damaged index never makes an operation loop.
//
// Thread rule: an NtxIndex is used by one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "storage/ntx_cache.h"
#include "storage/ntx_format.h"
#include "storage/ntx_page.h"

namespace wb {

struct NtxEntry {
    std::string key;
    uint32_t recno = 0;
    bool operator==(const NtxEntry&) const = default;
};

// Fixed-length keys gathered for a bulk build: one flat buffer, so a million keys of 25
// bytes take about 30 MB. add() pads a short key with blanks and cuts a long one.
class NtxKeys {
  public:
    explicit NtxKeys(int keyLen);
    void reserve(size_t n);
    void add(std::string_view key, uint32_t recno);
    size_t size() const { return recnos_.size(); }
    int keyLen() const { return keyLen_; }
    std::string_view key(size_t i) const {
        return std::string_view(bytes_).substr(i * static_cast<size_t>(keyLen_),
                                               static_cast<size_t>(keyLen_));
    }
    uint32_t recno(size_t i) const { return recnos_[i]; }

  private:
    int keyLen_;
    std::string bytes_;
    std::vector<uint32_t> recnos_;
};

// What check() found. Problems are sentences naming the file; entries are every (key,
// record number) reached, in tree order, for comparing with the table.
struct NtxCheckReport {
    std::vector<std::string> problems;
    std::vector<NtxEntry> entries;
    uint32_t pages = 0;  // tree pages reached
    int depth = 0;       // levels, 1 for a lone root leaf
    bool ok() const { return problems.empty(); }
};

class NtxIndex {
  public:
    enum class Share { Shared, Exclusive };

    // Writes a new index at path (replacing any file there): the entries sorted by key, ties
    // by record number, a unique index keeping only the first record of each key; pages
    // packed full, written leaves first with the root last; signature 6, counter 1, no free
    // pages. keyLen 1..250 and keyDec <= keyLen, else Error (EG_ARG); I/O failures throw
    // EG_CREATE / EG_WRITE. The caller holds the table exclusively while it builds.
    // tableStamp is the pack stamp of the table the keys come from (ntx::builtFor).
    static void build(const std::string& path, const std::string& keyExpr, int keyLen, int keyDec,
                      bool unique, const NtxKeys& entries, uint32_t tableStamp = 0);

    NtxIndex();
    ~NtxIndex();
    NtxIndex(const NtxIndex&) = delete;
    NtxIndex& operator=(const NtxIndex&) = delete;

    // Opens and validates the header. A file that cannot be opened throws EG_OPEN; a file
    // that is not a sound index throws EG_CORRUPTION. readOnly opens without write access
    // (insert/remove then throw EG_WRITE).
    void open(const std::string& path, Share share = Share::Shared, bool readOnly = false);
    void close();
    bool isOpen() const { return fd_ >= 0; }

    const std::string& path() const { return path_; }
    const std::string& keyExpr() const { return hdr_.keyExpr; }
    const std::string& forExpr() const { return hdr_.forExpr; }
    int keyLen() const { return hdr_.keyLen; }
    int keyDec() const { return hdr_.keyDec; }
    bool unique() const { return hdr_.unique; }
    bool descending() const { return hdr_.descending; }
    int maxItems() const { return hdr_.maxItems; }
    int halfPage() const { return hdr_.half; }
    // The header as last read (under the last lock taken).
    const ntx::Header& header() const { return hdr_; }

    // RAII scope of the index lock; see the file comment.
    class Lock {
      public:
        enum Mode { Read, Write };
        Lock(NtxIndex& index, Mode mode);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        NtxIndex& ix_;
    };

    // Cursor. After top/bottom/seek/find the cursor stands on a key or at the end (eof).
    void top();
    void bottom();
    // Moves n keys forward (n > 0) or back (n < 0); returns how many keys it moved. Forward
    // past the last key gives eof; back past the first key stays on the first key and sets
    // bof. Back from eof goes to the last key. If the key the cursor stood on was removed by
    // someone, the cursor stands between its neighbours: one step forward reaches the key
    // after it, one step back the key before it.
    long skip(long n);
    // Positions on the first key whose first min(text size, keyLen) bytes are not below the
    // text's. Returns true when those bytes are equal (found). Not found: the cursor goes to
    // eof, or with soft stays on that first greater key (eof when there is none).
    bool seek(std::string_view text, bool soft = false);
    // Positions on the entry (key, recno); returns false when there is none, leaving the
    // cursor on the entry that follows where it would be.
    bool find(std::string_view key, uint32_t recno);
    bool eof() const { return eof_; }
    bool bof() const { return bof_; }
    // The current key and record number; empty and 0 at eof.
    const std::string& key() const { return curKey_; }
    uint32_t recno() const { return curRecno_; }
    // The cursor's place in key order: 1 on the first key, the number of keys on the last,
    // 0 at eof. When the cursor's own entry was removed by someone, the place of the entry
    // that followed it. Counted from the key counts of the pages to the left of the cursor,
    // read in large blocks (ntx_count.cpp): about one read per 256 pages at the last key
    // the first time, a few reads again while nobody changes the index.
    uint64_t position();

    // Adds (key, recno) after the keys equal to it. On a unique index a key that is already
    // present is not added again and false is returned. The key is padded or cut to keyLen.
    bool insert(std::string_view key, uint32_t recno);
    // Removes the entry (key, recno); false when it is not there.
    bool remove(std::string_view key, uint32_t recno);
    // fdatasync of the file, for the caller's commit; nothing when this index has written
    // nothing since its last commit.
    void commit();

    // Walks the whole tree and the free list and reports, never throws for damage found
    // inside the tree (a header that cannot be read still throws). It walks a copy of the
    // file read under one reading lock, so writers wait only for that read.
    NtxCheckReport check();

    // Pages kept in memory while no other station changes the index (about 1 KB each).
    static constexpr size_t kCacheLimit = 8192;
    void setCacheLimit(size_t pages) { cache_.setLimit(pages); }

  private:
    struct Frame {
        uint32_t page;
        int idx;  // key index on the last frame, child index on the frames above it
    };
    using PagePtr = std::shared_ptr<const ntx::Page>;

    // ntx.cpp
    [[noreturn]] void corrupt(const std::string& what) const;
    [[noreturn]] void ioError(int gen, const std::string& what, int err) const;
    void readAt(uint64_t off, void* buf, size_t len) const;
    void writeAt(uint64_t off, const void* buf, size_t len);
    uint64_t fileSize() const;
    bool readHeaderLocked(bool checkName);
    void acquire(Lock::Mode mode);
    void release();
    void refreshHeader();
    void dropCache();
    PagePtr page(uint32_t off);
    void restart();
    void turn(int direction);
    void push(uint32_t off, int idx);
    int cmp(const unsigned char* a, const unsigned char* b, size_t len) const;
    void setCurrent();
    void setEof();
    bool settleForward();
    bool settleBackward();
    void descendFirst(uint32_t off);
    void descendLast(uint32_t off);
    bool stepNext();
    bool stepPrev();
    template <class Before>
    bool descend(Before before);
    bool lowerBound(std::string_view text, size_t len);
    bool lowerBoundEntry(std::string_view key, uint32_t recno);
    bool locate(std::string_view key, uint32_t recno);
    bool ensurePosition();
    std::string fitKey(std::string_view key) const;

    // ntx_count.cpp
    uint64_t countSubtrees(const std::vector<uint32_t>& roots);

    // ntx_write.cpp
    void requireWrite();
    uint32_t allocPage();
    void writeHeaderHead();
    void releasePage(uint32_t off);
    bool validFreeList(uint32_t head);
    void putNode(uint32_t off, const ntx::Node& node);
    ntx::Node node(uint32_t off);
    void insertUp(size_t level, ntx::Item item, uint32_t rightOf);
    void fixUnderflow(size_t level);

    int fd_ = -1;
    std::string path_;
    Share share_ = Share::Shared;
    bool readOnly_ = false;
    uint64_t lockByte_ = 0;
    ntx::Header hdr_;
    unsigned char page0_[ntx::kPageSize] = {};  // page 0 as last read or written
    ntx::Geometry geo_;
    ntx::PageCache cache_{kCacheLimit};
    // Keys in the subtree under a page, by page offset; trusted like the cached pages and
    // forgotten at every write of ours.
    std::unordered_map<uint32_t, uint64_t> subtreeKeys_;

    int lockDepth_ = 0;
    Lock::Mode lockMode_ = Lock::Read;
    bool changed_ = false;      // pages or header written under the current writing lock
    bool unsynced_ = false;     // written since the last commit
    uint32_t freeChecked_ = 0;  // free-list head last walked and found sound

    std::vector<Frame> stack_;
    std::unordered_set<uint32_t> entered_;  // pages entered since the walk began or turned
    int direction_ = 0;
    bool positioned_ = false;  // stack_ matches the current tree
    bool eof_ = true;
    bool bof_ = false;
    std::string curKey_;
    uint32_t curRecno_ = 0;
};

}  // namespace wb
