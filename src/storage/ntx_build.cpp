// Bulk build: sort the keys, then write the tree bottom-up in one pass, children before
// their parent, so that pages stream out in file order and the root comes last. Subtrees
// are packed full from the left; the last ones on each level hold no fewer keys than a
// page must, so the result is a B-tree another reader accepts.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>

#include "base/error.h"
#include "storage/dbf_header.h"
#include "storage/file_calls.h"
#include "storage/ntx.h"
#include "storage/ntx_key.h"

namespace wb {

using ntx::kPageSize;

// Key lengths outside 1..kMaxKeyLen are rejected here, before any key is stored, so every later
// key(i) slice has the width the index header will declare.
NtxKeys::NtxKeys(int keyLen) : keyLen_(keyLen) {
    if (keyLen <= 0 || keyLen > ntx::kMaxKeyLen)
        raise(EG_ARG, "DBFNTX", 1002,
              "key length " + std::to_string(keyLen) + " is not within 1 to 250", "ntx build");
}

void NtxKeys::reserve(size_t n) {
    bytes_.reserve(n * static_cast<size_t>(keyLen_));
    recnos_.reserve(n);
}

// Each entry takes exactly keyLen bytes of bytes_, which is what lets key(i) find entry i at
// offset i*keyLen. With keyLen 5, "AB" is stored as "AB   " and "ABCDEFG" as "ABCDE".
void NtxKeys::add(std::string_view key, uint32_t recno) {
    size_t len = static_cast<size_t>(keyLen_);
    size_t take = std::min(key.size(), len);
    bytes_.append(key.data(), take);
    bytes_.append(len - take, ' ');
    recnos_.push_back(recno);
}

namespace {

// Products are capped at kHuge, so capKeys and minKeys cannot overflow for tall trees with many
// items per page.
constexpr uint64_t kHuge = uint64_t{1} << 50;

// Most and fewest keys a subtree of height h may hold (every page full / every page at
// the minimum), saturating.
uint64_t capKeys(int h, int m) {
    uint64_t c = 1;
    for (int i = 0; i < h && c < kHuge; ++i) c *= static_cast<uint64_t>(m) + 1;
    return std::min(c, kHuge) - 1;
}
// This is the same formula with half keys per page. With half = 2 and h = 2 it gives 8: a page of
// 2 keys over 3 leaves of 2. This is the least any non-root subtree of that height may hold.
uint64_t minKeys(int h, int half) {
    uint64_t c = 1;
    for (int i = 0; i < h && c < kHuge; ++i) c *= static_cast<uint64_t>(half) + 1;
    return std::min(c, kHuge) - 1;
}

class Builder {
  public:
    // The builder keeps references to path, geometry, keys and order, so these must outlive it;
    // build() holds them on its own stack for the whole write.
    Builder(int fd, const std::string& path, const ntx::Geometry& g, const NtxKeys& keys,
            const std::vector<uint32_t>& order)
        : fd_(fd), path_(path), g_(g), keys_(keys), order_(order) {
        // Pages are assembled in this buffer and written 64 at a time by flush().
        buf_.resize(kBufPages * kPageSize);
    }

    // Writes the subtree of height h holding the n sorted keys from position lo; returns
    // the page offset of its top.
    uint32_t subtree(size_t lo, uint64_t n, int h, bool isRoot) {
        // An inner page starts with 2 children if it is the root, otherwise half+1. It adds
        // children until c full children plus c-1 separators can hold n. Each child then takes as
        // much as a full child holds, while leaving minC keys for every child still to come.
        // Example: maxItems 4, half 2, h 2, n 20 at the root gives c = 5, children of 4, 4, 4, 2
        // and 2 keys, and 4 separators.
        std::vector<uint32_t> children;
        std::vector<size_t> seps;
        if (h > 1) {
            const uint64_t capC = capKeys(h - 1, g_.maxItems);
            const uint64_t minC = minKeys(h - 1, g_.half);
            uint64_t c = isRoot ? 2 : static_cast<uint64_t>(g_.half) + 1;
            while (c * capC + (c - 1) < n) ++c;  // fewest children that hold every key
            // These are the keys left for the children, after the c-1 that stay in this page as
            // separators.
            uint64_t rest = n - (c - 1);         // keys below this page
            size_t pos = lo;
            for (uint64_t j = 0; j < c; ++j) {
                uint64_t take = std::min(capC, rest - (c - 1 - j) * minC);
                children.push_back(subtree(pos, take, h - 1, false));
                pos += take;
                rest -= take;
                // The key right after each child, except the last, becomes a separator of this
                // page and is consumed from the sorted order.
                if (j + 1 < c) seps.push_back(pos++);
            }
        } else {
            for (uint64_t i = 0; i < n; ++i) seps.push_back(lo + i);
        }
        // Children were emitted during the recursion above, so their offsets are known here and
        // every parent lands at a higher offset than its children. The root comes last.
        return emit(children, seps);
    }

