// The index checker: walks every page reachable from the root and the free list, reading
// pages directly (not through the cursor) so that one damaged page is reported and skipped
// instead of stopping the walk. It walks a copy of the file taken under one reading lock.
#include <cstring>
#include <functional>
#include <optional>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "storage/ntx.h"

namespace wb {

using ntx::kPageSize;

namespace {

// Problems beyond this cap are only counted in dropped, and reported as one summary line at the
// end.
constexpr size_t kMaxProblems = 200;
constexpr uint64_t kImageLimit = 256ULL << 20;  // bytes of index copied for a check

// Printable ASCII other than quote and backslash is shown as is; every other byte is shown as
// \xHH, so a byte 0x0A appears as \x0A.
std::string shown(const std::string& key) {
    static const char* hex = "0123456789ABCDEF";
    std::string s = "\"";
    for (unsigned char c : key) {
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            s += static_cast<char>(c);
        } else {
            s += "\\x";
            s += hex[c >> 4];
            s += hex[c & 15];
        }
    }
    return s + "\"";
}

// read fetches one page from either the copied image or the file. seen holds every page entered,
// which stops cycles and shared pages. leafDepth is the level of the first leaf reached.
struct Walker {
    NtxCheckReport& r;
    const std::string& name;
    const ntx::Geometry& g;
    bool descending, unique;
    uint64_t size;
    std::function<void(uint64_t, unsigned char*)> read;
    std::unordered_set<uint32_t> seen;
    int leafDepth = 0;
    size_t dropped = 0;

    void problem(const std::string& what) {
        if (r.problems.size() < kMaxProblems)
            r.problems.push_back(name + ": " + what);
        else
            ++dropped;
    }

    // Offset 0 holds the header, so a valid pointer is page-aligned, not 0, and lies with its
    // whole page inside the copied size.
    bool validPointer(uint32_t off) const {
        return off >= kPageSize && off % kPageSize == 0 && uint64_t{off} + kPageSize <= size;
    }

    // Each entry is compared with the last one reached in tree order, so order is checked across
    // page boundaries, not only within a page. For a descending index the sign is flipped.
    void emit(const unsigned char* item, uint32_t page) {
        NtxEntry e{
            std::string(reinterpret_cast<const char*>(item + 8), static_cast<size_t>(g.keyLen)),
            ntx::rd32(item + 4)};
        if (e.recno == 0)
            problem("page " + std::to_string(page) + " holds key " + shown(e.key) +
                    " with record number 0");
        if (!r.entries.empty()) {
            const NtxEntry& prev = r.entries.back();
            int c = std::memcmp(prev.key.data(), e.key.data(), e.key.size());
            if (descending) c = -c;
            if (c > 0)
                problem("keys out of order in page " + std::to_string(page) + ": " +
                        shown(prev.key) + " (record " + std::to_string(prev.recno) +
                        ") comes before " + shown(e.key) + " (record " + std::to_string(e.recno) +
                        ")");
            else if (c == 0 && unique)
                problem("key " + shown(e.key) + " appears twice in a unique index (records " +
                        std::to_string(prev.recno) + " and " + std::to_string(e.recno) + ")");
        }
        r.entries.push_back(std::move(e));
    }

