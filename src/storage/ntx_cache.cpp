/*
 * These are the page cache's slot operations. put() appends slots until the limit is reached, then
 * asks victim() for one to reuse. It unhooks that slot's old page number from index_ and keeps the
 * evicted page object as spare_, which blank() hands out once no one else holds it. forget()
 * empties a slot in place, leaving it for a later victim() to pick.
 */
#include "storage/ntx_cache.h"

namespace wb::ntx {

size_t PageCache::victim() {
    // Empty slots are returned at once. Otherwise each pass clears used flags, so the loop ends
    // within two rounds of the hand.
    for (;;) {
        if (hand_ >= slots_.size()) hand_ = 0;
        Slot& s = slots_[hand_];
        if (s.off != 0 && s.used) {
            s.used = false;
            ++hand_;
            continue;
        }
        return hand_++;
    }
}

std::shared_ptr<Page> PageCache::blank() {
    // A use count of 1 means only spare_ still refers to the page object, so it can be refilled.
    if (spare_ && spare_.use_count() == 1) return std::move(spare_);
    return std::make_shared<Page>();
}

void PageCache::put(uint32_t off, std::shared_ptr<Page> page) {
    const size_t n = off / kPageSize;
    if (n >= index_.size()) index_.resize(n + n / 4 + 16, 0);
    if (index_[n] != 0) {
        Slot& s = slots_[index_[n] - 1];
        s.page = std::move(page);
        s.used = true;
        return;
    }
    size_t i;
    if (slots_.size() < limit_) {
        i = slots_.size();
        slots_.emplace_back();
    } else {
        i = victim();
        Slot& s = slots_[i];
        if (s.off != 0) index_[s.off / kPageSize] = 0;
        spare_ = std::move(s.page);  // reused by the next blank() once nobody holds it
    }
    Slot& s = slots_[i];
    s.off = off;
    s.used = true;
    s.page = std::move(page);
    index_[n] = static_cast<uint32_t>(i + 1);
}

void PageCache::forget(uint32_t off) {
    const size_t n = off / kPageSize;
    if (n >= index_.size() || index_[n] == 0) return;
    Slot& s = slots_[index_[n] - 1];
    s.off = 0;
    s.used = false;
    s.page.reset();
    index_[n] = 0;
}

}  // namespace wb::ntx
