// The money screens on a purchase table (WDATA1) of 1,000,000 tickets, 5,000 of which are
// open tickets of the supplier "F000001" (the rest belong to 996 other suppliers, half of
// them settled):
//
//  - opening the open-ticket selection for that supplier: the user's work table made afresh
//    and opened exclusively with its index rebuilt, and filled with the 5,000 open tickets
//    through the "COMPANY+ACCOUNT" index, then closed without a choice; target: at most
//    300 ms;
//  - saving a payment of 50 lines settling 50 tickets: OK on 50 selected rows (each ticket
//    re-read and settled under its lock, each line appended), the display that writes the
//    document's total, and the edit and save of its cash split with its balance posting;
//    target: at most 1 s.
//
// The tables are generated once into $WB_BENCH_DATA/pristine (default /tmp/wb_money_bench)
// and copied to $WB_BENCH_DATA/run at every start, so that the tickets the second benchmark
// settles are open again in the next run.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "entries/money_form.h"
#include "entries/ticket_selection.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/dbf_header.h"
#include "storage/table_access.h"
#include "storage/work_area.h"
#include "storage/workspace.h"
#include "weighing/doc_values.h"

namespace {

using namespace wb;
namespace fs = std::filesystem;

constexpr uint32_t kTickets = 1000000;
constexpr uint32_t kEvery = 200;  // every 200th ticket is an open one of the supplier
constexpr const char* kParty = "F000001";

std::string baseDir() {
    const char* d = std::getenv("WB_BENCH_DATA");
    return d && *d ? d : "/tmp/wb_money_bench";
}
std::string pristine() {
    return baseDir() + "/pristine";
}
std::string runDir() {
    return baseDir() + "/run";
}

class Silent : public Prompt {
  public:
    void info(const std::string&, const std::string&) override { ++messages; }
    void alert(const std::string&, const std::string&) override { ++messages; }
    void stop(const std::string&, const std::string&) override { ++messages; }
    bool yesNo(const std::string&, const std::string&) override { return false; }
    bool noYes(const std::string&, const std::string&) override { return false; }
    long messages = 0;
};

// A field's bytes right-aligned in its width, as a numeric field holds them.
void putNumber(std::string& rec, const dbf::Field& f, double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%*.*f", f.width, f.decimals, v);
    rec.replace(static_cast<size_t>(f.offset), static_cast<size_t>(f.width), buf);
}
void putText(std::string& rec, const dbf::Field& f, const std::string& s) {
    std::string v = s;
    v.resize(static_cast<size_t>(f.width), ' ');
    rec.replace(static_cast<size_t>(f.offset), v.size(), v);
}

// Ticket r: a distinct weigh-in moment (a day per 1,000 tickets, a second of the day each).
void writeTickets(const std::string& dir) {
    const catalogue::TableDef* def = catalogue::findTable("WDATA1");
    const std::string path = dir + "/WDATA1.DBF";
    dbf::DbfTable::create(path, catalogue::dbfFields(*def));
    std::string header;
    std::vector<dbf::Field> fields;
    size_t recLen = 0;
    {
        dbf::DbfTable t;
        t.open(path, dbf::OpenMode::Exclusive);
        recLen = t.recordLength();
        header.resize(t.headerLength());
        fields = t.fields();
    }
    auto field = [&](const char* n) {
        for (const dbf::Field& f : fields)
            if (f.name == n) return f;
        return dbf::Field{};
    };
    const dbf::Field stat = field("STAT"), ticket = field("TICKET"), company = field("COMPANY"),
                     dayin = field("DAYIN"), tmin = field("TMIN"), amount = field("AMOUNT"),
                     drcr = field("DRCR"), clear = field("CLEAR"), account = field("ACCOUNT");
    {
        std::ifstream in(path, std::ios::binary);
        in.read(header.data(), static_cast<std::streamsize>(header.size()));
    }
    dbf::putU32(header.data() + dbf::kOffCount, kTickets);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    const int32_t first = date::fromYmd(2020, 1, 1);
    std::string rec(recLen, ' ');
    char buf[32];
    for (uint32_t r = 1; r <= kTickets; ++r) {
        std::fill(rec.begin(), rec.end(), ' ');
        rec[0] = dbf::kActive;
        const bool ours = r % kEvery == 0;
        const bool open = ours || r % 2 == 0;
        putText(rec, stat, "2");
        std::snprintf(buf, sizeof buf, "%06u", r % 1000000);
        putText(rec, ticket, buf);
        std::snprintf(buf, sizeof buf, "F%06u", ours ? 1u : 2 + r % 996);
        putText(rec, company, buf);
        putText(rec, dayin, date::dtos(first + static_cast<int32_t>(r / 1000)));
        const uint32_t s = r % 1000 * 60;
        std::snprintf(buf, sizeof buf, "%02u:%02u:%02u", s / 3600, s / 60 % 60, s % 60);
        putText(rec, tmin, buf);
        putNumber(rec, amount, 1500);
        putNumber(rec, drcr, 1000);
        putNumber(rec, clear, open ? 0 : 1000);
        putText(rec, account, open ? " " : "1");
        out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
    }
    out.put(dbf::kEofMark);
    out.close();
    dbf::DbfTable t;
    t.open(path, dbf::OpenMode::Exclusive);
    for (const catalogue::IndexDef& ix : def->indexes)
        WorkArea::buildIndex(t, dir + "/" + std::string(ix.file) + ".NTX", std::string(ix.key),
                             true);
}

void makeData() {
    fs::create_directories(pristine());
    bool fresh = false;
    {
        dbf::DbfTable t;
        fresh = t.open(pristine() + "/WDATA1.DBF", dbf::OpenMode::Shared) == dbf::OpenStatus::Ok &&
                t.recordCount() == kTickets && fs::exists(pristine() + "/WDATA13.NTX");
    }
    if (!fresh) {
        std::fprintf(stderr, "generating %u tickets in %s ...\n", kTickets, pristine().c_str());
        for (const char* name :
             {"FARMER", "EMPLOYEE", "APACC", "AUDIT", "DETAIL1", "WDATA2", "MONEY1", "CONSEC"}) {
            const catalogue::TableDef* def = catalogue::findTable(name);
            dbf::DbfTable::create(pristine() + "/" + std::string(def->file) + ".DBF",
                                  catalogue::dbfFields(*def));
        }
        {
            dbf::DbfTable c;
            c.open(pristine() + "/CONSEC.DBF", dbf::OpenMode::Exclusive);
            c.append();
            c.put(c.fieldIndex("CODE"), Value::text("MON01"));
            c.put(c.fieldIndex("CSNO"), Value::number(1));
            c.write();
            c.commit();
        }
        writeTickets(pristine());
    }
    fs::remove_all(runDir());
    fs::copy(pristine(), runDir());
}

void ensureData() {
    static bool done = false;
    if (done) return;
    done = true;
    makeData();
}

// One station with the payment screen's form open on a new, empty payment of the supplier.
struct Station {
    Registry values;
    std::unique_ptr<Workspace> ws;
    Silent prompt;
    NoView view;
    std::unique_ptr<TableAccess> access;
    std::unique_ptr<weighing::DocContext> ctx;
    std::unique_ptr<entries::MoneyForm> form;