    // The page is laid out as a key count, then maxItems+1 16-bit slot offsets, then items. Each
    // item holds a child pointer, a record number and the key bytes. The memset leaves child
    // pointers 0 on leaves. Item n carries only the rightmost child pointer.
    uint32_t emit(const std::vector<uint32_t>& children, const std::vector<size_t>& seps) {
        if (used_ == kBufPages) flush();
        unsigned char* p = buf_.data() + used_ * kPageSize;
        std::memset(p, 0, kPageSize);
        const int n = static_cast<int>(seps.size());
        ntx::wr16(p, static_cast<uint16_t>(n));
        const int base = g_.itemBase();
        for (int k = 0; k <= g_.maxItems; ++k)
            ntx::wr16(p + 2 + 2 * k, static_cast<uint16_t>(base + k * g_.itemSize));
        for (int i = 0; i <= n; ++i) {
            unsigned char* it = p + base + i * g_.itemSize;
            if (!children.empty()) ntx::wr32(it, children[static_cast<size_t>(i)]);
            if (i < n) {
                size_t e = order_[seps[static_cast<size_t>(i)]];
                ntx::wr32(it + 4, keys_.recno(e));
                std::memcpy(it + 8, keys_.key(e).data(), static_cast<size_t>(g_.keyLen));
            }
        }
        // Page offsets are stored in 32 bits, so a page that would start past this limit ends the
        // build with EG_WRITE and EFBIG.
        if (next_ > 0xFFFFFC00ULL - kPageSize) fail(EG_WRITE, EFBIG);
        uint32_t off = static_cast<uint32_t>(next_);
        next_ += kPageSize;
        ++used_;
        return off;
    }

    // Pages are handed out at increasing offsets and buffered in that order, so the buffer maps
    // contiguously onto the file from bufStart_.
    void flush() {
        writeAll(bufStart_, buf_.data(), used_ * kPageSize);
        bufStart_ += used_ * kPageSize;
        used_ = 0;
    }

    // pwrite may write fewer bytes than asked, so the call is repeated until len bytes are
    // written. An EINTR is retried and any other error throws.
    void writeAll(uint64_t off, const unsigned char* p, size_t len) {
        size_t done = 0;
        while (done < len) {
            ssize_t r = files::pwrite(fd_, p + done, len - done, static_cast<off_t>(off + done));
            if (r < 0) {
                if (errno == EINTR) continue;
                fail(EG_WRITE, errno);
            }
            done += static_cast<size_t>(r);
        }
    }

    [[noreturn]] void fail(int gen, int err) {
        dbf::fail(gen, gen == EG_CREATE ? 1004 : 1011, path_,
                  "cannot write index " + path_ + ": " + std::strerror(err), err, "ntx build");
    }

  private:
    static constexpr size_t kBufPages = 64;
    int fd_;
    const std::string& path_;
    const ntx::Geometry& g_;
    const NtxKeys& keys_;
    const std::vector<uint32_t>& order_;
    std::vector<unsigned char> buf_;
    size_t used_ = 0;
    // Both offsets start after page 0, which is kept for the header. build() writes the header
    // only after the tree.
    uint64_t bufStart_ = kPageSize;
    uint64_t next_ = kPageSize;
};

}  // namespace

void NtxIndex::build(const std::string& path, const std::string& keyExpr, int keyLen, int keyDec,
                     bool unique, const NtxKeys& entries, uint32_t tableStamp) {
    // entries.keyLen() must equal keyLen, because the builder copies keyLen bytes from each stored
    // key.
    if (keyLen <= 0 || keyLen > ntx::kMaxKeyLen || keyDec < 0 || keyDec > keyLen ||
        entries.keyLen() != keyLen)
        raise(EG_ARG, "DBFNTX", 1002,
              "bad key length " + std::to_string(keyLen) + " or decimals " + std::to_string(keyDec),
              "ntx build");
    if (keyExpr.empty() || keyExpr.size() >= ntx::kExprLen)
        raise(EG_ARG, "DBFNTX", 1002, "key expression empty or longer than 255", "ntx build");
    if (entries.size() > 0xFFFFFFFFULL) raise(EG_ARG, "DBFNTX", 1002, "too many keys");

    std::vector<uint32_t> order(entries.size());
    std::iota(order.begin(), order.end(), 0u);
    const size_t len = static_cast<size_t>(keyLen);
    // Sorting orders ties by record number. A unique index then keeps the lowest record of each
    // key, since std::unique keeps the first element of each run.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        int c = std::memcmp(entries.key(a).data(), entries.key(b).data(), len);
        return c != 0 ? c < 0 : entries.recno(a) < entries.recno(b);
    });
    if (unique) {
        auto last = std::unique(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            return std::memcmp(entries.key(a).data(), entries.key(b).data(), len) == 0;
        });
        order.erase(last, order.end());
    }

    ntx::Header h;
    h.keyLen = static_cast<uint16_t>(keyLen);
    h.keyDec = static_cast<uint16_t>(keyDec);
    h.itemSize = static_cast<uint16_t>(keyLen + 8);
    h.maxItems = static_cast<uint16_t>(ntx::maxItems(keyLen));
    h.half = static_cast<uint16_t>(h.maxItems / 2);
    h.keyExpr = keyExpr;
    h.unique = unique;
    h.own = true;
    h.tableStamp = tableStamp;
    // The geometry is built from the header's own fields, so the pages match what the header
    // declares.
    ntx::Geometry g{keyLen, keyLen + 8, h.maxItems, h.half};

    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int err = errno;
        dbf::fail(EG_CREATE, 1004, path, "cannot create index " + path + ": " + std::strerror(err),
                  err, "ntx build");
    }
    try {
        Builder b(fd, path, g, entries, order);
        int height = 1;
        while (capKeys(height, g.maxItems) < order.size()) ++height;
        h.root = b.subtree(0, order.size(), height, true);
        // The remaining pages are written before the header, so the header's root pointer only
        // goes to disk once the tree it points to is there.
        b.flush();
        unsigned char raw[kPageSize];
        ntx::encodeHeader(h, raw);
        b.writeAll(0, raw, kPageSize);
        if (files::fdatasync(fd) != 0) b.fail(EG_WRITE, errno);
    } catch (...) {
        ::close(fd);
        ::unlink(path.c_str());  // never leave half an index behind
        // Any failure after the file was created closes it, deletes it and passes the error on
        // unchanged.
        throw;
    }
    ::close(fd);
}

}  // namespace wb
