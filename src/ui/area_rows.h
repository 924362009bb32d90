// AreaRows: the records of one work area as browse rows, in the area's current order.
//
// The area is found by alias at every call, so a screen may close and reopen its tables
// under the browse; an alias that is not open has no rows. Reading rows moves the area and
// puts it back on the record it stood on (at the end of the table when it stood there), so
// the form never sees the browse read; the area's relations follow each move as usual.
//
// Positions. In natural order a position is the record number less one. In index order
// the index has no positions, so rows are reached by skipping from the nearest record whose
// position is known: the first and last keys, and every record read or passed before
// (remembered until reset()). Going to the last rows of a million-record table costs a seek
// and a few skips; a far jump into the middle costs one walk of the keys in between, and
// is cheap afterwards. The row count is the record count, except with a scope, a unique
// index or an index with a condition, where the keys are counted once per reset().
//
// Cells and the colour rule are computed while the area stands on the row's record; a cell
// function that throws gives a row of "?" cells rather than breaking the screen.
// Thread rule: the user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/row_cache.h"

namespace wb {
class WorkArea;
class Workspace;
}  // namespace wb

namespace wb::ui {

class AreaRows : public RowSource {
  public:
    // Cells of the record the area stands on, one per column (code page 874).
    using Cells = std::function<std::vector<std::string>(WorkArea&)>;
    // Text colour of the record's row (0x00BBGGRR); -1 for the browse's own.
    using Colour = std::function<int64_t(WorkArea&)>;

    AreaRows(Workspace& workspace, std::string alias, Cells cells, Colour colour = {});

    int64_t count() override;
    std::vector<BrowseRow> read(int64_t first, int n) override;

    // The position of the area's current record; -1 at the end of the table or when the
    // alias is not open.
    int64_t position();
    // Makes the record current.
    void select(uint32_t recno);
    // Forgets the count and every known position (after the table changed).
    void reset();
    // The area, or nullptr when the alias is not open.
    WorkArea* area();
    // Keys walked over to find positions since construction (for the benchmark).
    uint64_t stepsWalked() const { return steps_; }

  private:
    BrowseRow make(WorkArea& a);
    void learn(int64_t position, uint32_t recno);
    void ensureEnds(WorkArea& a);
    bool naturalOrder(WorkArea& a) const;

    Workspace& ws_;
    std::string alias_;
    Cells cells_;
    Colour colour_;
    int64_t count_ = -1;
    bool endsKnown_ = false;
    std::map<int64_t, uint32_t> byPosition_;
    std::unordered_map<uint32_t, int64_t> byRecord_;
    uint64_t steps_ = 0;
};

}  // namespace wb::ui
