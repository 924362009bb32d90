// The weighing form of sales (kind 3) on a ticket table of 1,000,000 tickets: opening the form
// at its last ticket, the truck entry finding a pending ticket, and the weigh-out save
// (calculation, ticket write, posting to stock, customer balance and order, seal), and the
// save of an edited finished ticket (its posting reversed and made again, with the audit
// of the changed fields). Beside
// each time: the file calls per operation (reads, writes, locks, fdatasync), counted by the
// storage layer's own counters (storage/file_calls.h).
//
// The installation is made once and kept in TMPDIR (or /tmp) as wb_weighing_1000000/: the
// tickets are appended through the table layer with the table held exclusively, their seals
// computed as the program computes them, and the indexes built once by the opening routine.
// Each run copies it to a fresh folder, since the saves change it. Point TMPDIR at the disk
// to be judged; the first run takes a minute or two.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/file_calls.h"
#include "storage/seal.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "weighing/doc_context.h"
#include "weighing/doc_values.h"
#include "weighing/weighing_form.h"

namespace {

using namespace wb;
namespace fs = std::filesystem;

constexpr int kTickets = 1000000;
// The last tickets wait for their weigh-out, each under a registration of its own.
constexpr int kPending = 20000;
constexpr int kTicketsPerDay = 900;

struct Calls {
    files::Calls c = files::calls();
    int64_t reads = c.reads, writes = c.writes, locks = c.locks, syncs = c.syncs;
};

// Adds the file calls made since `from`, per iteration, to the benchmark's counters.
void reportCalls(benchmark::State& state, const Calls& from) {
    const Calls now;
    const double n = static_cast<double>(state.iterations());
    state.counters["reads"] = static_cast<double>(now.reads - from.reads) / n;
    state.counters["writes"] = static_cast<double>(now.writes - from.writes) / n;
    state.counters["locks"] = static_cast<double>(now.locks - from.locks) / n;
    state.counters["fdatasync"] = static_cast<double>(now.syncs - from.syncs) / n;
}

// File calls summed over the timed parts of the iterations only.
struct CallTally {
    Calls from;
    int64_t reads = 0, writes = 0, locks = 0, syncs = 0;
    void start() { from = Calls(); }
    void stop() {
        const Calls now;
        reads += now.reads - from.reads;
        writes += now.writes - from.writes;
        locks += now.locks - from.locks;
        syncs += now.syncs - from.syncs;
    }
    void report(benchmark::State& state) const {
        const double n = static_cast<double>(state.iterations());
        state.counters["reads"] = static_cast<double>(reads) / n;
        state.counters["writes"] = static_cast<double>(writes) / n;
        state.counters["locks"] = static_cast<double>(locks) / n;
        state.counters["fdatasync"] = static_cast<double>(syncs) / n;
    }
};

class QuietPrompt : public Prompt {
  public:
    void info(const std::string& text, const std::string&) override { said.push_back(text); }
    void alert(const std::string& text, const std::string&) override { said.push_back(text); }
    void stop(const std::string& text, const std::string&) override { said.push_back(text); }
    bool yesNo(const std::string&, const std::string&) override { return false; }
    bool noYes(const std::string&, const std::string&) override { return false; }
    std::vector<std::string> said;
};

std::string pendingTruck(int n) {
    char s[16];
    std::snprintf(s, sizeof s, "PND-%05d", n);
    return s;
}

// ---- making the installation ----------------------------------------------------------

void fill(const std::string& dir, const char* table,
          const std::vector<std::vector<std::pair<const char*, Value>>>& rows) {
    dbf::DbfTable t;
    if (t.open(dir + table + ".DBF", dbf::OpenMode::Exclusive) != dbf::OpenStatus::Ok)
        throw std::runtime_error(std::string("cannot open ") + table);
    for (const auto& row : rows) {
        t.append();
        for (const auto& [field, v] : row) t.put(t.fieldIndex(field), v);
        t.write();
    }
    t.unlockAll();
    t.commit();
}

// The seal the program gives a record (storage/seal.h), from the record's own fields.
void seal(dbf::DbfTable& t, uint32_t n) {
    double sum = 0;
    for (const char* name :
         {"STAT", "TRUCK", "TICKET", "DAYIN", "TMIN", "WIN", "DAYOUT", "TMOUT", "WOUT"}) {
        const int i = t.fieldIndex(name);
        const dbf::Field& f = t.fields()[static_cast<size_t>(i)];
        Value v = t.get(i);
        if (f.type == 'N') v = Value::number(v.num(), f.width, f.decimals);
        sum += chkbyte(v, std::string(1, f.type));
    }
    const double chksum = std::fmod(sum, Seal::kSumModulus);
    const double randno = n % 60000;
    t.put(t.fieldIndex("DATA1"), Value::number(chksum, 6, 0));
    t.put(t.fieldIndex("DATA2"), Value::number(randno, 6, 0));
    t.put(t.fieldIndex("DATA3"),
          Value::number(chksum + std::fmod(randno, Seal::kKeyModulus) + Seal::kKeyOffset, 6, 0));
}

void appendTickets(const std::string& dir) {
    dbf::DbfTable t;
    if (t.open(dir + "WDATA3.DBF", dbf::OpenMode::Exclusive) != dbf::OpenStatus::Ok)
        throw std::runtime_error("cannot open WDATA3");
    auto put = [&](const char* f, const Value& v) { t.put(t.fieldIndex(f), v); };
    const int32_t first = date::fromYmd(2024, 1, 1);
    for (int i = 0; i < kTickets; ++i) {
        const bool pending = i >= kTickets - kPending;
        const int32_t day = first + i / kTicketsPerDay;
        const int secs = 6 * 3600 + (i % kTicketsPerDay) * 60;
        const int out = secs + 40;
        char ticket[8], tmin[12], tmout[12];
        std::snprintf(ticket, sizeof ticket, "%06d", (i + 1) % 1000000);
        std::snprintf(tmin, sizeof tmin, "%02d:%02d:%02d", secs / 3600, secs / 60 % 60, secs % 60);
        std::snprintf(tmout, sizeof tmout, "%02d:%02d:%02d", out / 3600, out / 60 % 60, out % 60);
        t.append();
        put("STAT", Value::text(pending ? "1" : "2"));
        put("TICKET", Value::text(ticket));
        put("TRUCK", Value::text(pending ? pendingTruck(i - (kTickets - kPending))
                                         : "80-" + std::to_string(1000 + i % 500)));
        // Pending tickets are the order's customer's, so that each weigh-out posts to it.
        put("COMPANY", Value::text(pending ? "C010" : "C0" + std::to_string(10 + i % 40)));
        put("PRODUCT", Value::text("RICE"));
        put("WHOUSE", Value::text("W1"));
        put("UNIT", Value::text("KG"));
        put("REMARK4", Value::text("PO-1"));
        put("DAYIN", Value::date(day));
        put("TMIN", Value::text(tmin));
        put("WIN", Value::number(12000 + i % 3000, 10, 0));
        put("RATE", Value::number(1, 10, 4));
        put("STAFF", Value::text("CLERK"));
        if (!pending) {
            const double qty = 8000 + i % 2500;
            put("DAYOUT", Value::date(day));
            put("TMOUT", Value::text(tmout));
            put("WOUT", Value::number(4000 + i % 500, 10, 0));
            put("PRICE", Value::number(8.5, 10, 2));
            put("QTY", Value::number(qty, 12, 2));
            put("AMOUNT", Value::number(qty * 8.5, 12, 2));
            put("DRCR", Value::number(qty * 8.5, 12, 2));
        }
        seal(t, static_cast<uint32_t>(i + 1));
        t.write();
    }
    t.unlockAll();
    t.commit();
}

void makeInstallation(const std::string& dir) {
    for (const catalogue::TableDef& def : catalogue::tables()) {
        if (def.kind == catalogue::Kind::Work) continue;
        dbf::DbfTable::create(dir + std::string(def.file) + ".DBF", catalogue::dbfFields(def));
    }
    const auto text = [](const char* s) { return Value::text(s); };
    std::vector<std::vector<std::pair<const char*, Value>>> companies;
    for (int c = 10; c < 50; ++c)
        companies.push_back({{"CODE", Value::text("C0" + std::to_string(c))},
                             {"NAME", Value::text(cp874::fromUtf8("บริษัท ข้าวไทย จำกัด"))}});
    fill(dir, "COMPANY", companies);
    fill(dir, "PRODUCT",
         {{{"CODE", text("RICE")},
           {"NAME", Value::text(cp874::fromUtf8("ข้าวเปลือก"))},
           {"UNIT1", text("KG")},
           {"PRICE1", Value::number(8.5, 10, 2)}}});
    fill(dir, "WHOUSE", {{{"CODE", text("W1")}, {"NAME", text("NORTH")}}});
    fill(dir, "UNIT", {{{"CODE", text("KG")}, {"RATE", Value::number(1, 10, 4)}}});
    fill(dir, "EMPLOYEE", {{{"CODE", text("CLERK")}}});
    fill(dir, "ORACC",
         {{{"CODE", text("PO-1")},
           {"COMPANY", text("C010")},
           {"PRODUCT", text("RICE")},
           {"ORWEIGHT", Value::number(1e9, 14, 2)},
           {"ORAMOUNT", Value::number(1e10, 14, 2)}}});
    std::vector<std::vector<std::pair<const char*, Value>>> consec;
    for (std::string_view code : catalogue::runningNumberCodes())
        consec.push_back({{"CODE", Value::text(std::string(code))},
                          {"CSNO", Value::number(code == "TRK03" ? kTickets + 1 : 1, 10, 0)}});
    fill(dir, "CONSEC", consec);
    appendTickets(dir);

    // Every index, made by the opening routines as a station makes a missing one.
    Registry reg;
    QuietPrompt prompt;
    Workspace ws(reg);
    TableAccess ta(ws, prompt);
    for (const catalogue::TableDef& def : catalogue::tables()) {
        if (def.kind == catalogue::Kind::Work || def.indexes.empty()) continue;
        ws.select(0);
        const std::string file(def.file);
        const bool ok = def.kind == catalogue::Kind::Weighing
                            ? ta.opentrk(dir, file, file)
                            : ta.open(dir, file, std::string(def.indexes[0].key), false, file,
                                      std::string(def.indexes[0].file), file);
        if (!ok) throw std::runtime_error("cannot index " + file);
    }
    ta.close_all();
}

std::string gRunFolder;

// The cached installation, made when missing, copied to a folder of this run (removed at exit).
const std::string& installation() {
    if (!gRunFolder.empty()) return gRunFolder;
    const char* base = std::getenv("TMPDIR");
    const std::string root(base && *base ? base : "/tmp");
    // The name changes with what the installation holds, so an older one is never used.
    const std::string cache = root + "/wb_weighing_" + std::to_string(kTickets) + "_v2/";
    if (!fs::exists(cache + "READY")) {
        std::fprintf(stderr, "making %s (1,000,000 tickets, once)\n", cache.c_str());
        fs::remove_all(cache);
        fs::create_directories(cache);
        makeInstallation(cache);
        std::ofstream(cache + "READY") << "complete\n";
    }
    std::string tmpl = root + "/wb_weighing_run_XXXXXX";
    if (!::mkdtemp(tmpl.data())) throw std::runtime_error("no temporary folder");
    for (const auto& e : fs::directory_iterator(cache))
        if (e.path().filename() != "READY") fs::copy_file(e.path(), tmpl / e.path().filename());
    gRunFolder = tmpl + "/";
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(gRunFolder, ec);
    });
    return gRunFolder;
}