    // The checks run in this order: pointer, repeat visit, then depth. The 64-level cap bounds the
    // recursion. A page that fails to parse still counts in pages, but its subtree is skipped.
    void walk(uint32_t off, uint32_t from, int depth) {
        if (!validPointer(off)) {
            problem("page " + std::to_string(from) + " points to " + std::to_string(off) +
                    ", which is not a page inside the file");
            return;
        }
        if (!seen.insert(off).second) {
            problem("page " + std::to_string(off) +
                    " is reached more than once (a cycle or a shared page)");
            return;
        }
        if (depth > 64) {
            problem("the tree is more than 64 levels deep at page " + std::to_string(off));
            return;
        }
        ++r.pages;
        ntx::Page p;
        read(off, p.raw);
        std::string bad = p.parse(g);
        if (!bad.empty()) {
            problem("page " + std::to_string(off) + " " + bad);
            return;
        }
        // Only the root arrives with from == 0, and it alone may hold fewer than half keys.
        const bool isRoot = from == 0;
        if (!isRoot && p.n < g.half)
            problem("page " + std::to_string(off) + " holds " + std::to_string(p.n) +
                    " keys, fewer than the minimum " + std::to_string(g.half));
        const bool leaf = p.child(0) == 0;
        for (int i = 1; i <= p.n; ++i) {
            if ((p.child(i) == 0) != leaf) {
                problem("page " + std::to_string(off) +
                        " mixes items with and without child pages");
                break;
            }
        }
        if (leaf) {
            if (leafDepth == 0) leafDepth = depth;
            if (depth != leafDepth)
                problem("leaf page " + std::to_string(off) + " is at level " +
                        std::to_string(depth) + ", other leaves at level " +
                        std::to_string(leafDepth));
            if (depth > r.depth) r.depth = depth;
            for (int i = 0; i < p.n; ++i) emit(p.item(i), off);
            return;
        }
        // Child i is walked before item i, which is the in-order walk that yields entries in key
        // order. Zero pointers in a page that mixes items are skipped.
        for (int i = 0; i <= p.n; ++i) {
            if (p.child(i) != 0) walk(p.child(i), off, depth + 1);
            if (i < p.n) emit(p.item(i), off);
        }
    }
};

}  // namespace

NtxCheckReport NtxIndex::check() {
    // The file is copied under one short reading lock and the copy is walked without it, so
    // the check sees one state of the tree and never holds up a writer for the walk. A file
    // too large to copy is walked under the lock.
    std::optional<Lock> g(std::in_place, *this, Lock::Read);
    // Size, root and free-list head are taken under the same lock as the copy, so the pointers
    // match the image.
    const uint64_t size = fileSize();
    const uint32_t root = hdr_.root, freeHead = hdr_.freeHead;
    std::vector<unsigned char> image;
    std::function<void(uint64_t, unsigned char*)> read;
    if (size <= kImageLimit) {
        image.resize(static_cast<size_t>(size));
        readAt(0, image.data(), image.size());
        // Once the image is copied the lock is dropped. For a file too large to copy, g keeps the
        // lock until check() returns.
        g.reset();
        read = [&image](uint64_t off, unsigned char* buf) {
            std::memcpy(buf, image.data() + off, kPageSize);
        };
    } else {
        read = [this](uint64_t off, unsigned char* buf) { readAt(off, buf, kPageSize); };
    }
    NtxCheckReport r;
    Walker w{r, path_, geo_, hdr_.descending, hdr_.unique, size, read, {}};
    if (!w.validPointer(root)) {
        w.problem("the root page " + std::to_string(root) + " is not a page inside the file");
    } else {
        // The root's own pointer comes from the header, shown as page 0.
        w.seen.insert(0);
        w.walk(root, 0, 1);
    }
    std::unordered_set<uint32_t> freeSeen;
    // Each free page's link is read through the 16-bit slot offset at byte 2, and only when that
    // offset points into the item area; otherwise the list is taken to end there.
    for (uint32_t cur = freeHead, from = 0; cur != 0;) {
        if (!w.validPointer(cur)) {
            w.problem("the free-page list " +
                      (from == 0 ? std::string("head") : "link in page " + std::to_string(from)) +
                      " points to " + std::to_string(cur) + ", not a page inside the file");
            break;
        }
        if (!freeSeen.insert(cur).second) {
            w.problem("the free-page list returns to page " + std::to_string(cur) + " (a cycle)");
            break;
        }
        if (w.seen.count(cur))
            w.problem("page " + std::to_string(cur) + " is both in the tree and on the free list");
        unsigned char raw[kPageSize];
        read(cur, raw);
        int slot = ntx::rd16(raw + 2);
        int last = geo_.itemBase() + geo_.maxItems * geo_.itemSize;
        from = cur;
        cur = (slot >= geo_.itemBase() && slot <= last) ? ntx::rd32(raw + slot) : 0;
    }
    // The dropped count is added after the walk, so the report shows how many problems went past
    // the cap.
    if (w.dropped > 0)
        r.problems.push_back(path_ + ": and " + std::to_string(w.dropped) + " more problems");
    return r;
}

}  // namespace wb
