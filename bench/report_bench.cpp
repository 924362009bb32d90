// Reports over a year of a busy site: 100,000 finished purchase tickets (200 suppliers,
// 10 products, 3 warehouses), 10,000 payments and 10,000 receipts, in a folder under TMPDIR
// (or /tmp) that is all four data folders. The definitions are those a new installation
// gets (install/reports). Figures:
//   - BM_WeighingReportToPdf: the purchase report by supplier over the year, to a PDF file;
//   - BM_MovementReportToPdf: the supplier movement report over the year (the movement table
//     and opening balances prepared, then laid out) to a PDF file;
//   - BM_FirstPage: from the report's start until its first page is complete on the canvas
//     (order built, first 60 lines laid out), what a preview that shows pages as they come
//     would wait before showing one.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "reports/report.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "ui/pdf_print.h"

namespace {

using namespace wb;

// Echoes info, alert and stop to stderr; yesNo always answers true and noYes always answers false.
class SilentPrompt : public Prompt {
  public:
    void info(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void alert(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    void stop(const std::string& text, const std::string&) override {
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
};

// 100,000 tickets, and 10,000 records in each of MONEY1 and MONEY2.
constexpr int kTickets = 100000;
constexpr int kMoney = 10000;

// Creates an empty DBF for each catalogue table that is neither Kind::Work nor optional. It copies
// the .txt report definitions and then fills the code tables and the transactions. If mkdtemp
// fails, dir stays empty and the constructor returns early; every benchmark checks for this and
// skips.
struct Site {
    std::string dir;
    Site() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wb_repbench_XXXXXX";
        if (!::mkdtemp(tmpl.data())) return;
        dir = tmpl;
        for (const catalogue::TableDef& t : catalogue::tables())
            if (t.kind != catalogue::Kind::Work && !t.optional)
                dbf::DbfTable::create(dir + "/" + std::string(t.file) + ".DBF",
                                      catalogue::dbfFields(t));
        const std::string src = WB_REPORTS_DIR;
        for (const auto& e : std::filesystem::directory_iterator(src))
            if (e.path().extension() == ".txt")
                std::filesystem::copy_file(e.path(), dir + "/" + e.path().filename().string());
        // Joins a prefix to a three-digit zero-padded number: "S" and 7 give "S007".
        auto code = [](const char* p, int i) {
            char b[16];
            std::snprintf(b, sizeof b, "%s%03d", p, i);
            return std::string(b);
        };
        // Suppliers S000 to S199. APACC below gets the same 200 codes, each with a balance of
        // 100000.
        fill("FARMER", 200, [&](dbf::DbfTable& t, int i) {
            put(t, "CODE", Value::text(code("S", i)));
            put(t, "NAME", Value::text("SUPPLIER " + std::to_string(i)));
        });
        fill("PRODUCT", 10, [&](dbf::DbfTable& t, int i) {
            put(t, "CODE", Value::text(code("P", i)));
            put(t, "NAME", Value::text("PRODUCT " + std::to_string(i)));
        });
        fill("APACC", 200, [&](dbf::DbfTable& t, int i) {
            put(t, "CODE", Value::text(code("S", i)));
            put(t, "BALANCE", Value::number(100000, 2));
        });
        const int32_t jan1 = date::fromYmd(2026, 1, 1);
        // DAYIN is jan1 + i×365/100000 in integer arithmetic. i = 0 falls on jan1, i = 99999 falls
        // 364 days later, and each day gets about 274 tickets. COMPANY, PRODUCT and WHOUSE cycle
        // through 200, 10 and 3 codes. AMOUNT and DRCR are both QTY×8.5, so i = 0 gives 10000×8.5
        // = 85000.
        fill("WDATA1", kTickets, [&](dbf::DbfTable& t, int i) {
            char no[16];
            std::snprintf(no, sizeof no, "%06d", i + 1);
            put(t, "STAT", Value::text("2"));
            put(t, "TICKET", Value::text(no));
            put(t, "TRUCK", Value::text("80-" + std::to_string(i % 9000)));
            put(t, "COMPANY", Value::text(code("S", i % 200)));
            put(t, "PRODUCT", Value::text(code("P", i % 10)));
            put(t, "WHOUSE", Value::text(code("W", i % 3)));
            put(t, "DAYIN", Value::date(jan1 + i * 365 / kTickets));
            put(t, "TMIN", Value::text("08:00:00"));
            put(t, "WIN", Value::number(15000 + i % 5000));
            put(t, "WOUT", Value::number(5000));
            put(t, "QTY", Value::number(10000 + i % 5000, 2));
            put(t, "PRICE", Value::number(8.5, 3));
            put(t, "AMOUNT", Value::number((10000 + i % 5000) * 8.5, 2));
            put(t, "DRCR", Value::number((10000 + i % 5000) * 8.5, 2));
        });
        // MONEY1 and MONEY2 get identical rows: 10,000 each, about 27 a day across the year, each
        // with 5000 in CASH and AMOUNT.
        for (const char* m : {"MONEY1", "MONEY2"})
            fill(m, kMoney, [&](dbf::DbfTable& t, int i) {
                char no[16];
                std::snprintf(no, sizeof no, "%06d", i + 1);
                put(t, "TICKET", Value::text(no));
                put(t, "DATE", Value::date(jan1 + i * 365 / kMoney));
                put(t, "COMPANY", Value::text(code("S", i % 200)));
                put(t, "CASH", Value::number(5000, 2));
                put(t, "AMOUNT", Value::number(5000, 2));
            });
    }
    ~Site() {
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    // Looks up the field index by name on every call.
    static void put(dbf::DbfTable& t, const char* f, Value v) { t.put(t.fieldIndex(f), v); }
    template <class F>
    void fill(const char* table, int n, F row) {
        dbf::DbfTable t;
        t.open(dir + "/" + table + ".DBF", dbf::OpenMode::Exclusive);
        for (int i = 0; i < n; ++i) {
            t.append();
            row(t, i);
            t.write();
        }
        t.commit();
    }
};

// Built on the first call. Each benchmark calls site() before its timed loop, so filling the
// tables is never timed. The folder is removed at program exit.
Site& site() {
    static Site s;
    return s;
}

// A device whose job stops the report once its first page is done.
class FirstPageDevice : public documents::PrintDevice {
  public:
    // Thrown from endPage to unwind out of runReport as soon as the first page is complete.
    struct Done {};
    // With stop false the canvas never throws, so a whole report is laid out without drawing
    // anything.
    explicit FirstPageDevice(bool stop = true) : stop_(stop) {}
    // Each open returns a new canvas carrying the device's stop setting, so a device can be reused
    // across runs.
    std::unique_ptr<documents::Canvas> open(const std::string&, bool, const std::string&) override {
        return std::make_unique<Canvas>(stop_);
    }

  private:
    bool stop_;
    class Canvas : public documents::Canvas {
      public:
        explicit Canvas(bool stop) : stop_(stop) {}
        bool stop_;
        // 180 dpi on both axes, the same resolution toPdf passes to the PDF device.
        int dpiX() const override { return 180; }
        int dpiY() const override { return 180; }
        void beginPage() override {}
        void endPage() override {
            if (stop_) throw Done{};
        }
        void paperSize(int, int) override {}
        void text(int, int, std::string_view, const documents::Font&) override {}
        // A fixed 12 units per byte, so "S001" measures 48.
        int textWidth(std::string_view t, const documents::Font&) override {
            return static_cast<int>(t.size()) * 12;
        }
        void line(int, int, int, int, const documents::Pen&) override {}
        bool image(int, int, int, int, const std::string&) override { return true; }
        bool finish() override { return true; }
        void abort() override {}
    };
};

// Builds a new registry, workspace, prompt and table access for every run, so no open table or
// setting carries over between iterations. CDRV1, CDRV2 and CDRV4 all point at the one site
// folder.
bool runOne(const std::string& code, documents::PrintDevice& device) {
    Registry reg;
    reg.declare("CUSER", Value::text("BENCH"));
    for (const char* d : {"CDRV1", "CDRV2", "CDRV4"}) reg.declare(d, Value::text(site().dir + "/"));
    reg.declare("CHLINE", Value::text("BENCH"));
    Workspace ws(reg);
    SilentPrompt prompt;
    TableAccess access(ws, prompt);
    reports::ReportEnv env{access, prompt, device};
    // The callback sets CDAYBEG and CDAYEND to the first and last day of the year the data covers,
    // then returns true.
    return reports::runReport(env, code, code, [&] {
        reg.set("CDAYBEG", Value::date(date::fromYmd(2026, 1, 1)));
        reg.set("CDAYEND", Value::date(date::fromYmd(2026, 12, 31)));
        return true;
    });
}

// The PdfSession spans all iterations. Each iteration creates a new 180 dpi device on the same
// out.pdf, so pdf_bytes is the size of the file the last run left.
void toPdf(benchmark::State& state, const char* code) {
    if (site().dir.empty()) return state.SkipWithError("no temporary folder");
    ui::PdfSession session;
    SilentPrompt prompt;
    const std::string pdf = site().dir + "/out.pdf";
    for (auto _ : state) {
        auto device = ui::pdfDevice(pdf, prompt, 180);
        if (!runOne(code, *device)) return state.SkipWithError("no report");
    }
    state.counters["pdf_bytes"] = static_cast<double>(std::filesystem::file_size(pdf));
    // WB_BENCH_KEEP=folder keeps the file, to compare what two builds print.
    if (const char* keep = std::getenv("WB_BENCH_KEEP"); keep && *keep)
        std::filesystem::copy_file(pdf, std::string(keep) + "/" + code + ".pdf",
                                   std::filesystem::copy_options::overwrite_existing);
}

void BM_WeighingReportToPdf(benchmark::State& state) {
    toPdf(state, "TRK01A");
}
BENCHMARK(BM_WeighingReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MovementReportToPdf(benchmark::State& state) {
    toPdf(state, "ACC02");
}
BENCHMARK(BM_MovementReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

// Here success is the Done exception. If runOne returns normally, no page was ever completed, and
// the iteration is marked as an error.
void BM_FirstPage(benchmark::State& state) {
    if (site().dir.empty()) return state.SkipWithError("no temporary folder");
    FirstPageDevice device;
    for (auto _ : state) {
        try {
            runOne("TRK01A", device);
            state.SkipWithError("the report ended without a page");
        } catch (const FirstPageDevice::Done&) {
        }
    }
}
BENCHMARK(BM_FirstPage)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same weighing report laid out on a canvas that draws nothing: the engine's own share.
void BM_WeighingReportLayoutOnly(benchmark::State& state) {
    // Uses a non-stopping device, so the whole report runs through layout with nothing drawn.
    if (site().dir.empty()) return state.SkipWithError("no temporary folder");
    FirstPageDevice device(false);
    for (auto _ : state)
        if (!runOne("TRK01A", device)) return state.SkipWithError("no report");
}
BENCHMARK(BM_WeighingReportLayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

// Same as above for ACC02.
void BM_MovementReportLayoutOnly(benchmark::State& state) {
    if (site().dir.empty()) return state.SkipWithError("no temporary folder");
    FirstPageDevice device(false);
    for (auto _ : state)
        if (!runOne("ACC02", device)) return state.SkipWithError("no report");
}
BENCHMARK(BM_MovementReportLayoutOnly)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