// A station with the sales form: its values, workspace, table routines and the form.
struct Station {
    Registry reg;
    QuietPrompt prompt;
    NoView view;
    Workspace ws{reg};
    TableAccess access{ws, prompt};
    weighing::DocContext ctx{access, prompt, view};
    std::deque<std::string> trucks;
    std::unique_ptr<weighing::WeighingForm> form;

    Station() {
        const std::string dir = installation();
        auto declare = [&](const char* n, const char* v) { reg.declare(n, Value::text(v)); };
        reg.declare("CDRV1", Value::text(dir));
        reg.declare("CDRV2", Value::text(dir));
        declare("CCLOCK", "0");
        declare("CTRACK", "0");
        declare("CPAYCASE", "2");
        declare("CDECCOR", "Y");
        declare("CUSER", "CLERK");
        declare("CAUDITR", "Y");
        declare("CORCTRL", "1");
        weighing::WeighingDialogs d;
        d.truckEntry = [this]() -> std::optional<std::string> {
            if (trucks.empty()) return std::nullopt;
            std::string t = trucks.front();
            trucks.pop_front();
            return t;
        };
        form = std::make_unique<weighing::WeighingForm>(ctx, 3, weighing::WeighingSettings{}, d);
    }
};

// ---- the benchmarks -------------------------------------------------------------------

