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
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "codes/code_browser.h"
#include "codes/code_pick.h"
#include "codes/code_tables.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/dbf_header.h"
#include "storage/table_access.h"
#include "storage/work_area.h"
#include "storage/workspace.h"
#include "users/rights.h"

namespace {

using namespace wb;
using namespace wb::codes;

constexpr uint32_t kRecords = 100000;
constexpr int kFarmer = 1;

std::string dataDir() {
    const char* d = std::getenv("WB_BENCH_DATA");
    return d && *d ? d : "/tmp/wb_codes_bench";
}
std::string tablePath() {
    return dataDir() + "/FARMER.DBF";
}
std::string indexPath() {
    return dataDir() + "/FARMER.NTX";
}

// The code stored in record r: a permutation of 1..kRecords, so that index order is not
// record order.
std::string codeOf(uint32_t r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "F%06u",
                  static_cast<unsigned>((uint64_t(r - 1) * 7919) % kRecords + 1));
    return buf;
}

std::string nameOf(uint32_t r) {
    static const char* const first[] = {"สมชาย", "สมศรี", "บุญมี",  "วิชัย",
                                        "มาลี",   "สุดา",  "อนันต์", "ประเสริฐ"};
    static const char* const last[] = {"ใจดี", "ศรีสุข", "ทองคำ", "แก้วมณี", "บุญเรือง", "สายทอง", "มั่นคง"};
    return T(std::string(r % 2 ? "นาย" : "นาง") + first[r % 8] + " " + last[r % 7] + " ฟาร์ม " +
             std::to_string(r));
}

// Writes the table straight to the file (100,000 single appends, each under the header
// lock, would take long), then builds its index with the program's own index code.
void writeTable() {
    const catalogue::TableDef* def = codeTable(kFarmer)->def;
    ::unlink(indexPath().c_str());
    dbf::DbfTable::create(tablePath(), catalogue::dbfFields(*def));
    size_t recLen, headerLen;
    dbf::Field code, name;
    {
        dbf::DbfTable t;
        t.open(tablePath(), dbf::OpenMode::Exclusive);
        recLen = t.recordLength();
        headerLen = t.headerLength();
        code = t.fields()[static_cast<size_t>(t.fieldIndex("CODE"))];
        name = t.fields()[static_cast<size_t>(t.fieldIndex("NAME"))];
    }
    std::string header(headerLen, '\0');
    {
        std::ifstream in(tablePath(), std::ios::binary);
        in.read(header.data(), static_cast<std::streamsize>(headerLen));
    }
    dbf::putU32(header.data() + dbf::kOffCount, kRecords);
    std::ofstream out(tablePath(), std::ios::binary | std::ios::trunc);
    out.write(header.data(), static_cast<std::streamsize>(header.size()));
    std::string rec(recLen, ' ');
    for (uint32_t r = 1; r <= kRecords; ++r) {
        std::fill(rec.begin(), rec.end(), ' ');
        rec[0] = r % 997 == 0 ? dbf::kDeleted : dbf::kActive;
        const std::string c = codeOf(r), n = nameOf(r);
        rec.replace(static_cast<size_t>(code.offset), c.size(), c);
        rec.replace(static_cast<size_t>(name.offset),
                    std::min(n.size(), static_cast<size_t>(name.width)), n);
        out.write(rec.data(), static_cast<std::streamsize>(rec.size()));
    }
    out.put(dbf::kEofMark);
    out.close();
    dbf::DbfTable t;
    t.open(tablePath(), dbf::OpenMode::Exclusive);
    WorkArea::buildIndex(t, indexPath(), "code", true);
}

void ensureData() {
    static bool done = false;
    if (done) return;
    done = true;
    ::mkdir(dataDir().c_str(), 0777);
    bool fresh = false;
    {
        dbf::DbfTable t;
        fresh = t.open(tablePath(), dbf::OpenMode::Shared) == dbf::OpenStatus::Ok &&
                t.recordCount() == kRecords && ::access(indexPath().c_str(), 0) == 0;
    }
    if (!fresh) {
        std::fprintf(stderr, "generating %u records in %s ...\n", kRecords, dataDir().c_str());
        writeTable();
    }
    if (::access((dataDir() + "/WDATA1.DBF").c_str(), 0) != 0)
        dbf::DbfTable::create(dataDir() + "/WDATA1.DBF",
                              catalogue::dbfFields(*catalogue::findTable("WDATA1")));
}

// Says nothing, counts the messages; an opening failure is printed.
class CountingPrompt : public Prompt {
  public:
    void info(const std::string&, const std::string&) override { ++messages; }
    void alert(const std::string&, const std::string&) override { ++messages; }
    void stop(const std::string& text, const std::string&) override {
        ++messages;
        std::fprintf(stderr, "%s\n", text.c_str());
    }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
    long messages = 0;
};

class NullView : public View {
  public:
    void refresh(const std::string&) override {}
    void enable(const std::string&, bool) override {}
    void focus(const std::string&) override {}
    void close() override {}
};

// One station: the code-table folder in CDRV1, a user who may do anything with suppliers.
struct Station {
    Registry values;
    std::unique_ptr<Workspace> ws;
    CountingPrompt prompt;
    NullView view;
    std::unique_ptr<TableAccess> access;

    Station() {
        values.declare("CDRV1", Value::text(dataDir() + "/"));
        users::declareUserValues(values);
        std::string rights(users::kRightsPositions, '0');
        rights[static_cast<size_t>(codeTable(kFarmer)->rightsPosition - 1)] = '6';
        values.set(users::kRightsValue, Value::text(rights));
        ws = std::make_unique<Workspace>(values);
        access = std::make_unique<TableAccess>(*ws, prompt);
    }
    // The weighing screen's own table, current while its supplier field is validated.
    bool openWeighingTable() { return access->opentrk(dataDir() + "/", "WDATA1", "WDATA"); }
    bool openFarmer() {
        return access->open(dataDir() + "/", "farmer", "code", false, "farmer", "farmer", "FARMER");
    }
};

// The codes picked in turn, spread over the table, as a field holds them (blank-padded).
std::vector<std::string> pickedCodes() {
    std::vector<std::string> codes;
    for (uint32_t i = 0; i < 64; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "F%06u   ", (i * 1571) % kRecords + 1);
        codes.push_back(buf);
    }
    return codes;
}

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
    const std::vector<std::string> codes = pickedCodes();
    size_t i = 0;
    for (auto _ : state) {
        state.PauseTiming();
        s.access->close_all();
        const std::string code = codes[i++ % codes.size()].substr(0, 7);
        state.ResumeTiming();
        CodeBrowser b(*s.access, s.prompt, s.view, Mode::Maintain, kFarmer);
        if (!b.open()) {
            state.SkipWithError("cannot open the table");
            break;
        }
        b.start(code);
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
