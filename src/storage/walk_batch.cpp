#include "storage/walk_batch.h"

#include <thread>

#include "storage/work_area.h"

namespace wb {

WalkBatch::WalkBatch(WorkArea& area) {
    if (area.order() == 0 || !area.shared()) return;
    area.flush();
    index_ = &area.index(area.order());
    lock_ = std::make_unique<NtxIndex::Lock>(*index_, NtxIndex::Lock::Read);
    since_ = std::chrono::steady_clock::now();
}

WalkBatch::~WalkBatch() {
    end();
}

void WalkBatch::end() {
    lock_.reset();
}

void WalkBatch::moved() {
    if (!lock_) return;
    if (++moves_ < kMaxMoves && std::chrono::steady_clock::now() - since_ < kMaxHold) return;
    lock_.reset();
    // A writer woken by the release gets its turn before the lock is asked for again.
    std::this_thread::yield();
    lock_ = std::make_unique<NtxIndex::Lock>(*index_, NtxIndex::Lock::Read);
    moves_ = 0;
    since_ = std::chrono::steady_clock::now();
}

}  // namespace wb