void BM_OpenAtLastTicket(benchmark::State& state) {
    Station s;
    if (!s.form->open(9) || !s.form->close()) return state.SkipWithError("cannot open the form");
    const Calls from;
    std::string position;
    for (auto _ : state) {
        s.form->open(9);
        position = weighing::text(s.reg, "CRECP");
        s.form->close();
    }
    reportCalls(state, from);
    const std::string want = "Rec.:" + std::to_string(kTickets) + "/" + std::to_string(kTickets);
    if (position.rfind(want, 0) != 0) state.SkipWithError(("shown " + position).c_str());
}
BENCHMARK(BM_OpenAtLastTicket)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TruckEntryFindsPending(benchmark::State& state) {
    Station s;
    if (!s.form->open(9)) return state.SkipWithError("cannot open the form");
    int n = 0;
    const Calls from;
    for (auto _ : state) {
        s.trucks.push_back(pendingTruck(n++ % kPending));
        if (s.form->gettruck(true) != 2) return state.SkipWithError("pending ticket not found");
    }
    reportCalls(state, from);
}
BENCHMARK(BM_TruckEntryFindsPending)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole step the truck entry starts: the find, the ticket shown, its position counted.
void BM_WeighOutStepShown(benchmark::State& state) {
    Station s;
    if (!s.form->open(9)) return state.SkipWithError("cannot open the form");
    int n = 0;
    const Calls from;
    for (auto _ : state) {
        s.trucks.push_back(pendingTruck(n++ % kPending));
        s.form->tredit(true);
        state.PauseTiming();
        if (s.form->step() != 2) return state.SkipWithError("pending ticket not found");
        s.reg.set("CSTEP", Value::number(0, 1, 0));  // leave the step without saving
        state.ResumeTiming();
    }
    reportCalls(state, from);
}
BENCHMARK(BM_WeighOutStepShown)->Unit(benchmark::kMillisecond)->UseRealTime();

