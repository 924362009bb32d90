// The browse on a table of 1,000,000 records with an index: opening it (table, index,
// view, first paint) and jumping to the last row, paging through it, and a first jump into
// the middle of the index, where positions must be walked for.
//
// Target: opening and jumping to the last row within 50 ms.
//
// The table (about 50 MB: CODE C(10) in a scattered order, NAME C(30), every seventh record
// deleted) and its index are generated once into $WB_BENCH_DATA (default
// /tmp/wb_browse_bench) and reused by later runs. Runs offscreen.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QScrollBar>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "base/registry.h"
#include "storage/dbf.h"
#include "storage/dbf_header.h"
#include "storage/work_area.h"
#include "storage/workspace.h"
#include "ui/browse.h"

namespace {

constexpr uint32_t kRecords = 1000000;

std::string dataDir() {
    const char* d = std::getenv("WB_BENCH_DATA");
    return d ? d : "/tmp/wb_browse_bench";
}
std::string tablePath() {
    return dataDir() + "/ITEMS.DBF";
}
std::string indexPath() {
    return dataDir() + "/ITEMS.NTX";
}

// The application lives until the process ends: destroying it after Qt's own statics
// are gone would crash at exit.
void ensureApp() {
    static QApplication* app = nullptr;
    if (app) return;
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char name[] = "browse_gui_bench";
    static char* argv[] = {name, nullptr};
    app = new QApplication(argc, argv);
}

// Writes the table straight to the file (a million single appends would take minutes),
// then builds the index on CODE.
void ensureData() {
    static bool done = false;
    if (done) return;
    done = true;
    ::mkdir(dataDir().c_str(), 0777);
    {
        wb::dbf::DbfTable t;
        if (t.open(tablePath(), wb::dbf::OpenMode::Shared) == wb::dbf::OpenStatus::Ok &&
            t.recordCount() == kRecords && ::access(indexPath().c_str(), 0) == 0)
            return;
    }
    std::fprintf(stderr, "generating %u records in %s ...\n", kRecords, dataDir().c_str());
    wb::dbf::DbfTable::create(tablePath(),
                              {{"CODE", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"QTY", 'N', 10, 0}});
    size_t recLen, headerLen;
    {
        wb::dbf::DbfTable t;
        t.open(tablePath(), wb::dbf::OpenMode::Exclusive);
        recLen = t.recordLength();
        headerLen = t.headerLength();
    }
    std::string header(headerLen, '\0');
    {
        std::ifstream in(tablePath(), std::ios::binary);
        in.read(header.data(), static_cast<std::streamsize>(headerLen));
    }
    wb::dbf::putU32(header.data() + wb::dbf::kOffCount, kRecords);
    std::ofstream out(tablePath(), std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string rec(recLen, ' ');
    char buf[64];
    for (uint32_t r = 1; r <= kRecords; ++r) {
        std::fill(rec.begin(), rec.end(), ' ');
        rec[0] = r % 7 == 0 ? '*' : ' ';
        // A scattered order: the index order is not the record order.
        std::snprintf(buf, sizeof buf, "%010u",
                      static_cast<unsigned>((uint64_t(r) * 7919) % 1000003));
        rec.replace(1, 10, buf);
        std::snprintf(buf, sizeof buf, "ITEM %-25u", r);
        rec.replace(11, 30, buf, 30);
        std::snprintf(buf, sizeof buf, "%10u", r % 5000);
        rec.replace(41, 10, buf);
        out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
    }
    out.put(wb::dbf::kEofMark);
    out.close();
    wb::dbf::DbfTable t;
    t.open(tablePath(), wb::dbf::OpenMode::Exclusive);
    wb::WorkArea::buildIndex(t, indexPath(), "CODE", true);
}

wb::ui::BrowseSpec spec() {
    wb::ui::BrowseSpec s;
    s.alias = "ITEMS";
    s.columns = {{"รหัส", 40, false}, {"ชื่อ", 100, false}, {"จำนวน", 40, true}};
    s.cells = [](wb::WorkArea& a) {
        return std::vector<std::string>{a.get(0).str(), a.get(1).str(),
                                        std::to_string(static_cast<long>(a.get(2).num()))};
    };
    s.colour = [](wb::WorkArea& a) -> int64_t { return a.deleted() ? 255 : 0; };
    return s;
}

// Lets the window system show the view and paints it now, reading the rows on screen.
void paint(wb::ui::Browse& view) {
    QApplication::processEvents();
    view.viewport()->repaint();
}

// A screen's table with its index, as a screen opens it.
struct Screen {
    wb::Registry values;
    wb::Workspace ws{values};
    Screen() {
        ws.select(1);
        ws.use(tablePath(), wb::dbf::OpenMode::Shared, "ITEMS");
        ws.area(1)->addIndex(indexPath());
        ws.area(1)->top();
    }
};

void BM_OpenBrowseAndJumpToLastRow(benchmark::State& state) {
    ensureApp();
    ensureData();
    uint64_t rows = 0, steps = 0;
    for (auto _ : state) {
        Screen s;
        wb::ui::Browse view(s.ws, spec());
        view.resize(700, 450);
        view.show();
        view.goBottom();
        paint(view);  // the last page: its rows are read now
        if (view.highlightedRow() != static_cast<int>(kRecords - 1))
            state.SkipWithError("the last row is not highlighted");
        if (view.browseModel().cache().rowsRead() == 0) state.SkipWithError("nothing was painted");
        rows = view.browseModel().cache().rowsRead();
        steps = view.browseModel().rows().stepsWalked();
    }
    state.counters["rows_read"] = static_cast<double>(rows);
    state.counters["keys_walked"] = static_cast<double>(steps);
}
BENCHMARK(BM_OpenBrowseAndJumpToLastRow)->Unit(benchmark::kMillisecond)->UseRealTime();

// Page down through the first 100 pages, painting each: each page is read on from the last
// one's end (most of the time goes to drawing the text).
void BM_PageDown(benchmark::State& state) {
    ensureApp();
    ensureData();
    Screen s;
    wb::ui::Browse view(s.ws, spec());
    view.resize(700, 450);
    view.show();
    paint(view);
    int pages = 0;
    for (auto _ : state) {
        view.goTop();
        for (int i = 0; i < 100; ++i) {
            view.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
            paint(view);
        }
        pages += 100;
    }
    state.SetItemsProcessed(pages);
    state.counters["rows_read"] = static_cast<double>(view.browseModel().cache().rowsRead());
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMillisecond)->UseRealTime();

// The reading alone: the rows of 100 pages of 22 rows through the model, no painting.
void BM_PageRowsRead(benchmark::State& state) {
    ensureData();
    Screen s;
    int64_t rows = 0;
    for (auto _ : state) {
        wb::ui::BrowseModel model(s.ws, spec());
        for (int r = 0; r < 2200; ++r)
            benchmark::DoNotOptimize(model.data(model.index(r, 1), Qt::DisplayRole));
        rows += 2200;
    }
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_PageRowsRead)->Unit(benchmark::kMillisecond)->UseRealTime();

// Dragging the scroll bar to the middle the first time walks half a million keys; the
// positions passed are remembered, so the next jump near there is quick.
void BM_FirstJumpToTheMiddle(benchmark::State& state) {
    ensureApp();
    ensureData();
    uint64_t steps = 0;
    for (auto _ : state) {
        Screen s;
        wb::ui::Browse view(s.ws, spec());
        view.resize(700, 450);
        view.show();
        paint(view);
        view.verticalScrollBar()->setValue(static_cast<int>(kRecords / 2));
        paint(view);
        steps = view.browseModel().rows().stepsWalked();
    }
    state.counters["keys_walked"] = static_cast<double>(steps);
}
BENCHMARK(BM_FirstJumpToTheMiddle)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
