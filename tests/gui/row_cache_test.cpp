// The browse's row cache over a source that counts what it is asked for (no Qt involved).
#include "ui/row_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wb::ui {
namespace {

// A source of `rows` rows whose cell is the position; `short_` rows at the end are
// missing (the table shrank after it was counted).
class CountingSource : public RowSource {
  public:
    explicit CountingSource(int64_t rows, int64_t missing = 0) : rows_(rows), missing_(missing) {}
    int64_t count() override {
        ++counts;
        return rows_;
    }
    std::vector<BrowseRow> read(int64_t first, int n) override {
        ++reads;
        std::vector<BrowseRow> out;
        for (int64_t p = first; p < first + n && p < rows_ - missing_; ++p) {
            BrowseRow r;
            r.recno = static_cast<uint32_t>(p + 1);
            r.cells = {std::to_string(p)};
            out.push_back(r);
        }
        rowsRead += out.size();
        return out;
    }
    int counts = 0, reads = 0;
    uint64_t rowsRead = 0;

  private:
    int64_t rows_, missing_;
};

TEST(RowCache, ReadsOnlyTheBlocksAskedFor) {
    CountingSource src(1000000);
    RowCache cache(src, 64, 8);
    EXPECT_EQ(cache.count(), 1000000);
    const BrowseRow* last = cache.row(999999);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->cells[0], "999999");
    EXPECT_EQ(src.rowsRead, 64u);  // the last block only
    // Rows of the same block come from memory.
    for (int64_t p = 999936; p < 1000000; ++p) ASSERT_NE(cache.row(p), nullptr);
    EXPECT_EQ(src.reads, 1);
    EXPECT_EQ(cache.rowsRead(), 64u);
    EXPECT_EQ(src.counts, 1);
}

TEST(RowCache, KeepsABoundedNumberOfBlocks) {
    CountingSource src(100000);
    RowCache cache(src, 10, 4);
    for (int64_t p = 0; p < 100000; p += 10) ASSERT_NE(cache.row(p), nullptr);
    EXPECT_EQ(cache.blocksHeld(), 4u);
    // The most recent blocks stay; going back to the first one reads it again.
    const int before = src.reads;
    cache.row(99995);
    EXPECT_EQ(src.reads, before);
    cache.row(5);
    EXPECT_EQ(src.reads, before + 1);
    // A block used again is not the one dropped next.
    cache.row(99991);  // most recent: 99990.., 5 is just behind it
    cache.row(50000);  // drops the oldest (99970..), not 0..9
    cache.row(3);
    EXPECT_EQ(src.reads, before + 2);
}

TEST(RowCache, OutsideTheRowsAndMissingRows) {
    CountingSource src(100, 5);  // counted 100, only 95 there
    RowCache cache(src, 16, 4);
    EXPECT_EQ(cache.row(-1), nullptr);
    EXPECT_EQ(cache.row(100), nullptr);
    EXPECT_NE(cache.row(94), nullptr);
    EXPECT_EQ(cache.row(95), nullptr);
    EXPECT_EQ(cache.row(99), nullptr);
}

TEST(RowCache, PositionOfHeldRecordsAndReset) {
    CountingSource src(1000);
    RowCache cache(src, 50, 4);
    cache.row(120);
    EXPECT_EQ(cache.positionOf(131), 130);  // record numbers are position + 1 here
    EXPECT_EQ(cache.positionOf(900), -1);   // not held
    cache.reset();
    EXPECT_EQ(cache.positionOf(131), -1);
    EXPECT_EQ(cache.blocksHeld(), 0u);
    cache.count();
    EXPECT_EQ(src.counts, 2);  // counted again after the reset
}

}  // namespace
}  // namespace wb::ui
