// Saving weighing tickets the way a station does: 10,000 appends to a weighing table opened
// shared with its three indexes, each append followed by its fields, a commit (fdatasync of
// the table and the three indexes) and the release of its lock. The figure is records per
// second. The folder is TMPDIR (or /tmp); point it at the disk to be judged.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"

namespace {

using namespace wb;

// Answers the table layer without a user: info and alert are dropped, stop is printed to stderr,
// yesNo always answers yes and noYes always answers no.
class SilentPrompt : public Prompt {
  public:
    void info(const std::string&, const std::string&) override {}
    void alert(const std::string&, const std::string&) override {}
    void stop(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
};

// mkdtemp replaces the trailing XXXXXX in the string's own buffer, so the returned string is the
// new folder's path; an empty string means none could be made.
std::string tempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wb_bench_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl;
}

// Each iteration builds an empty table in a new folder untimed, so only the append loop is timed.
void BM_AppendTicketsShared(benchmark::State& state) {
    const int records = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        const std::string dir = tempFolder();
        if (dir.empty()) {
            state.SkipWithError("no temporary folder");
            return;
        }
        const catalogue::TableDef* def = catalogue::findTable("WDATA1");
        dbf::DbfTable::create(dir + "/WDATA1.DBF", catalogue::dbfFields(*def));
        Registry reg;
        SilentPrompt prompt;
        {
            // The workspace and table routines live in this block, so they are destroyed before
            // the folder is removed.
            Workspace ws(reg);
            TableAccess ta(ws, prompt);
            if (!ta.opentrk(dir + "/", "WDATA1", "WDATA")) {
                state.SkipWithError("cannot open the table");
                return;
            }
            WorkArea& w = *ws.current();
            const Value day = Value::date(date::fromYmd(2024, 6, 1));
            state.ResumeTiming();
            for (int i = 0; i < records; ++i) {
                char ticket[12], truck[16], tmin[10];
                // The ticket number wraps at 1,000,000: i = 0 gives "000001", i = 999999 gives
                // "000000".
                std::snprintf(ticket, sizeof ticket, "%06d", (i + 1) % 1000000);
                std::snprintf(truck, sizeof truck, "TRK-%d", i % 500);
                // The entry time is taken from i as a clock reading: i = 3725 gives "01:02:05".
                std::snprintf(tmin, sizeof tmin, "%02d:%02d:%02d", i / 3600 % 24, i / 60 % 60,
                              i % 60);
                // Every record pays its own commit and unlock, so the figure measures one save at
                // a time, not a batch.
                if (!ta.add_rec(0)) {
                    state.SkipWithError("append failed");
                    return;
                }
                w.replace("STAT", Value::text("1"));
                w.replace("TICKET", Value::text(ticket));
                w.replace("TRUCK", Value::text(truck));
                w.replace("COMPANY", Value::text("F0" + std::to_string(i % 7)));
                w.replace("DAYIN", day);
                w.replace("TMIN", Value::text(tmin));
                w.replace("WIN", Value::number(10000 + i % 5000));
                ta.commit_all();
                ta.unlock_all();
            }
            // Timing stops here so that destroying the table objects and removing the folder are
            // not counted.
            state.PauseTiming();
        }
        std::filesystem::remove_all(dir);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * records);
    // kIsRate divides the count by the elapsed time, turning the record total into records per
    // second.
    state.counters["records_per_s"] = benchmark::Counter(
        static_cast<double>(state.iterations() * records), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AppendTicketsShared)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
