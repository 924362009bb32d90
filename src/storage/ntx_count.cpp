// NtxIndex::position(): the cursor's place counted from the pages' key counts. The keys
// before the cursor are the keys to its left on the path from the root plus every key of
// the subtrees hanging to the left of that path; those subtrees are counted a level at a
// time, their pages read in large sorted blocks (one round trip per block on a file server
// instead of one per page) and only their key counts and child pointers looked at. The
// count of each subtree is remembered until the index changes (ours or another station's
// write, seen as for the page cache), so counting again near the same place reads little.
#include <algorithm>
#include <vector>

#include "storage/ntx.h"

namespace wb {

using ntx::kPageSize;

namespace {
constexpr size_t kMaxLevels = 64;        // deeper means a damaged file, as for the cursor
constexpr uint64_t kBlock = 256 * 1024;  // bytes read at once
constexpr size_t kCountsKept = 65536;    // subtree counts remembered, at most
}  // namespace

uint64_t NtxIndex::countSubtrees(const std::vector<uint32_t>& roots) {
    // Subtrees counted before, while nobody changed the index, are taken as counted.
    uint64_t keys = 0;
    std::vector<uint64_t> perRoot(roots.size(), 0);
    struct Pending {
        uint32_t off;
        size_t root;  // the index in `roots` of the subtree it belongs to
        bool operator<(const Pending& o) const { return off < o.off; }
    };
    std::vector<Pending> level, next;
    std::vector<bool> fresh(roots.size(), false);
    for (size_t r = 0; r < roots.size(); ++r) {
        if (auto it = subtreeKeys_.find(roots[r]); it != subtreeKeys_.end()) {
            keys += it->second;
        } else {
            level.push_back({roots[r], r});
            fresh[r] = true;
        }
    }
    if (level.empty()) return keys;

    const uint64_t size = fileSize();
    const uint64_t pages = size / kPageSize;
    std::vector<bool> seen(static_cast<size_t>(pages), false);
    for (const Frame& f : stack_)
        if (f.page / kPageSize < pages) seen[f.page / kPageSize] = true;

    const int base = geo_.itemBase();
    const int lastSlot = base + geo_.maxItems * geo_.itemSize;
    std::vector<unsigned char> block;
    for (size_t depth = 0; !level.empty(); ++depth) {
        if (depth >= kMaxLevels) corrupt("the tree is more than 64 levels deep");
        std::sort(level.begin(), level.end());
        for (const Pending& p : level) {
            if (p.off < kPageSize || p.off % kPageSize != 0 || p.off + uint64_t{kPageSize} > size)
                corrupt("page pointer " + std::to_string(p.off) + " is not a page of the tree");
            if (seen[p.off / kPageSize])
                corrupt("page " + std::to_string(p.off) +
                        " is reached twice (a shared page or a cycle)");
            seen[p.off / kPageSize] = true;
        }
        next.clear();
        for (size_t i = 0; i < level.size();) {
            // One read from this page to the last wanted page that still fits the block.
            const uint64_t start = level[i].off;
            size_t j = i + 1;
            while (j < level.size() && level[j].off + uint64_t{kPageSize} - start <= kBlock) ++j;
            const uint64_t len = level[j - 1].off + uint64_t{kPageSize} - start;
            block.resize(static_cast<size_t>(len));
            readAt(start, block.data(), block.size());
            for (; i < j; ++i) {
                const uint32_t off = level[i].off;
                const unsigned char* raw = block.data() + (off - start);
                const int n = ntx::rd16(raw);
                if (n > geo_.maxItems)
                    corrupt("page " + std::to_string(off) + " holds " + std::to_string(n) +
                            " keys, more than " + std::to_string(geo_.maxItems));
                perRoot[level[i].root] += static_cast<uint64_t>(n);
                for (int k = 0; k <= n; ++k) {
                    const int slot = ntx::rd16(raw + 2 + 2 * k);
                    if (slot < base || slot > lastSlot || (slot - base) % geo_.itemSize != 0)
                        corrupt("page " + std::to_string(off) + ": offset " + std::to_string(slot) +
                                " of item " + std::to_string(k) + " is not an item slot");
                    const uint32_t child = ntx::rd32(raw + slot);
                    if (k == 0 && child == 0) break;  // a leaf
                    if (child == 0)
                        corrupt("branch page " + std::to_string(off) + " has no child at item " +
                                std::to_string(k));
                    next.push_back({child, level[i].root});
                }
            }
        }
        level.swap(next);
    }
    if (subtreeKeys_.size() > kCountsKept) subtreeKeys_.clear();
    for (size_t r = 0; r < roots.size(); ++r) {
        if (!fresh[r]) continue;
        subtreeKeys_[roots[r]] = perRoot[r];
        keys += perRoot[r];
    }
    return keys;
}

uint64_t NtxIndex::position() {
    Lock g(*this, Lock::Read);
    if (eof_) return 0;
    // Counting must not move the cursor: when its entry was removed, it keeps standing
    // between that entry's neighbours for its next move.
    const std::string key = curKey_;
    const uint32_t recno = curRecno_;
    struct Between {
        NtxIndex& ix;
        const std::string& key;
        uint32_t recno;
        bool vanished = false;
        ~Between() {
            if (!vanished) return;
            ix.curKey_ = key;
            ix.curRecno_ = recno;
            ix.eof_ = false;
            ix.positioned_ = false;
        }
    } between{*this, key, recno};
    between.vanished = !ensurePosition();
    if (eof_) return 0;
    // A frame above the last stands in child idx: keys 0..idx-1 and children 0..idx-1 lie
    // before. The last frame stands on key idx: keys 0..idx-1 and children 0..idx lie before.
    uint64_t before = 0;
    std::vector<uint32_t> left;
    for (size_t i = 0; i < stack_.size(); ++i) {
        const Frame& f = stack_[i];
        PagePtr p = page(f.page);
        before += static_cast<uint64_t>(f.idx);
        if (p->leaf()) continue;
        const int upto = i + 1 == stack_.size() ? f.idx : f.idx - 1;
        for (int c = 0; c <= upto; ++c) left.push_back(p->child(c));
    }
    return before + countSubtrees(left) + 1;
}

}  // namespace wb
