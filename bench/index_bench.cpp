// Index work on a weighing table of 1,000,000 records: the bulk build of the chronological
// index "DTOS(DAYIN)+TMIN+TICKET" against the sqlite3 command-line tool building an index
// on the same three columns of the same rows, the build's peak memory, random exact seeks
// and a full skip through the built index.
//
// Targets: a build no slower than sqlite3's CREATE INDEX, a seek within 3 us, a skip of at
// least 2 M records/s, a build within 200 MB of memory.
//
// The table (about 600 MB) and the sqlite database are generated once into
// $WB_BENCH_DATA (default /tmp/wb_index_bench) and reused by later runs. Without the
// sqlite3 program the comparison reports 0.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "base/date.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/dbf_field.h"
#include "storage/maintenance.h"
#include "storage/ntx.h"

namespace {

using wb::dbf::DbfTable;
using Clock = std::chrono::steady_clock;

// One million rows; the skip benchmark also requires exactly this many keys, and the keys/s
// counter divides by it.
constexpr uint32_t kRecords = 1000000;
// Key expression for the bulk build; the sqlite3 index is made on the same three columns in the
// same order, so both sides order the same values.
constexpr const char* kKey = "DTOS(DAYIN)+TMIN+TICKET";

std::string dataDir() {
    const char* d = std::getenv("WB_BENCH_DATA");
    return d ? d : "/tmp/wb_index_bench";
}
std::string tablePath() {
    return dataDir() + "/WDATA1.DBF";
}
std::string indexPath() {
    return dataDir() + "/WDATA12.NTX";
}
std::string sqlitePath() {
    return dataDir() + "/rows.db";
}

double seconds(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

bool haveSqlite() {
    return std::system("command -v sqlite3 >/dev/null 2>&1") == 0;
}

// Strips only leading and trailing spaces; an empty or all-space view gives an empty string, and "
// S12 " gives "S12".
std::string trimmed(std::string_view s) {
    size_t b = s.find_first_not_of(' '), e = s.find_last_not_of(' ');
    return b == std::string_view::npos ? std::string() : std::string(s.substr(b, e - b + 1));
}

// Writes the table (and the same rows into sqlite) unless a run before us did.
void ensureData() {
    // Set before any work is done, so each later call in the process returns at once, whether or
    // not generation succeeded.
    static bool done = false;
    if (done) return;
    done = true;
    ::mkdir(dataDir().c_str(), 0777);
    {
        // Existing data is reused only if the table opens, holds exactly kRecords rows, and
        // rows.db exists whenever sqlite3 is installed; otherwise everything is regenerated.
        // Generator changes therefore take effect only once the data folder is removed.
        DbfTable t;
        if (t.open(tablePath(), wb::dbf::OpenMode::Shared) == wb::dbf::OpenStatus::Ok &&
            t.recordCount() == kRecords &&
            (!haveSqlite() || ::access(sqlitePath().c_str(), 0) == 0))
            return;
    }
    std::fprintf(stderr, "generating %u records in %s ...\n", kRecords, dataDir().c_str());
    // The empty table is created from the catalogue's fields and opened only to learn its layout;
    // the rows themselves are written as raw bytes.
    const auto* def = wb::catalogue::findTable("WDATA1");
    DbfTable::create(tablePath(), wb::catalogue::dbfFields(*def));
    DbfTable t;
    t.open(tablePath(), wb::dbf::OpenMode::Exclusive);
    const std::vector<wb::dbf::Field> fields = t.fields();
    auto at = [&](const char* name) { return fields[static_cast<size_t>(t.fieldIndex(name))]; };
    const auto stat = at("STAT"), ticket = at("TICKET"), truck = at("TRUCK"),
               company = at("COMPANY"), product = at("PRODUCT"), dayin = at("DAYIN"),
               tmin = at("TMIN"), win = at("WIN"), wout = at("WOUT"), price = at("PRICE");
    // Record and header lengths are captured before closing, because the file is rewritten through
    // plain streams rather than through DbfTable.
    const size_t recLen = t.recordLength();
    const uint64_t headerLen = t.headerLength();
    t.close();

    // A fixed seed, together with the fixed order of rng() calls in each record, makes every
    // generation yield the same rows.
    std::mt19937 rng(12345);
    const int32_t first = wb::date::fromYmd(2023, 1, 1);
    std::string header;
    {
        // The header that create wrote is copied and its record count patched to kRecords, so that
        // the header agrees with the rows appended after it.
        std::ifstream in(tablePath(), std::ios::binary);
        header.resize(headerLen);
        in.read(header.data(), static_cast<std::streamsize>(headerLen));
    }
    wb::dbf::putU32(header.data() + wb::dbf::kOffCount, kRecords);
    std::ofstream out(tablePath(), std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::ofstream csv(dataDir() + "/rows.csv", std::ios::binary | std::ios::trunc);
    std::string rec(recLen, ' ');
    // Cuts the value to the field width, pads it with spaces and writes it at the field's offset;
    // for example, "TR-4999" in a width of 6 becomes "TR-499".
    auto put = [&](const wb::dbf::Field& f, const std::string& v) {
        std::string s = v.substr(0, static_cast<size_t>(f.width));
        s.resize(static_cast<size_t>(f.width), ' ');
        rec.replace(static_cast<size_t>(f.offset), s.size(), s);
    };
    auto num = [&](const wb::dbf::Field& f, double v) {
        bool fits;
        // The overflow flag is filled in but not checked.
        put(f, wb::dbf::formatNumber(v, f.width, f.decimals, &fits));
    };
    char buf[64];
    for (uint32_t r = 1; r <= kRecords; ++r) {
        // Every byte, the leading flag byte included, starts each record as a space.
        std::fill(rec.begin(), rec.end(), ' ');
        // The ticket is r modulo 1,000,000 in six digits, so r=1 gives "000001" and r=1,000,000
        // gives "000000". No two rows share a ticket, so every full key is distinct.
        std::snprintf(buf, sizeof buf, "%06u", r % 1000000);
        // Every tenth record gets STAT "1"; all the others get "2".
        put(stat, r % 10 ? "2" : "1");
        put(ticket, buf);
        put(truck, "TR-" + std::to_string(rng() % 5000));
        put(company, "S" + std::to_string(rng() % 800));
        put(product, "P0" + std::to_string(rng() % 9));
        // DAYIN falls on one of 730 days starting 2023-01-01.
        put(dayin, wb::date::dtos(first + static_cast<int32_t>(rng() % 730)));
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", static_cast<unsigned>(rng() % 24),
                      static_cast<unsigned>(rng() % 60), static_cast<unsigned>(rng() % 60));
        put(tmin, buf);
        // WIN is 10000–39999, WOUT is 5000–14999, and PRICE is 0 to 19.999 in steps of 0.001.
        num(win, 10000 + rng() % 30000);
        num(wout, 5000 + rng() % 10000);
        num(price, (rng() % 20000) / 1000.0);
        out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
        // The CSV values are read back from the finished record, so sqlite gets exactly what the
        // table holds after cutting and formatting. The first four columns use fixed lengths of 8,
        // 8, 6 and 1; the rest use their field widths.
        std::string_view v(rec);
        csv << trimmed(v.substr(dayin.offset, 8)) << ',' << trimmed(v.substr(tmin.offset, 8)) << ','
            << trimmed(v.substr(ticket.offset, 6)) << ',' << trimmed(v.substr(stat.offset, 1))
            << ',' << trimmed(v.substr(truck.offset, truck.width)) << ','
            << trimmed(v.substr(company.offset, company.width)) << ','
            << trimmed(v.substr(product.offset, product.width)) << ','
            << trimmed(v.substr(win.offset, win.width)) << ','
            << trimmed(v.substr(wout.offset, wout.width)) << ','
            << trimmed(v.substr(price.offset, price.width)) << '\n';
    }
    // The end-of-file mark follows the last record.
    out.put(wb::dbf::kEofMark);
    out.close();
    csv.close();
    // The database is recreated from scratch: create table t, switch to CSV mode, and import
    // rows.csv. A failure is only reported on stderr.
    if (haveSqlite()) {
        ::unlink(sqlitePath().c_str());
        std::string cmd = "sqlite3 '" + sqlitePath() +
                          "' 'CREATE TABLE t(dayin TEXT, tmin TEXT, ticket TEXT, stat TEXT, "
                          "truck TEXT, company TEXT, product TEXT, win INTEGER, wout INTEGER, "
                          "price REAL);' '.mode csv' '.import " +
                          dataDir() + "/rows.csv t'";
        if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "sqlite3 import failed\n");
    }
}

double buildOnce() {
    DbfTable t;
    t.open(tablePath(), wb::dbf::OpenMode::Exclusive);
    auto a = Clock::now();
    // Only the build is timed; opening the table is not.
    wb::maint::buildIndex(t, indexPath(), kKey);
    return seconds(a, Clock::now());
}

double sqliteOnce() {
    if (!haveSqlite()) return 0;
    // Dropping the previous index happens untimed, so the timed CREATE INDEX always builds from
    // nothing. Its time includes starting the sqlite3 process, and a nonzero exit gives 0.
    std::string drop = "sqlite3 '" + sqlitePath() + "' 'DROP INDEX IF EXISTS i;'";
    std::system(drop.c_str());
    std::string create =
        "sqlite3 '" + sqlitePath() + "' 'CREATE INDEX i ON t(dayin, tmin, ticket);'";
    auto a = Clock::now();
    int rc = std::system(create.c_str());
    double s = seconds(a, Clock::now());
    return rc == 0 ? s : 0;
}

// Peak memory of one build, measured first, in a child process: the rise of its peak resident
// set while it builds (the peak is reset first, so what the parent held does not count).
void BM_BuildPeakMemory(benchmark::State& state) {
    ensureData();
    long risePeak = 0, absPeak = 0;
    for (auto _ : state) {
        int fd[2];
        // If the pipe fails, the loop ends and both counters stay 0.
        if (::pipe(fd) != 0) break;
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(fd[0]);
            // Returns the number after the given /proc/self/status label (a kB value), or 0 if the
            // label is absent.
            auto field = [](const char* name) {
                std::ifstream in("/proc/self/status");
                std::string line;
                while (std::getline(in, line))
                    if (line.rfind(name, 0) == 0)
                        return std::atol(line.c_str() + std::strlen(name));
                return 0L;
            };
            { std::ofstream("/proc/self/clear_refs") << "5"; }
            long before = field("VmRSS:");
            buildOnce();
            long peak = field("VmHWM:");
            // Sends the rise and the absolute peak in kB. _exit ends the child without running the
            // copied parent's exit handlers.
            long out[2] = {peak - before, peak};
            (void)!::write(fd[1], out, sizeof out);
            ::_exit(0);
        }
        ::close(fd[1]);
        // If the child writes nothing, the zeros remain and are reported.
        long in[2] = {0, 0};
        (void)!::read(fd[0], in, sizeof in);
        ::close(fd[0]);
        ::waitpid(pid, nullptr, 0);
        risePeak = in[0];
        absPeak = in[1];
    }
    // kB divided by 1024 gives MB.
    state.counters["build_peak_rise_MB"] = risePeak / 1024.0;
    state.counters["process_peak_MB"] = absPeak / 1024.0;
}
BENCHMARK(BM_BuildPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Our build against sqlite3's CREATE INDEX on the same rows, timed in the same run.
void BM_BuildIndexVsSqlite(benchmark::State& state) {
    ensureData();
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        double s = buildOnce();
        // The reported time is our build alone; sqlite3's time is kept only in counters.
        state.SetIterationTime(s);
        ours += s;
        theirs += sqliteOnce();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_s"] = ours / n;
    state.counters["sqlite3_s"] = theirs / n;
    // A value below 1 means we are faster; it is 0 when sqlite3 is missing or every attempt
    // failed.
    state.counters["ours/sqlite3"] = theirs > 0 ? ours / theirs : 0;
    // For example, three builds totalling 6 s give 3,000,000 / 6 = 500,000 keys/s.
    state.counters["keys/s"] = benchmark::Counter(kRecords * n / ours);
}
BENCHMARK(BM_BuildIndexVsSqlite)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

std::vector<std::string> sampleKeys(size_t n) {
    wb::NtxIndex ix;
    ix.open(indexPath(), wb::NtxIndex::Share::Shared, true);
    std::vector<std::string> all;
    {
        wb::NtxIndex::Lock hold(ix, wb::NtxIndex::Lock::Read);
        // Takes every 97th key under one read lock, about 10,310 keys from 1,000,000.
        for (ix.top(); !ix.eof(); ix.skip(97)) all.push_back(ix.key());
    }
    std::mt19937 rng(7);
    std::vector<std::string> out;
    // Picks n keys at random with a fixed seed; repeats are possible.
    for (size_t i = 0; i < n; ++i) out.push_back(all[rng() % all.size()]);
    return out;
}

void ensureIndex() {
    ensureData();
    static bool built = false;
    // Builds only if no index file exists; an index left by an earlier run, or by the build
    // benchmark, is reused.
    if (!built && ::access(indexPath().c_str(), 0) != 0) buildOnce();
    built = true;
}

// A station's seek in a shared index: each seek takes and drops the reading lock itself.
void BM_SeekExact(benchmark::State& state) {
    ensureIndex();
    std::vector<std::string> keys = sampleKeys(8192);
    wb::NtxIndex ix;
    ix.open(indexPath(), wb::NtxIndex::Share::Shared, true);
    size_t i = 0, found = 0;
    for (auto _ : state) {
        // The mask cycles through the 8192 sampled keys, which works because 8192 is a power of
        // two. found counts seek's successes, and each one must succeed.
        found += ix.seek(keys[i++ & 8191]);
    }
    if (found != static_cast<size_t>(state.iterations()))
        state.SkipWithError("a key was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SeekExact);

// Every key from the first to the last, under one reading lock.
void BM_SkipAll(benchmark::State& state) {
    ensureIndex();
    wb::NtxIndex ix;
    ix.open(indexPath(), wb::NtxIndex::Share::Shared, true);
    long total = 0;
    for (auto _ : state) {
        wb::NtxIndex::Lock hold(ix, wb::NtxIndex::Lock::Read);
        long n = 0;
        // Counts keys from top to eof one step at a time; the count must equal kRecords.
        for (ix.top(); !ix.eof(); ix.skip(1)) ++n;
        total += n;
        if (n != kRecords) state.SkipWithError("the walk missed keys");
    }
    state.SetItemsProcessed(total);
}
BENCHMARK(BM_SkipAll)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