    Station() {
        const std::string dir = runDir() + "/";
        for (const char* n : {"CDRV1", "CDRV2", "CDRV4"}) values.declare(n, Value::text(dir));
        values.declare("CUSER", Value::text("BENCH"));
        values.declare("CAUDITR", Value::text("N"));
        ws = std::make_unique<Workspace>(values);
        access = std::make_unique<TableAccess>(*ws, prompt);
        ctx = std::make_unique<weighing::DocContext>(weighing::DocContext{*access, prompt, view});
        form = std::make_unique<entries::MoneyForm>(*ctx, 1, entries::MoneySettings{},
                                                    entries::MoneyDialogs{});
    }
    bool open() { return form->open(6); }
    bool newPayment() {
        form->button(5);
        values.set("CFARMER", Value::text(kParty));
        return form->mnsave();
    }
    entries::LineOwner owner() {
        WorkArea& t = *ws->area("WDATA");
        return {weighing::fieldText(t, "INDENT"), weighing::fieldText(t, "TICKET"),
                weighing::fieldText(t, "COMPANY"), t.get("DATE").day()};
    }
};

void BM_OpenTicketSelection(benchmark::State& state) {
    ensureData();
    Station s;
    if (!s.open() || !s.newPayment()) {
        state.SkipWithError("cannot open the payment screen");
        return;
    }
    for (auto _ : state) {
        entries::TicketSelection sel(*s.ctx, *entries::moneyKind(1), kParty);
        if (!sel.open()) {
            state.SkipWithError("the selection did not open");
            break;
        }
        const size_t rows = sel.rowCount();
        sel.finish(s.owner());
        if (rows != kTickets / kEvery) {
            state.SkipWithError("the selection did not list the 5,000 open tickets");
            break;
        }
    }
}
BENCHMARK(BM_OpenTicketSelection)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SavePaymentOf50Lines(benchmark::State& state) {
    ensureData();
    Station s;
    if (!s.open()) {
        state.SkipWithError("cannot open the payment screen");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        if (!s.newPayment()) {
            state.SkipWithError("cannot add a payment");
            break;
        }
        auto sel =
            std::make_unique<entries::TicketSelection>(*s.ctx, *entries::moneyKind(1), kParty);
        sel->open();
        for (size_t i = 0; i < 50; ++i) {
            sel->goRow(i);
            sel->mnfillchk(2);
        }
        sel->accept();
        const entries::LineOwner doc = s.owner();
        state.ResumeTiming();

        const entries::StoredLines stored = sel->finish(doc);
        s.form->mndisp(false);
        s.form->button(6);
        s.values.set("CCASH", Value::number(stored.sum, 2));
        const bool saved = s.form->mnsave();

        state.PauseTiming();
        sel.reset();
        state.ResumeTiming();
        if (stored.count != 50 || !saved) {
            state.SkipWithError("the payment was not saved with 50 lines");
            break;
        }
    }
}
BENCHMARK(BM_SavePaymentOf50Lines)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace
