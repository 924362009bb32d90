// NTX index speed on a million keys shaped like DTOS(DAYIN)+TMIN+TICKET (8 + 8 + 6 bytes):
// bulk build (time, and peak memory of a process that gathers the keys and builds), random
// exact seeks and a full skip through the index, with the file in the page cache.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "storage/ntx.h"

namespace {

constexpr int kKeys = 1000000;
constexpr int kKeyLen = 22;

struct ScratchDir {
    std::string path;
    ScratchDir() {
        path = (std::filesystem::temp_directory_path() / "ntxbench.XXXXXX").string();
        if (!::mkdtemp(path.data())) std::abort();
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

const std::string& dir() {
    static ScratchDir d;
    return d.path;
}

// Tickets in time order over about three years, a few hundred a day.
std::vector<std::string> makeKeys() {
    std::vector<std::string> keys;
    keys.reserve(kKeys);
    std::mt19937 rng(42);
    int y = 2023, m = 1, d = 1, perDay = 0;
    char buf[64];
    for (int t = 1; t <= kKeys; ++t) {
        if (++perDay > 900) {
            perDay = 0;
            if (++d > 28) {
                d = 1;
                if (++m > 12) m = 1, ++y;
            }
        }
        int sec = std::uniform_int_distribution<int>(0, 86399)(rng);
        std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d:%02d:%02d%06d", y, m, d, sec / 3600,
                      sec / 60 % 60, sec % 60, t % 1000000);
        keys.emplace_back(buf, kKeyLen);
    }
    return keys;
}

const std::vector<std::string>& keys() {
    static std::vector<std::string> k = makeKeys();
    return k;
}

void buildFile(const std::string& path) {
    wb::NtxKeys nk(kKeyLen);
    nk.reserve(kKeys);
    const auto& k = keys();
    for (int i = 0; i < kKeys; ++i) nk.add(k[static_cast<size_t>(i)], static_cast<uint32_t>(i + 1));
    wb::NtxIndex::build(path, "DTOS(DAYIN)+TMIN+TICKET", kKeyLen, 0, false, nk);
}

const std::string& builtFile() {
    static std::string path = [] {
        std::string p = dir() + "/BENCH.NTX";
        buildFile(p);
        return p;
    }();
    return path;
}

void BM_Build(benchmark::State& state) {
    keys();
    std::string path = dir() + "/BUILD.NTX";
    for (auto _ : state) buildFile(path);
    state.counters["keys"] = kKeys;
    state.counters["MB_file"] = static_cast<double>(std::filesystem::file_size(path)) / 1e6;
}
BENCHMARK(BM_Build)->Unit(benchmark::kMillisecond)->Iterations(3);

// A fresh process (this program started again) gathers the keys, as a rebuild reads them
// from the table, and builds; its peak resident size is what a rebuild costs.
void peakChildBuild() {
    wb::NtxKeys nk(kKeyLen);
    nk.reserve(kKeys);
    std::mt19937 rng(7);
    char buf[64];
    for (int i = 0; i < kKeys; ++i) {
        std::snprintf(buf, sizeof buf, "2024%04d%08u%06d", i % 1200,
                      static_cast<unsigned>(rng() % 100000000), i % 1000000);
        nk.add(std::string_view(buf, kKeyLen), static_cast<uint32_t>(i + 1));
    }
    std::string target = std::getenv("NTX_BENCH_PEAK_CHILD");
    wb::NtxIndex::build(target, "DTOS(DAYIN)+TMIN+TICKET", kKeyLen, 0, false, nk);
    // VmHWM belongs to this program image alone (the rusage figure would include the
    // parent's size at the fork).
    std::ifstream status("/proc/self/status");
    std::ofstream out(target + ".peak");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0) out << std::stol(line.substr(6)) << "\n";
}

const bool kIsPeakChild = [] {
    if (!std::getenv("NTX_BENCH_PEAK_CHILD")) return false;
    peakChildBuild();
    std::_Exit(0);
}();

void BM_BuildPeakMemory(benchmark::State& state) {
    long peakKb = 0;
    std::string target = dir() + "/PEAK.NTX";
    for (auto _ : state) {
        pid_t pid = ::fork();
        if (pid == 0) {
            ::setenv("NTX_BENCH_PEAK_CHILD", target.c_str(), 1);
            char name[] = "ntx_bench";
            char* argv[] = {name, nullptr};
            ::execv("/proc/self/exe", argv);
            ::_exit(127);
        }
        int st = 0;
        ::waitpid(pid, &st, 0);
        if (!WIFEXITED(st) || WEXITSTATUS(st) != 0) state.SkipWithError("build failed");
        std::ifstream in(target + ".peak");
        in >> peakKb;
    }
    state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
    state.counters["MB_file"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
}
BENCHMARK(BM_BuildPeakMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

// range(0): 0 = shared open (lock byte, header re-read per seek), 1 = exclusive open.
void BM_SeekExact(benchmark::State& state) {
    wb::NtxIndex ix;
    ix.open(builtFile(),
            state.range(0) ? wb::NtxIndex::Share::Exclusive : wb::NtxIndex::Share::Shared);
    const auto& k = keys();
    std::mt19937 rng(1);
    std::uniform_int_distribution<size_t> pick(0, k.size() - 1);
    for (size_t i = 0; i < 200000; ++i) ix.seek(k[pick(rng)]);  // warm the page cache
    size_t misses = 0;
    for (auto _ : state) {
        if (!ix.seek(k[pick(rng)])) ++misses;
    }
    if (misses) state.SkipWithError("a key was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekExact)->Arg(0)->Arg(1)->ArgName("exclusive");

// range(0): 0 = one reading lock around the whole walk, 1 = a lock per skip (as a browse
// that lets go between rows does).
void BM_SkipAll(benchmark::State& state) {
    wb::NtxIndex ix;
    ix.open(builtFile());
    long n = 0;
    for (auto _ : state) {
        n = 0;
        if (state.range(0) == 0) {
            wb::NtxIndex::Lock g(ix, wb::NtxIndex::Lock::Read);
            for (ix.top(); !ix.eof(); ix.skip(1)) ++n;
        } else {
            for (ix.top(); !ix.eof(); ix.skip(1)) ++n;
        }
        benchmark::DoNotOptimize(n);
    }
    if (n != kKeys) state.SkipWithError("walk did not see every key");
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_SkipAll)->Arg(0)->Arg(1)->ArgName("lock_per_skip")->Unit(benchmark::kMillisecond);

}  // namespace
