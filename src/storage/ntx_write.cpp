// Changing the tree: B-tree insert with page splits, delete with borrowing and merging, and
// the free-page list. Every change happens under a writing lock; the lock's release bumps
// the update counter and rewrites the header.
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "base/error.h"
#include "storage/file_calls.h"
#include "storage/ntx.h"

namespace wb {

using ntx::kPageSize;

namespace {

// Restores the caller's cursor after a change moved the path around; the cursor is found
// again by key and record number at its next move.
struct KeepCursor {
    std::string& key;
    uint32_t& recno;
    bool& eof;
    bool& bof;
    bool& positioned;
    std::string savedKey = key;
    uint32_t savedRecno = recno;
    bool savedEof = eof, savedBof = bof;
    ~KeepCursor() {
        key = savedKey;
        recno = savedRecno;
        eof = savedEof;
        bof = savedBof;
        positioned = savedEof;  // at eof there is nothing to find again
    }
};

}  // namespace

void NtxIndex::requireWrite() {
    if (readOnly_) ioError(EG_WRITE, "index opened read-only:", EROFS);
}

ntx::Node NtxIndex::node(uint32_t off) {
    return ntx::toNode(*page(off), geo_);
}

void NtxIndex::putNode(uint32_t off, const ntx::Node& nd) {
    auto p = std::make_shared<ntx::Page>();
    ntx::encode(nd, geo_, p->raw);
    p->parse(geo_);
    writeAt(off, p->raw, kPageSize);
    cache_.put(off, std::move(p));
    changed_ = true;
}

// Reads the link of a free page: the child field of item 0, found through the page's own
// offsets table; 0 when that table entry is not a slot.
static uint32_t freeLink(const unsigned char* raw, const ntx::Geometry& g) {
    int off = ntx::rd16(raw + 2);
    int last = g.itemBase() + g.maxItems * g.itemSize;
    if (off < g.itemBase() || off > last || (off - g.itemBase()) % g.itemSize != 0) return 0;
    return ntx::rd32(raw + off);
}

bool NtxIndex::validFreeList(uint32_t head) {
    if (head == freeChecked_) return true;
    uint64_t size = fileSize();
    std::unordered_set<uint32_t> list;
    bool stale = false;  // a page still showing keys, as other writers leave them
    for (uint32_t cur = head; cur != 0;) {
        if (cur < kPageSize || cur % kPageSize != 0 || uint64_t{cur} + kPageSize > size ||
            cur == hdr_.root || !list.insert(cur).second)
            return false;
        unsigned char raw[kPageSize];
        readAt(cur, raw, kPageSize);
        if (ntx::rd16(raw) != 0) stale = true;
        cur = freeLink(raw, geo_);
    }
    if (stale) {
        // A page with keys might still be in the tree: only a walk of the tree can tell.
        // Pages we free carry no keys, and no page of a sound tree but the root is empty.
        std::vector<uint32_t> todo{hdr_.root};
        std::unordered_set<uint32_t> seen;
        while (!todo.empty()) {
            uint32_t off = todo.back();
            todo.pop_back();
            if (off == 0 || !seen.insert(off).second) continue;
            if (list.count(off)) return false;
            ntx::Page p;
            if (off % kPageSize != 0 || uint64_t{off} + kPageSize > size) return false;
            readAt(off, p.raw, kPageSize);
            if (!p.parse(geo_).empty()) return false;
            if (!p.leaf())
                for (int i = 0; i <= p.n; ++i) todo.push_back(p.child(i));
        }
    }
    freeChecked_ = head;
    return true;
}

uint32_t NtxIndex::allocPage() {
    if (hdr_.freeHead != 0) {
        if (validFreeList(hdr_.freeHead)) {
            uint32_t off = hdr_.freeHead;
            unsigned char raw[kPageSize];
            readAt(off, raw, kPageSize);
            hdr_.freeHead = freeLink(raw, geo_);
            freeChecked_ = hdr_.freeHead;
            cache_.forget(off);
            changed_ = true;
            return off;
        }
        // A list we cannot trust (a foreign writer's stale link, a cycle): drop it rather
        // than hand out a page that may still be in use.
        hdr_.freeHead = 0;
        freeChecked_ = 0;
        changed_ = true;
    }
    uint64_t end = (fileSize() + kPageSize - 1) / kPageSize * kPageSize;
    if (end + kPageSize > 0xFFFFFC00ULL) corrupt("the index has reached 4 GB");
    // Reserve the page by writing it: the next allocation then lies past it, and a full
    // disk fails here, before the caller has overwritten anything.
    unsigned char raw[kPageSize];
    ntx::freePage(0, geo_, raw);
    writeAt(end, raw, kPageSize);
    changed_ = true;
    return static_cast<uint32_t>(end);
}

void NtxIndex::writeHeaderHead() {
    unsigned char head[12];
    ntx::encodeHeaderHead(hdr_, head);
    writeAt(0, head, sizeof head);
    changed_ = true;
}

void NtxIndex::releasePage(uint32_t off) {
    unsigned char raw[kPageSize];
    ntx::freePage(hdr_.freeHead, geo_, raw);
    writeAt(off, raw, kPageSize);
    cache_.forget(off);
    bool listSound = hdr_.freeHead == 0 || hdr_.freeHead == freeChecked_;
    hdr_.freeHead = off;
    if (listSound) freeChecked_ = off;
    changed_ = true;
}

bool NtxIndex::insert(std::string_view keyIn, uint32_t recno) {
    requireWrite();
    Lock g(*this, Lock::Write);
    KeepCursor keep{curKey_, curRecno_, eof_, bof_, positioned_};
    const std::string key = fitKey(keyIn);
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const size_t len = static_cast<size_t>(hdr_.keyLen);
    if (hdr_.unique && lowerBound(key, len) && curKey_ == key) return false;

    // Descend to the leaf, always past the keys equal to the new one.
    restart();
    uint32_t off = hdr_.root;
    for (;;) {
        auto p = page(off);
        int lo = 0, hi = p->n;
        while (lo < hi) {
            int mid = (lo + hi) / 2;
            if (cmp(p->keyPtr(mid), k, len) <= 0)
                lo = mid + 1;
            else
                hi = mid;
        }
        push(off, lo);
        if (p->leaf()) break;
        off = p->child(lo);
        if (off == 0)
            corrupt("branch page " + std::to_string(stack_.back().page) + " has no child at item " +
                    std::to_string(lo));
    }

    // Every page the insert needs is taken before any existing page is overwritten: a page
    // with m keys splits when it gets one more, and a split root needs a new root as well.
    const size_t m = static_cast<size_t>(hdr_.maxItems);
    size_t need = 0;
    while (need < stack_.size() &&
           static_cast<size_t>(page(stack_[stack_.size() - 1 - need].page)->n) >= m)
        ++need;
    if (need == stack_.size()) ++need;
    const uint32_t oldRoot = hdr_.root, oldFree = hdr_.freeHead, oldChecked = freeChecked_;
    const bool oldChanged = changed_;
    const uint64_t oldSize = fileSize();
    bool headWritten = false;
    // A failure before the first existing page is overwritten leaves the file as it was.
    auto undo = [&] {
        hdr_.root = oldRoot;
        hdr_.freeHead = oldFree;
        try {
            if (headWritten) writeHeaderHead();
            // Pages reserved at the end go again; if that fails they stay as unlisted free
            // pages, which cost room and nothing else.
            if (fileSize() > oldSize) {
                int rc = files::ftruncate(fd_, static_cast<off_t>(oldSize));
                (void)rc;
            }
        } catch (...) {
        }
        dropCache();
        freeChecked_ = oldChecked;
        changed_ = oldChanged;
    };

    std::vector<uint32_t> fresh;
    std::vector<std::pair<uint32_t, ntx::Node>> created, rewritten;  // rewritten: leaf first
    try {
        for (size_t i = 0; i < need; ++i) fresh.push_back(allocPage());

        size_t level = stack_.size() - 1;
        size_t taken = 0;
        ntx::Node nd = node(stack_[level].page);
        ntx::Item item{0, recno, key};
        nd.items.insert(nd.items.begin() + stack_[level].idx, std::move(item));
        bool newRoot = false;
        while (nd.items.size() > m) {
            // Split around the middle key: the lower half goes to a new page, the upper half
            // stays where it was, the middle key moves up.
            size_t mid = nd.items.size() / 2;
            ntx::Node left;
            left.items.assign(nd.items.begin(), nd.items.begin() + static_cast<long>(mid));
            left.right = nd.items[mid].child;
            ntx::Item up = std::move(nd.items[mid]);
            nd.items.erase(nd.items.begin(), nd.items.begin() + static_cast<long>(mid) + 1);
            if (taken >= fresh.size()) throw std::logic_error("NTX insert: page count miscounted");
            up.child = fresh[taken++];
            created.emplace_back(up.child, std::move(left));
            rewritten.emplace_back(stack_[level].page, std::move(nd));
            if (level == 0) {
                ntx::Node root;
                root.items.push_back(std::move(up));
                root.right = stack_[0].page;
                if (taken >= fresh.size())
                    throw std::logic_error("NTX insert: page count miscounted");
                hdr_.root = fresh[taken++];
                created.emplace_back(hdr_.root, std::move(root));
                newRoot = true;
                break;
            }
            --level;
            nd = node(stack_[level].page);
            nd.items.insert(nd.items.begin() + stack_[level].idx, std::move(up));
        }
        if (!newRoot) rewritten.emplace_back(stack_[level].page, std::move(nd));

        // New pages first, then the header that names a new root or a shorter free list;
        // only then the existing pages, from the top level down, so that a crash between
        // two writes leaves some keys reachable twice and none lost.
        for (const auto& [off, n] : created) putNode(off, n);
        if (hdr_.root != oldRoot || hdr_.freeHead != oldFree) {
            headWritten = true;
            writeHeaderHead();
        }
    } catch (...) {
        undo();
        throw;
    }
    for (auto it = rewritten.rbegin(); it != rewritten.rend(); ++it) putNode(it->first, it->second);
    return true;
}

bool NtxIndex::remove(std::string_view keyIn, uint32_t recno) {
    requireWrite();
    Lock g(*this, Lock::Write);
    KeepCursor keep{curKey_, curRecno_, eof_, bof_, positioned_};
    const std::string key = fitKey(keyIn);
    if (!locate(key, recno)) return false;

    size_t level = stack_.size() - 1;
    int idx = stack_[level].idx;
    uint32_t at = stack_[level].page;
    if (page(at)->leaf()) {
        ntx::Node nd = node(at);
        nd.items.erase(nd.items.begin() + idx);
        putNode(at, nd);
    } else {
        // A key in a branch page is replaced by the key just before it, which sits at the
        // end of a leaf.
        turn(-1);
        descendLast(page(at)->child(idx));
        const Frame& lf = stack_.back();
        ntx::Node leaf = node(lf.page);
        if (leaf.items.empty() || lf.idx != static_cast<int>(leaf.items.size()) - 1)
            corrupt("leaf page " + std::to_string(lf.page) + " below a branch key is empty");
        ntx::Node branch = node(at);
        branch.items[static_cast<size_t>(idx)].key = leaf.items.back().key;
        branch.items[static_cast<size_t>(idx)].recno = leaf.items.back().recno;
        leaf.items.pop_back();
        putNode(at, branch);
        putNode(lf.page, leaf);
        level = stack_.size() - 1;
    }
    fixUnderflow(level);
    return true;
}

void NtxIndex::fixUnderflow(size_t level) {
    const size_t half = static_cast<size_t>(hdr_.half);
    for (; level > 0; --level) {
        const uint32_t off = stack_[level].page;
        ntx::Node nd = node(off);
        if (nd.items.size() >= half) return;
        const uint32_t parentOff = stack_[level - 1].page;
        ntx::Node parent = node(parentOff);
        const size_t c = static_cast<size_t>(stack_[level - 1].idx);
        const uint32_t leftOff = c > 0 ? parent.childAt(c - 1) : 0;
        const uint32_t rightOff = c < parent.items.size() ? parent.childAt(c + 1) : 0;
        if (leftOff != 0) {
            ntx::Node left = node(leftOff);
            if (left.items.size() > half) {  // borrow through the separator on the left
                ntx::Item& sep = parent.items[c - 1];
                nd.items.insert(nd.items.begin(), ntx::Item{left.right, sep.recno, sep.key});
                sep.key = left.items.back().key;
                sep.recno = left.items.back().recno;
                left.right = left.items.back().child;
                left.items.pop_back();
                // Receiver, parent, giver: a crash in between repeats a key, never loses one.
                putNode(off, nd);
                putNode(parentOff, parent);
                putNode(leftOff, left);
                return;
            }
        }
        if (rightOff != 0) {
            ntx::Node right = node(rightOff);
            if (right.items.size() > half) {  // borrow through the separator on the right
                ntx::Item& sep = parent.items[c];
                nd.items.push_back(ntx::Item{nd.right, sep.recno, sep.key});
                nd.right = right.items.front().child;
                sep.key = right.items.front().key;
                sep.recno = right.items.front().recno;
                right.items.erase(right.items.begin());
                putNode(off, nd);
                putNode(parentOff, parent);
                putNode(rightOff, right);
                return;
            }
        }
        // A merge writes the surviving page, then the parent (or the header for a new root),
        // and only then frees the emptied page: a crash in between repeats keys, never
        // loses them.
        uint32_t emptied = 0;
        if (leftOff != 0) {  // merge into the left neighbour
            ntx::Node left = node(leftOff);
            const ntx::Item& sep = parent.items[c - 1];
            left.items.push_back(ntx::Item{left.right, sep.recno, sep.key});
            left.items.insert(left.items.end(), nd.items.begin(), nd.items.end());
            left.right = nd.right;
            parent.setChildAt(c, leftOff);
            parent.items.erase(parent.items.begin() + static_cast<long>(c) - 1);
            putNode(leftOff, left);
            emptied = off;
        } else if (rightOff != 0) {  // merge the right neighbour into this page
            ntx::Node right = node(rightOff);
            const ntx::Item& sep = parent.items[c];
            nd.items.push_back(ntx::Item{nd.right, sep.recno, sep.key});
            nd.items.insert(nd.items.end(), right.items.begin(), right.items.end());
            nd.right = right.right;
            parent.setChildAt(c + 1, off);
            parent.items.erase(parent.items.begin() + static_cast<long>(c));
            putNode(off, nd);
            emptied = rightOff;
        } else {
            corrupt("branch page " + std::to_string(parentOff) + " has a single child");
        }
        if (level - 1 == 0 && parent.items.empty()) {
            // The root lost its last key: its only child becomes the root.
            hdr_.root = parent.right;
            writeHeaderHead();
            releasePage(emptied);
            releasePage(parentOff);
            return;
        }
        putNode(parentOff, parent);
        releasePage(emptied);
    }
}

}  // namespace wb
