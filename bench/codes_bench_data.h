// The data of the code-table benchmarks: a supplier table (FARMER) of 100,000 records,
// generated once into $WB_BENCH_DATA (default /tmp/wb_codes_bench) and reused, with an empty
// weighing table beside it; and one station (values, workspace, a silent prompt) over it.
#pragma once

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
#include "codes/code_tables.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/dbf_header.h"
#include "storage/table_access.h"
#include "storage/work_area.h"
#include "storage/workspace.h"
#include "users/rights.h"

namespace wb::codes::bench {

inline constexpr uint32_t kRecords = 100000;
inline constexpr int kFarmer = 1;

inline std::string dataDir() {
    const char* d = std::getenv("WB_BENCH_DATA");
    return d && *d ? d : "/tmp/wb_codes_bench";
}
inline std::string tablePath() {
    return dataDir() + "/FARMER.DBF";
}
inline std::string indexPath() {
    return dataDir() + "/FARMER.NTX";
}

// The code stored in record r: a permutation of 1..kRecords, so that index order is not
// record order.
inline std::string codeOf(uint32_t r) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "F%06u",
                  static_cast<unsigned>((uint64_t(r - 1) * 7919) % kRecords + 1));
    return buf;
}

inline std::string nameOf(uint32_t r) {
    static const char* const first[] = {"สมชาย", "สมศรี", "บุญมี",  "วิชัย",
                                        "มาลี",   "สุดา",  "อนันต์", "ประเสริฐ"};
    static const char* const last[] = {"ใจดี", "ศรีสุข", "ทองคำ", "แก้วมณี", "บุญเรือง", "สายทอง", "มั่นคง"};
    return T(std::string(r % 2 ? "นาย" : "นาง") + first[r % 8] + " " + last[r % 7] + " ฟาร์ม " +
             std::to_string(r));
}

// Writes the table straight to the file (100,000 single appends, each under the header
// lock, would take long), then builds its index with the program's own index code.
inline void writeTable() {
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

inline void ensureData() {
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

// One station: the code-table folder in CDRV1, a user who may do anything with suppliers.
struct Station {
    Registry values;
    std::unique_ptr<Workspace> ws;
    CountingPrompt prompt;
    NoView view;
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
inline std::vector<std::string> pickedCodes() {
    std::vector<std::string> codes;
    for (uint32_t i = 0; i < 64; ++i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "F%06u   ", (i * 1571) % kRecords + 1);
        codes.push_back(buf);
    }
    return codes;
}

// A maintenance browser's rounds: each closes every table (not timed) and opens the browser
// on the next of pickedCodes(); false (the benchmark skipped) when the table cannot be opened.
class BrowserRounds {
  public:
    explicit BrowserRounds(Station& s) : s_(s), codes_(pickedCodes()) {}

    std::string next(benchmark::State& state) {
        state.PauseTiming();
        s_.access->close_all();
        std::string code = codes_[i_++ % codes_.size()].substr(0, 7);
        state.ResumeTiming();
        return code;
    }
    bool open(benchmark::State& state, CodeBrowser& b, const std::string& code) {
        if (!b.open()) {
            state.SkipWithError("cannot open the table");
            return false;
        }
        b.start(code);
        return true;
    }

  private:
    Station& s_;
    std::vector<std::string> codes_;
    size_t i_ = 0;
};

}  // namespace wb::codes::bench
