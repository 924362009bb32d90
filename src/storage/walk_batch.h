// A walk over many records in the current order (a search, a page of rows) holds one reading
// lock of the controlling index over a batch of moves instead of taking and letting go of it
// at every move: on a network share each lock, unlock and header read is a round trip.
//
// The lock is let go and taken again (with the header check that drops stale pages) after
// kMaxMoves moves or kMaxHold, whichever comes first, so a station that wants to change the
// index waits at most one batch. Changes pending in the record buffer are written before the
// lock is taken. Nothing may write through the area while a batch is held, and no caller may
// wait for a person (a message, a key) while holding one: end the batch first.
#pragma once

#include <chrono>
#include <memory>

#include "storage/ntx.h"

namespace wb {

class WorkArea;

class WalkBatch {
  public:
    static constexpr int kMaxMoves = 256;
    static constexpr std::chrono::milliseconds kMaxHold{20};

    // Takes the reading lock of `area`'s controlling index; holds nothing in natural order.
    explicit WalkBatch(WorkArea& area);
    ~WalkBatch();
    WalkBatch(const WalkBatch&) = delete;
    WalkBatch& operator=(const WalkBatch&) = delete;

    // Call after each move: lets the lock go and takes it again when the batch is full.
    void moved();
    // Lets the lock go for good (also done by the destructor).
    void end();

  private:
    NtxIndex* index_ = nullptr;
    std::unique_ptr<NtxIndex::Lock> lock_;
    int moves_ = 0;
    std::chrono::steady_clock::time_point since_;
};

}  // namespace wb
