// RowCache: the rows of a browse by position, read from a RowSource only when asked for.
//
// A browse over a table of a million records shows twenty of them; the cache reads rows in
// blocks of consecutive positions around the ones asked for and keeps a bounded number of
// blocks (the least recently used one goes first), so memory and reads follow what is on
// the screen, never the size of the table. No Qt and no application object: the browse
// model sits on top of it.
//
// The row count is asked of the source once per reset(); rows the source no longer has
// (another station shortened the table) read as absent. reset() drops everything, for a
// refresh after the table changed.
// Thread rule: one thread.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace wb::ui {

// One row of a browse: the record it shows and its cells (code page 874 text).
struct BrowseRow {
    uint32_t recno = 0;
    bool deleted = false;
    int64_t colour = -1;  // text colour from the row's colour rule (0x00BBGGRR); -1 none
    std::vector<std::string> cells;
};

// Where the rows come from. Positions run from 0 to count() - 1.
class RowSource {
  public:
    virtual ~RowSource() = default;
    virtual int64_t count() = 0;
    // Up to n rows starting at position `first`, in order; fewer at the end.
    virtual std::vector<BrowseRow> read(int64_t first, int n) = 0;
};

class RowCache {
  public:
    explicit RowCache(RowSource& source, int blockRows = 64, int maxBlocks = 32);

    // Rows of the source as counted at the last reset (or the first use).
    int64_t count();
    // The row at a position; nullptr outside 0..count()-1 or when the source had no row
    // there. The pointer stays valid until the next call on the cache.
    const BrowseRow* row(int64_t position);
    // The position of a record among the rows held now; -1 when none holds it.
    int64_t positionOf(uint32_t recno) const;
    // Forgets every row and the count.
    void reset();

    // Rows read from the source since construction (for tests and the benchmark).
    uint64_t rowsRead() const { return rowsRead_; }
    size_t blocksHeld() const { return blocks_.size(); }

  private:
    struct Block {
        int64_t first = 0;
        std::vector<BrowseRow> rows;
        std::list<int64_t>::iterator use;
    };
    Block& load(int64_t blockNo);

    RowSource& source_;
    int blockRows_;
    size_t maxBlocks_;
    int64_t count_ = -1;
    std::unordered_map<int64_t, Block> blocks_;  // by block number
    std::list<int64_t> lru_;                     // most recent first
    uint64_t rowsRead_ = 0;
};

}  // namespace wb::ui