// Each iteration weighs out another pending ticket; only the save is timed.
void BM_WeighOutSave(benchmark::State& state) {
    Station s;
    if (!s.form->open(9)) return state.SkipWithError("cannot open the form");
    static int next = kPending / 2;  // the other benchmarks only look at pending tickets
    CallTally tally;
    for (auto _ : state) {
        state.PauseTiming();
        if (next >= kPending) return state.SkipWithError("no pending ticket left");
        s.trucks.push_back(pendingTruck(next++));
        s.form->tredit(true);
        if (s.form->step() != 2) return state.SkipWithError("pending ticket not found");
        s.form->weighed(2, 4200);
        tally.start();
        state.ResumeTiming();
        const bool saved = s.form->trsave();
        state.PauseTiming();
        tally.stop();
        if (!saved) return state.SkipWithError("the save was refused");
        state.ResumeTiming();
    }
    tally.report(state);
}
BENCHMARK(BM_WeighOutSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

// Each iteration edits the price of another finished ticket; only the save is timed.
void BM_EditFinishedSave(benchmark::State& state) {
    Station s;
    if (!s.form->open(9)) return state.SkipWithError("cannot open the form");
    uint32_t recno = 500000;
    double price = 9;
    CallTally tally;
    for (auto _ : state) {
        state.PauseTiming();
        s.ws.area("WDATA")->goTo(++recno);
        s.form->tredit(false);
        if (s.form->step() != 3) return state.SkipWithError("the edit did not start");
        price += 0.25;
        s.reg.set("CPRICE", Value::number(price, 10, 2));
        s.form->leave("CPRICE");
        tally.start();
        state.ResumeTiming();
        const bool saved = s.form->trsave();
        state.PauseTiming();
        tally.stop();
        if (!saved) return state.SkipWithError("the save was refused");
        state.ResumeTiming();
    }
    tally.report(state);
}
BENCHMARK(BM_EditFinishedSave)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

}  // namespace
