// PageCache: the pages of one open index kept in memory, at most `limit` of them, by byte
// offset (a table by page number finds them, one look-up per page). When full, the clock algorithm
// picks the page to let go: a page used since the hand last passed gets another round, so the pages
// near the root, used by every descent, stay. A page object nobody holds any more is reused for the
// next read. Not thread-safe, like the index that owns it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "storage/ntx_page.h"

namespace wb::ntx {

class PageCache {
  public:
    explicit PageCache(size_t limit) : limit_(limit) {}

    // The cached page at off, or null.
    std::shared_ptr<const Page> find(uint32_t off) {
        size_t n = off / kPageSize;
        if (n >= index_.size() || index_[n] == 0) return nullptr;
        Slot& s = slots_[index_[n] - 1];
        s.used = true;
        return s.page;
    }
    // A page object to read into: a free one when there is room or one can be reused.
    // The caller fills it and hands it to put().
    std::shared_ptr<Page> blank();
    // Caches page as the page at off (replacing what was cached there).
    void put(uint32_t off, std::shared_ptr<Page> page);
    void forget(uint32_t off);
    void setLimit(size_t limit) {
        clear();
        limit_ = limit < 1 ? 1 : limit;
    }
    void clear() {
        slots_.clear();
        index_.clear();
        hand_ = 0;
    }

  private:
    struct Slot {
        uint32_t off = 0;  // 0: empty
        bool used = false;
        std::shared_ptr<Page> page;
    };
    size_t victim();

    size_t limit_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> index_;  // page number -> slot + 1; 0 when not cached
    size_t hand_ = 0;
    std::shared_ptr<Page> spare_;
};

}  // namespace wb::ntx
