// File maintenance at a site's sizes:
//   - the index rebuild of a whole installation whose two busiest weighing tables hold
//     1,000,000 tickets each (every group, every index file; target 10 s);
//   - the backup of a year: 100,000 tickets and 20,000 money documents (target 5 s);
//   - the audit list opening on 1,000,000 audit records and showing its first screen of
//     rows (target 100 ms);
//   - an audit search walking 100,000 records without a match (target 1 s).
// The folder is TMPDIR (or /tmp); tables are written directly as files for the set-up.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "maint/audit_list.h"
#include "maint/file_maint.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/maintenance.h"
#include "storage/table_access.h"
#include "storage/workspace.h"

namespace {

using namespace wb;
namespace fs = std::filesystem;
namespace cat = wb::catalogue;

// Info messages are dropped, and alerts and stops go to stderr; both yes/no questions always
// answer true, so every confirmation goes ahead unattended.
class SilentPrompt : public Prompt {
  public:
    void info(const std::string&, const std::string&) override {}
    void alert(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void stop(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return true; }
};

// mkdtemp creates a unique folder; an unset or empty TMPDIR falls back to /tmp. Failure returns an
// empty string. The result ends in '/'.
std::string tempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wb_mbench_XXXXXX";
    if (!::mkdtemp(tmpl.data())) return {};
    return tmpl + "/";
}

// Writes `count` records into the empty table at `path`; fill(record, i) sets the fields.
template <class Fill>
void fillTable(const std::string& path, uint32_t count, Fill fill) {
    // The table must already exist and be empty. It is opened only to read its layout and then
    // closed, and the records are written raw just past the header.
    dbf::DbfTable t;
    t.open(path, dbf::OpenMode::Exclusive);
    const size_t headerLen = t.headerLength(), recLen = t.recordLength();
    std::vector<dbf::Field> fields = t.fields();
    t.close();
    // An unknown field name aborts the process, so a misspelled name stops the benchmark.
    auto at = [&fields](std::string_view name) -> const dbf::Field& {
        for (const dbf::Field& f : fields)
            if (f.name == name) return f;
        std::abort();
    };
    // Opening for both input and output does not truncate, so the header that create wrote stays
    // in place.
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(headerLen));
    std::string rec(recLen, ' ');
    std::string block;
    for (uint32_t i = 0; i < count; ++i) {
        std::fill(rec.begin(), rec.end(), ' ');
        fill(
            [&](std::string_view name, std::string_view value) {
                const dbf::Field& fd = at(name);
                std::memcpy(&rec[static_cast<size_t>(fd.offset)], value.data(),
                            std::min<size_t>(value.size(), static_cast<size_t>(fd.width)));
            },
            i);
        block += rec;
        // Records collect in a buffer that is written once it passes 1 MiB, instead of one write
        // per record.
        if (block.size() > (1u << 20)) {
            f.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
    // The 0x1A end mark goes after the last record.
    block += '\x1A';
    f.write(block.data(), static_cast<std::streamsize>(block.size()));
    // The record count is stored little-endian at header offset 4; for example, 20,000 (0x4E20) is
    // written as 20 4E 00 00.
    f.seekp(4);
    const unsigned char n[4] = {
        static_cast<unsigned char>(count), static_cast<unsigned char>(count >> 8),
        static_cast<unsigned char>(count >> 16), static_cast<unsigned char>(count >> 24)};
    f.write(reinterpret_cast<const char*>(n), 4);
}

// Zero-pads to the width but never cuts: num(7, 4) gives "0007", while num(12345, 4) gives
// "12345".
std::string num(uint32_t v, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*u", width, v);
    return buf;
}

void ticket(const std::function<void(std::string_view, std::string_view)>& put, uint32_t i,
            int32_t firstDay, int days) {
    put("STAT", "2");
    put("TICKET", num(i % 1000000, 6));
    put("TRUCK", "80-" + num(i % 9000, 4));
    put("COMPANY", "F" + num(i % 500, 4));
    put("DAYIN", date::dtos(firstDay + static_cast<int32_t>(i) % days));
    // TMIN treats i as seconds of the day; for example, i=3725 gives 01:02:05.
    put("TMIN", num(i / 3600 % 24, 2) + ":" + num(i / 60 % 60, 2) + ":" + num(i % 60, 2));
}

// An installation: every permanent table, empty, in code/ and data/ (and backup/).
maint::Folders installation() {
    const std::string root = tempFolder();
    maint::Folders f{root + "code/", root + "data/", root + "backup/"};
    fs::create_directories(f.codes);
    fs::create_directories(f.transactions);
    fs::create_directories(f.backup);
    for (const cat::TableDef& t : cat::tables()) {
        // Work tables and optional tables are not created; each other table goes into code/ or
        // data/ according to its catalogue folder.
        if (t.kind == cat::Kind::Work || t.optional) continue;
        const std::string& dir = t.dir == cat::Dir::Codes ? f.codes : f.transactions;
        dbf::DbfTable::create(dir + std::string(t.file) + ".DBF", cat::dbfFields(t));
    }
    return f;
}

void BM_RebuildInstallation(benchmark::State& state) {
    const uint32_t tickets = static_cast<uint32_t>(state.range(0));
    const maint::Folders f = installation();
    const int32_t first = date::fromYmd(2025, 1, 1);
    // Only WDATA1 and WDATA3 receive tickets, spread over 365 days; every other table is rebuilt
    // empty.
    for (const char* t : {"WDATA1.DBF", "WDATA3.DBF"})
        fillTable(f.transactions + t, tickets,
                  [&](auto put, uint32_t i) { ticket(put, i, first, 365); });
    SilentPrompt prompt;
    Registry reg;
    for (auto _ : state) {
        // The workspace, access and FileMaint are made afresh each iteration, so no open table
        // carries over between runs.
        Workspace ws(reg);
        TableAccess access(ws, prompt);
        maint::FileMaint m(access, prompt, f);
        maint::JobReport r = m.fgindex2({true, true, true, true});
        if (r.skipped != 0) state.SkipWithError("a table was skipped");
    }
    state.counters["tickets"] = 2.0 * tickets;
    // code/ has two parents above it, the installation root, so the whole installation is removed.
    fs::remove_all(fs::path(f.codes).parent_path().parent_path());
}
BENCHMARK(BM_RebuildInstallation)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_BackupAYear(benchmark::State& state) {
    const maint::Folders f = installation();
    const int32_t first = date::fromYmd(2025, 1, 1);
    const char* weighing[] = {"WDATA1.DBF", "WDATA2.DBF", "WDATA3.DBF", "WDATA4.DBF", "WDATA5.DBF"};
    // Five tables of 20,000 give the year's 100,000 tickets, and four money tables of 5,000 give
    // 20,000 documents. Dates cycle over 400 days, so days 365–399 fall in 2026, outside the
    // backed-up range.
    for (const char* t : weighing)
        fillTable(f.transactions + t, 20000,
                  [&](auto put, uint32_t i) { ticket(put, i, first, 400); });
    for (const char* t : {"MONEY1.DBF", "MONEY2.DBF", "MONEY3.DBF", "MONEY4.DBF"})
        fillTable(f.transactions + t, 5000, [&](auto put, uint32_t i) {
            put("TICKET", num(i, 6));
            put("DATE", date::dtos(first + static_cast<int32_t>(i) % 400));
        });
    SilentPrompt prompt;
    Registry reg;
    for (auto _ : state) {
        // Emptying the backup folder is left out of the timing, so every iteration writes into a
        // fresh folder.
        state.PauseTiming();
        fs::remove_all(f.backup);
        fs::create_directories(f.backup);
        state.ResumeTiming();
        Workspace ws(reg);
        TableAccess access(ws, prompt);
        maint::FileMaint m(access, prompt, f);
        maint::JobReport r = m.fgbackup(1, {first, date::fromYmd(2025, 12, 31)}, "Y2025");
        if (r.skipped != 0) state.SkipWithError("a table was skipped");
    }
    fs::remove_all(fs::path(f.codes).parent_path().parent_path());
}
BENCHMARK(BM_BackupAYear)->Unit(benchmark::kMillisecond);

// An audit table of `count` records with its index, in a folder of its own.
std::string auditTable(uint32_t count) {
    const std::string dir = tempFolder();
    dbf::DbfTable::create(dir + "AUDIT.DBF", cat::dbfFields(*cat::findTable("AUDIT")));
    const int32_t first = date::fromYmd(2020, 1, 1);
    fillTable(dir + "AUDIT.DBF", count, [&](auto put, uint32_t i) {
        // 500 records share each day, so 1,000,000 records span 2,000 days.
        put("DATE", date::dtos(first + static_cast<int32_t>(i / 500)));
        put("TIME", num(i / 3600 % 24, 2) + ":" + num(i / 60 % 60, 2) + ":" + num(i % 60, 2));
        put("TICKET", "TRK01-" + num(i % 1000000, 6));
        put("STAFF", "CLERK" + num(i % 9, 1));
        put("DESCRIP", "remark 1");
        put("OLDDATA", "old " + num(i, 7));
        put("NEWDATA", "new " + num(i, 7));
    });
    dbf::DbfTable t;
    t.open(dir + "AUDIT.DBF", dbf::OpenMode::Exclusive);
    // The index is built on the same folder's table; the list benchmarks find both through CDRV2.
    maint::buildIndex(t, dir + "AUDIT.NTX", "DTOS(DATE)+TIME");
    return dir;
}

void BM_AuditListOpen(benchmark::State& state) {
    const std::string dir = auditTable(static_cast<uint32_t>(state.range(0)));
    SilentPrompt prompt;
    NoView view;
    Registry reg;
    reg.declare("CDRV2", Value::text(dir));
    // Each iteration opens the form on a new workspace, reads the cells of up to 25 rows, and
    // finishes, so opening and closing are inside the timing.
    for (auto _ : state) {
        Workspace ws(reg);
        TableAccess access(ws, prompt);
        maint::AuditListForm form(access, prompt, view);
        if (!form.open(6)) state.SkipWithError("cannot open");
        WorkArea& a = *ws.area("AUDIT");
        for (int row = 0; row < 25 && !a.eof(); ++row, a.skip(1))
            benchmark::DoNotOptimize(form.cells());
        form.finish();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_AuditListOpen)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_AuditSearchNoMatch(benchmark::State& state) {
    const std::string dir = auditTable(static_cast<uint32_t>(state.range(0)));
    SilentPrompt prompt;
    NoView view;
    Registry reg;
    reg.declare("CDRV2", Value::text(dir));
    Workspace ws(reg);
    TableAccess access(ws, prompt);
    maint::AuditListForm form(access, prompt, view);
    // The form is opened once, outside the timing. Each iteration is a single search for a text
    // that no record holds, so it walks every record.
    form.open(6);
    for (auto _ : state) form.auditfind("nothing like this");
    state.counters["records"] = static_cast<double>(state.range(0));
    form.finish();
    fs::remove_all(dir);
}
BENCHMARK(BM_AuditSearchNoMatch)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
