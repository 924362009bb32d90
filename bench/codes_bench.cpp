// The code-table browser and picker on a supplier table (FARMER) of 100,000 records:
//
//  - a code field's validation accepting an existing code without a dialog, with the table
//    already open in the workspace (as in a weighing screen that has picked before) and
//    with the table not open yet (the first pick in a screen: table and index are opened);
//    target: at most 1 ms each;
//  - the maintenance browser opening positioned on a code, from closed tables: browser
//    object, open, start on the code, buttons, go to code and the record count (the dialog
//    itself is not part of it); target: at most 50 ms;
//  - a search walk over the whole table: an empty code text and a search text that matches
//    nothing, from the first record to the end and back; target: at most 300 ms.
//
// The table (codes "F000001".."F100000" stored in a scattered order, Thai names in code page
// 874, every 997th record marked deleted) and its "code" index are generated once into
// $WB_BENCH_DATA (default /tmp/wb_codes_bench) and reused by later runs. So is an empty
// weighing table, the caller's table of the picks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "codes/code_browser.h"
#include "codes/code_pick.h"
#include "codes_bench_data.h"

namespace {

using namespace wb;
using namespace wb::codes;
using namespace wb::codes::bench;

void pickOnce(benchmark::State& state, Station& s, const std::string& code, bool& failed) {
    std::string target = code;
    const bool ok = pickCode({*s.access, s.prompt, s.view, kFarmer, target, "OFARMER", "WDATA"},
                             [&](CodeBrowser&) { failed = true; });
    if (!ok || target.compare(0, 7, code, 0, 7) != 0 || s.ws->current()->alias() != "WDATA") {
        failed = true;
        state.SkipWithError("the code was not accepted at once");
    }
}

void BM_PickExistingCode_TableOpen(benchmark::State& state) {
    ensureData();
    Station s;
    if (!s.openFarmer() || !s.openWeighingTable()) {
        state.SkipWithError("cannot open the tables");
        return;
    }
    const std::vector<std::string> codes = pickedCodes();
    size_t i = 0;
    bool failed = false;
    for (auto _ : state) {
        pickOnce(state, s, codes[i++ % codes.size()], failed);
        if (failed) break;
    }
}
BENCHMARK(BM_PickExistingCode_TableOpen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_PickExistingCode_FirstInScreen(benchmark::State& state) {
    ensureData();
    Station s;
    if (!s.openWeighingTable()) {
        state.SkipWithError("cannot open the weighing table");
        return;
    }
    const std::vector<std::string> codes = pickedCodes();
    size_t i = 0;
    bool failed = false;
    for (auto _ : state) {
        state.PauseTiming();
        s.ws->close("FARMER");
        s.ws->select("WDATA");
        state.ResumeTiming();
        pickOnce(state, s, codes[i++ % codes.size()], failed);
        if (failed) break;
    }
}
BENCHMARK(BM_PickExistingCode_FirstInScreen)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_MaintenanceBrowserOnCode(benchmark::State& state) {
    ensureData();
    Station s;
    BrowserRounds rounds(s);
    for (auto _ : state) {
        const std::string code = rounds.next(state);
        CodeBrowser b(*s.access, s.prompt, s.view, Mode::Maintain, kFarmer);
        if (!rounds.open(state, b, code)) break;
        b.applyButtons();
        b.cfilter();
        const std::string count = b.recordCountText();
        benchmark::DoNotOptimize(count);
        state.PauseTiming();
        const bool on = b.currentCode().compare(0, 7, code) == 0;
        b.finish();
        state.ResumeTiming();
        if (!on || count != "Record = 100,000") {
            state.SkipWithError("the browser did not open on the code");
            break;
        }
    }
}
BENCHMARK(BM_MaintenanceBrowserOnCode)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SearchWalkNoMatch(benchmark::State& state) {
    ensureData();
    Station s;
    CodeBrowser b(*s.access, s.prompt, s.view, Mode::Maintain, kFarmer);
    if (!b.open()) {
        state.SkipWithError("cannot open the table");
        return;
    }
    b.start("");
    b.setCodeText("");
    b.setSearchText("NO SUCH TEXT");
    int64_t walked = 0;
    for (auto _ : state) {
        state.PauseTiming();
        b.cgotop(0);
        const std::string first = b.currentCode();
        const long said = s.prompt.messages;
        state.ResumeTiming();
        b.csearch();
        if (s.prompt.messages != said + 1 || b.currentCode() != first) {
            state.SkipWithError("the search did not end on its not-found message");
            break;
        }
        walked += kRecords - 1;
    }
    state.SetItemsProcessed(walked);
    b.finish();
}
BENCHMARK(BM_SearchWalkNoMatch)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
