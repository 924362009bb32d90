/*
 * Holds rows in blocks keyed by block number, with a list of block numbers ordered by use; each
 * block keeps its own iterator into that list, so using a block moves it to the front without a
 * search.
 */
#include "ui/row_cache.h"

#include <algorithm>

namespace wb::ui {

RowCache::RowCache(RowSource& source, int blockRows, int maxBlocks)
    : source_(source),
      blockRows_(std::max(1, blockRows)),
      maxBlocks_(static_cast<size_t>(std::max(1, maxBlocks))) {}

int64_t RowCache::count() {
    if (count_ < 0) count_ = std::max<int64_t>(0, source_.count());
    return count_;
}

void RowCache::reset() {
    blocks_.clear();
    lru_.clear();
    count_ = -1;
}

// Example: with blocks of 64 rows and a count of 100, block 1 starts at 64 and reads min(64, 36) =
// 36 rows. Old blocks go before the new one is added, so no more than maxBlocks_ are held.
RowCache::Block& RowCache::load(int64_t blockNo) {
    auto it = blocks_.find(blockNo);
    if (it != blocks_.end()) {
        lru_.erase(it->second.use);
        lru_.push_front(blockNo);
        it->second.use = lru_.begin();
        return it->second;
    }
    while (blocks_.size() >= maxBlocks_ && !lru_.empty()) {
        blocks_.erase(lru_.back());
        lru_.pop_back();
    }
    Block b;
    b.first = blockNo * blockRows_;
    int n = static_cast<int>(std::min<int64_t>(blockRows_, count() - b.first));
    if (n > 0) b.rows = source_.read(b.first, n);
    rowsRead_ += b.rows.size();
    lru_.push_front(blockNo);
    b.use = lru_.begin();
    return blocks_.emplace(blockNo, std::move(b)).first->second;
}

const BrowseRow* RowCache::row(int64_t position) {
    if (position < 0 || position >= count()) return nullptr;
    Block& b = load(position / blockRows_);
    size_t i = static_cast<size_t>(position - b.first);
    // Example: position 130 is row 2 of block 2; a source that returned fewer rows than asked
    // leaves that index absent.
    return i < b.rows.size() ? &b.rows[i] : nullptr;
}

// Searches only the blocks held now and never reads the source.
int64_t RowCache::positionOf(uint32_t recno) const {
    for (const auto& [no, b] : blocks_)
        for (size_t i = 0; i < b.rows.size(); ++i)
            if (b.rows[i].recno == recno) return b.first + static_cast<int64_t>(i);
    return -1;
}

}  // namespace wb::ui
