// The same storage work on local disk and on a simulated network share (tools/sharefs: a
// pass-through FUSE mount of the same folder that waits WB_SHARE_DELAY_US, default 300, per
// call): the search walk of the supplier browser over 100,000 records, a browse page (a seek
// and the 30 rows after it, each read, under one batch as the browse screens read them), and a seek
// and read of one record by key. Beside each time: the file calls per operation, from the storage
// layer's counters.
//
// Each benchmark takes the argument 0 (local) or 1 (share). The share needs /dev/fuse and the
// right to mount; without them the share runs are skipped. The data is the code benchmarks'
// folder (WB_BENCH_DATA, default /tmp/wb_codes_bench), made on first use. The share walk
// makes about half a million calls: at 0.3 ms each it runs for minutes.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "codes_bench_data.h"
#include "storage/file_calls.h"
#include "storage/walk_batch.h"

namespace {

using namespace wb;
using namespace wb::codes;
using namespace wb::codes::bench;

// The mount of the data folder, made once and undone at exit.
struct Share {
    std::string local, mount;
    pid_t pid = -1;
    bool ok = false;

    Share() {
        local = dataDir();
        ensureData();
#ifdef WB_SHAREFS
        mount = local + "_share";
        ::mkdir(mount.c_str(), 0777);
        const char* d = std::getenv("WB_SHARE_DELAY_US");
        const std::string delay = std::string("--delay-us=") + (d && *d ? d : "300");
        struct stat before;
        if (::stat(mount.c_str(), &before) != 0) return;
        pid = ::fork();
        if (pid == 0) {
            ::execl(WB_SHAREFS, "sharefs", local.c_str(), mount.c_str(), delay.c_str(), "-f",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        for (int i = 0; i < 100 && pid > 0; ++i) {
            struct stat now;
            if (::stat(mount.c_str(), &now) == 0 && now.st_dev != before.st_dev) {
                ok = true;
                break;
            }
            if (::waitpid(pid, nullptr, WNOHANG) == pid) {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
#endif
    }
    ~Share() {
        if (ok) ::umount2(mount.c_str(), MNT_DETACH);
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, nullptr, 0);
        }
    }
    // Points the station's folder at the local disk or at the share; false when the share is
    // not there.
    bool use(bool share) {
        if (share && !ok) return false;
        ::setenv("WB_BENCH_DATA", (share ? mount : local).c_str(), 1);
        return true;
    }
};

Share& share() {
    static Share s;
    return s;
}

// Adds the file calls `d`, per iteration and per `per` items, to the counters.
void reportCalls(benchmark::State& state, const files::Calls& d, double per = 1) {
    const double n = static_cast<double>(state.iterations()) * per;
    state.counters["calls"] = static_cast<double>(d.total()) / n;
    state.counters["reads"] = static_cast<double>(d.reads) / n;
    state.counters["writes"] = static_cast<double>(d.writes) / n;
    state.counters["locks"] = static_cast<double>(d.locks) / n;
    state.counters["syncs"] = static_cast<double>(d.syncs) / n;
    state.counters["stats"] = static_cast<double>(d.stats) / n;
}

bool start(benchmark::State& state) {
    if (!share().use(state.range(0) == 1)) {
        state.SkipWithError("no simulated share (needs /dev/fuse and sharefs)");
        return false;
    }
    return true;
}

void BM_SearchWalk(benchmark::State& state) {
    if (!start(state)) return;
    Station s;
    CodeBrowser b(*s.access, s.prompt, s.view, Mode::Maintain, kFarmer);
    if (!b.open()) {
        state.SkipWithError("cannot open the table");
        return;
    }
    b.start("");
    b.setCodeText("");
    b.setSearchText("NO SUCH TEXT");
    files::Calls spent;
    for (auto _ : state) {
        state.PauseTiming();
        b.cgotop(0);
        const long said = s.prompt.messages;
        const files::Calls from = files::calls();
        state.ResumeTiming();
        b.csearch();
        state.PauseTiming();
        const files::Calls d = files::calls() - from;
        spent = spent + d;
        state.ResumeTiming();
        if (s.prompt.messages != said + 1) {
            state.SkipWithError("the search did not end on its not-found message");
            break;
        }
    }
    reportCalls(state, spent, kRecords - 1);
    state.counters["ms_at_0.3ms_per_call"] = state.counters["calls"] * (kRecords - 1) * 0.3;
    b.finish();
}
BENCHMARK(BM_SearchWalk)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A browse page: find the first row, then read it and the 29 after it.
void BM_BrowsePage30(benchmark::State& state) {
    if (!start(state)) return;
    Station s;
    if (!s.openFarmer()) {
        state.SkipWithError("cannot open the table");
        return;
    }
    WorkArea& w = *s.ws->current();
    const auto codes = pickedCodes();
    size_t i = 0;
    const files::Calls from = files::calls();
    std::string row;
    for (auto _ : state) {
        w.seek(Value::text(codes[i++ % codes.size()]), true);
        WalkBatch batch(w);  // as the browse screens read a page
        for (int r = 0; r < 30 && !w.eof(); ++r) {
            row = w.get("NAME").str();
            benchmark::DoNotOptimize(row);
            w.skip(1);
            batch.moved();
        }
    }
    reportCalls(state, files::calls() - from);
    s.access->close_all();
}
BENCHMARK(BM_BrowsePage30)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SeekAndRead(benchmark::State& state) {
    if (!start(state)) return;
    Station s;
    if (!s.openFarmer()) {
        state.SkipWithError("cannot open the table");
        return;
    }
    WorkArea& w = *s.ws->current();
    const auto codes = pickedCodes();
    size_t i = 0;
    const files::Calls from = files::calls();
    for (auto _ : state) {
        if (!w.seek(Value::text(codes[i++ % codes.size()]))) {
            state.SkipWithError("a code was not found");
            break;
        }
        std::string name = w.get("NAME").str();
        benchmark::DoNotOptimize(name);
    }
    reportCalls(state, files::calls() - from);
    s.access->close_all();
}
BENCHMARK(BM_SeekAndRead)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
