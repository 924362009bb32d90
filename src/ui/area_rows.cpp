#include "ui/area_rows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <exception>

#include "storage/ntx.h"
#include "storage/walk_batch.h"
#include "storage/work_area.h"
#include "storage/workspace.h"

namespace wb::ui {

namespace {

// Keys skipped in one call while walking to a far position; each landing is remembered.
constexpr long kStride = 4096;
// Known positions kept before they are all forgotten.
constexpr size_t kMaxKnown = 200000;

// Puts the area back on its record when a read is over, whatever happened.
class Restore {
  public:
    explicit Restore(WorkArea& a) : a_(a), recno_(a.eof() ? 0 : a.recno()) {}
    ~Restore() {
        try {
            a_.goTo(recno_);
        } catch (...) {
            // The area could not be moved back; its next move reports the fault.
        }
    }
    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
    uint32_t recno() const { return recno_; }

  private:
    WorkArea& a_;
    uint32_t recno_;
};

}  // namespace

AreaRows::AreaRows(Workspace& workspace, std::string alias, Cells cells, Colour colour)
    : ws_(workspace),
      alias_(std::move(alias)),
      cells_(std::move(cells)),
      colour_(std::move(colour)) {}

WorkArea* AreaRows::area() {
    return ws_.area(std::string_view(alias_));
}

bool AreaRows::naturalOrder(WorkArea& a) const {
    return a.order() == 0;
}

void AreaRows::reset() {
    count_ = -1;
    endsKnown_ = false;
    byPosition_.clear();
    byRecord_.clear();
}

void AreaRows::learn(int64_t position, uint32_t recno) {
    if (recno == 0) return;
    if (byPosition_.size() >= kMaxKnown) {
        byPosition_.clear();
        byRecord_.clear();
        endsKnown_ = false;
    }
    byPosition_[position] = recno;
    byRecord_[recno] = position;
}

int64_t AreaRows::count() {
    if (count_ >= 0) return count_;
    WorkArea* a = area();
    if (!a) return 0;
    if (naturalOrder(*a)) return count_ = a->recCount();
    NtxIndex& ix = a->index(a->order());
    if (!a->scope() && !ix.unique() && ix.forExpr().empty()) return count_ = a->recCount();
    Restore keep(*a);
    a->top();
    if (a->eof()) return count_ = 0;
    long more = a->skip(LONG_MAX);
    steps_ += static_cast<uint64_t>(more);
    return count_ = 1 + more;
}

void AreaRows::ensureEnds(WorkArea& a) {
    if (endsKnown_) return;
    endsKnown_ = true;
    const int64_t n = count();
    if (n <= 0) return;
    a.top();
    if (!a.eof()) learn(0, a.recno());
    a.bottom();
    if (!a.eof()) learn(n - 1, a.recno());
}

BrowseRow AreaRows::make(WorkArea& a) {
    BrowseRow r;
    r.recno = a.recno();
    r.deleted = a.deleted();
    try {
        if (cells_) r.cells = cells_(a);
        if (colour_) r.colour = colour_(a);
    } catch (const std::exception&) {
        r.cells.assign(std::max<size_t>(1, r.cells.size()), "?");
    }
    return r;
}

std::vector<BrowseRow> AreaRows::read(int64_t first, int n) {
    std::vector<BrowseRow> rows;
    WorkArea* a = area();
    const int64_t total = count();
    if (!a || n <= 0 || first < 0 || first >= total) return rows;
    Restore keep(*a);
    if (naturalOrder(*a)) {
        for (int64_t p = first; p < first + n && p < total; ++p) {
            a->goTo(static_cast<uint32_t>(p + 1));
            if (a->eof()) break;
            rows.push_back(make(*a));
        }
        return rows;
    }
    ensureEnds(*a);
    if (byPosition_.empty()) return rows;
    // The nearest known position on either side.
    auto after = byPosition_.lower_bound(first);
    auto best = after;
    if (after == byPosition_.end() ||
        (after != byPosition_.begin() && first - std::prev(after)->first < after->first - first))
        best = std::prev(after);
    int64_t pos = best->first;
    a->goTo(best->second);
    while (pos != first && !a->eof()) {
        long want = static_cast<long>(std::clamp<int64_t>(first - pos, -kStride, kStride));
        long moved = a->skip(want);
        steps_ += static_cast<uint64_t>(moved);
        if (moved != std::labs(want)) return rows;  // the index ended early
        pos += want;
        if (!a->eof()) learn(pos, a->recno());
    }
    if (a->eof()) return rows;
    WalkBatch batch(*a);  // the page's rows under one index lock, not one per row
    for (int i = 0; i < n; ++i) {
        if (i > 0 && (a->skip(1) != 1 || a->eof())) break;
        batch.moved();
        rows.push_back(make(*a));
    }
    if (!rows.empty()) learn(first + static_cast<int64_t>(rows.size()) - 1, rows.back().recno);
    return rows;
}

int64_t AreaRows::position() {
    WorkArea* a = area();
    if (!a || a->eof()) return -1;
    const uint32_t rec = a->recno();
    const int64_t total = count();
    if (naturalOrder(*a)) return rec <= total ? static_cast<int64_t>(rec) - 1 : -1;
    if (auto it = byRecord_.find(rec); it != byRecord_.end()) return it->second;
    Restore keep(*a);
    ensureEnds(*a);
    if (auto it = byRecord_.find(rec); it != byRecord_.end()) return it->second;
    // Walk out from the record both ways, a stride at a time, until an end or a record
    // whose position is known: the cost follows the distance to the nearer one.
    uint32_t backRec = rec, fwdRec = rec;
    int64_t back = 0, fwd = 0;
    for (;;) {
        a->goTo(backRec);
        long m = a->skip(-kStride);
        steps_ += static_cast<uint64_t>(m);
        back += m;
        if (m < kStride) return back;
        backRec = a->recno();
        if (auto it = byRecord_.find(backRec); it != byRecord_.end()) return it->second + back;

        a->goTo(fwdRec);
        m = a->skip(kStride);
        steps_ += static_cast<uint64_t>(m);
        if (a->eof()) return total - 1 - (fwd + m);
        fwd += m;
        fwdRec = a->recno();
        if (auto it = byRecord_.find(fwdRec); it != byRecord_.end()) return it->second - fwd;
    }
}

void AreaRows::select(uint32_t recno) {
    if (WorkArea* a = area()) a->goTo(recno);
}

}  // namespace wb::ui
