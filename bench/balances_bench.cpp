// The totals check of `wbctl balances --check` over a large installation: 1,000,000
// weighing tickets (250,000 in each of WDATA1..WDATA4, nine in ten finished, one in a
// hundred marked deleted), 20,000 payments and receipts with 100,000 settlement lines, and
// 2,000 production lines, over 200 parties, 20 products and 5 warehouses. The figure is the
// time of one check (read every table under its file lock, recompute, compare); the target
// is 10 s. The data is written once, straight into the table files, into TMPDIR (or /tmp);
// with WB_BALANCES_DIR set, into that folder instead, where it is kept (to time `wbctl
// balances --check` on it: point an installation's transaction folder there).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "base/date.h"
#include "entries/balances.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/dbf_field.h"

namespace {

using namespace wb;

// Builds a synthetic installation by writing table files directly, then times the balance check
// over it. makeInstallation fills each catalogue table through a Writer, which encodes fields into
// one reusable record buffer, appends that buffer on next(), and on finish() writes every record
// after the header and patches the record count. Installation makes the folder once per process: a
// kept one named by WB_BALANCES_DIR, or a fresh temporary one that its destructor removes.
// BM_BalancesCheck reads and compares the balances three times and reports the table sizes and the
// number of differences.
constexpr int kTicketsPerKind = 250'000;
constexpr int kMoneyDocs = 20'000;
constexpr int kLinesPerDoc = 5;
constexpr int kProductionLines = 2'000;

// Pads the number to at least three digits after the prefix, so code("S", 7) gives "S007".
std::string code(const char* prefix, int n) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%s%03d", prefix, n);
    return buf;
}

std::string number6(int n) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%06d", n);
    return buf;
}

// Writes the records a function fills into a new table of the catalogue, in one pass.
class Writer {
  public:
    // Creates the empty table from its catalogue definition and opens it only to learn the field
    // layout, header length and record length. rec_ starts as spaces, so unset fields stay blank
    // and byte 0 reads as active; blank_ keeps that copy for resetting after each record.
    Writer(const std::string& dir, const std::string& table) {
        const catalogue::TableDef* def = catalogue::findTable(table);
        path_ = dir + "/" + std::string(def->file) + ".DBF";
        dbf::DbfTable::create(path_, catalogue::dbfFields(*def));
        dbf::DbfTable t;
        t.open(path_, dbf::OpenMode::Exclusive);
        fields_ = t.fields();
        headerLen_ = t.headerLength();
        rec_.assign(t.recordLength(), ' ');
        blank_ = rec_;
    }
    // A field name the table lacks is silently ignored, since the loop just finds no match.
    void set(const char* field, const Value& v) {
        for (const dbf::Field& f : fields_)
            if (f.name == field) {
                dbf::encodeField(f, v, rec_.data() + f.offset, path_);
                return;
            }
    }
    // Byte 0 of a record is its deletion flag: '*' deleted, space active.
    void setDeleted(bool on) { rec_[0] = on ? '*' : ' '; }
    void next() {
        out_ += rec_;
        rec_ = blank_;
        ++count_;
    }
    // Opens the existing file read-write so the header written by create is kept, appends the 0x1A
    // end mark after the last record, and stores the count little-endian at offset 4. For example
    // 250,000 (0x3D090) is written as the bytes 90 D0 03 00.
    void finish() {
        std::fstream f(path_, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(headerLen_);
        out_ += '\x1a';
        f.write(out_.data(), static_cast<std::streamsize>(out_.size()));
        const unsigned char n[4] = {
            static_cast<unsigned char>(count_), static_cast<unsigned char>(count_ >> 8),
            static_cast<unsigned char>(count_ >> 16), static_cast<unsigned char>(count_ >> 24)};
        f.seekp(4);
        f.write(reinterpret_cast<const char*>(n), 4);
    }

  private:
    std::string path_;
    std::vector<dbf::Field> fields_;
    size_t headerLen_ = 0;
    std::string rec_, blank_, out_;
    uint32_t count_ = 0;
};

void makeInstallation(const std::string& dir) {
    const int32_t day0 = date::fromYmd(2026, 1, 1);
    // Kind 5 gets n = 0, so WDATA5 exists but holds no records.
    for (int kind = 1; kind <= 5; ++kind) {
        Writer w(dir, "WDATA" + std::to_string(kind));
        const int n = kind == 5 ? 0 : kTicketsPerKind;
        for (int i = 0; i < n; ++i) {
            // Every tenth ticket (i = 9, 19, ...) gets STAT "1"; the other nine in ten get "2".
            w.set("STAT", Value::text(i % 10 == 9 ? "1" : "2"));
            // Within one table i stays below 250,000, so the ticket numbers run "000001".."250000"
            // without repeats.
            w.set("TICKET", Value::text(number6(i % 999'999 + 1)));
            // Kinds 1 and 2 use supplier codes "S000".."S199", kinds 3 and 4 use "C000".."C199".
            w.set("COMPANY", Value::text(code(kind <= 2 ? "S" : "C", i % 200)));
            w.set("PRODUCT", Value::text(code("P", i % 20)));
            w.set("WHOUSE", Value::text(code("W", i % 5)));
            w.set("DAYIN", Value::date(day0 + i % 300));
            w.set("TMIN", Value::text("08:00:00"));
            w.set("QTY", Value::number(1000 + i % 9000, 2));
            w.set("AMOUNT", Value::number(10000 + i % 90000, 2));
            // Only every third ticket (i = 0, 3, 6, ...) carries a nonzero DRCR.
            w.set("DRCR", Value::number(i % 3 == 0 ? 5000 : 0, 2));
            // One record in a hundred is flagged deleted: i = 42, 142, 242, ...
            w.setDeleted(i % 100 == 42);
            w.next();
        }
        w.finish();
    }
    for (int kind = 1; kind <= 4; ++kind) {
        Writer w(dir, "MONEY" + std::to_string(kind));
        // MONEY1 and MONEY2 get 10,000 documents each; MONEY3 and MONEY4 get 1,000 each.
        const int n = kind <= 2 ? kMoneyDocs / 2 : 1000;
        for (int i = 0; i < n; ++i) {
            w.set("TICKET", Value::text(number6(i + 1)));
            w.set("COMPANY", Value::text(code(kind % 2 == 1 ? "S" : "C", i % 200)));
            w.set("CASH", Value::number(1000, 2));
            w.set("DRCR", Value::number(kind <= 2 ? 200 : 0, 2));
            w.next();
        }
        w.finish();
    }
    for (int kind = 1; kind <= 2; ++kind) {
        Writer w(dir, "DETAIL" + std::to_string(kind));
        // 10,000 documents times 5 lines gives 50,000 lines per table, 100,000 over the two.
        for (int i = 0; i < kMoneyDocs / 2 * kLinesPerDoc; ++i) {
            // i*3 stays below 150,000, so the modulo never wraps and each line points at a ticket
            // whose DRCR was set. For example i = 1 gives index 3, ticket "000004", dated day0 + 3
            // like that ticket.
            const int ticket = (i * 3) % kTicketsPerKind;  // tickets with DRCR
            w.set("TYPE", Value::text(kind == 1 ? "REC" : "INV"));
            w.set("TICKET", Value::text(number6(ticket % 999'999 + 1)));
            w.set("DATE", Value::date(day0 + ticket % 300));
            w.set("TIME", Value::text("08:00:00"));
            w.set("AMOUNT", Value::number(100, 2));
            w.next();
        }
        w.finish();
    }
    {
        Writer w(dir, "DETAIL3");
        for (int i = 0; i < kProductionLines; ++i) {
            w.set("CODE", Value::text(code("P", i % 20)));
            w.set("WHOUSE", Value::text(code("W", i % 5)));
            w.set("UNIT", Value::text(i % 2 ? "SACK" : "KG"));
            // QTY cycles through -3..3, so some production lines are negative.
            w.set("QTY", Value::number(i % 7 - 3, 3));
            w.next();
        }
        w.finish();
    }
    {
        Writer w(dir, "UNIT");
        w.set("CODE", Value::text("KG"));
        w.set("RATE", Value::number(1, 2));
        w.next();
        w.set("CODE", Value::text("SACK"));
        w.set("RATE", Value::number(100, 2));
        w.next();
        w.finish();
    }
    {
        Writer w(dir, "STOCK");
        for (int p = 0; p < 20; ++p)
            for (int h = 0; h < 5; ++h) {
                w.set("CODE", Value::text(code("P", p)));
                w.set("WHOUSE", Value::text(code("W", h)));
                w.set("BALANCE", Value::number(p * 1000 + h, 2));
                w.next();
            }
        w.finish();
    }
    for (const char* t : {"APACC", "ARACC"}) {
        Writer w(dir, t);
        for (int i = 0; i < 200; ++i) {
            // APACC gets supplier codes "S000".."S199"; ARACC gets customer codes "C000".."C199".
            w.set("CODE", Value::text(code(t[0] == 'A' && t[1] == 'P' ? "S" : "C", i)));
            w.set("BALANCE", Value::number(i * 10, 2));
            w.next();
        }
        w.finish();
    }
}

struct Installation {
    std::string dir;
    bool keep = false;
    Installation() {
        // An empty WB_BALANCES_DIR counts as unset; a non-empty one is written into and never
        // removed.
        if (const char* kept = std::getenv("WB_BALANCES_DIR"); kept && *kept) {
            dir = kept;
            keep = true;
            makeInstallation(dir);
            return;
        }
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wb_balances_XXXXXX";
        // mkdtemp replaces the XXXXXX in place; if it fails, dir stays empty and the benchmark
        // skips.
        if (::mkdtemp(tmpl.data())) dir = tmpl;
        if (!dir.empty()) makeInstallation(dir);
    }
    ~Installation() {
        if (!dir.empty() && !keep) std::filesystem::remove_all(dir);
    }
};

void BM_BalancesCheck(benchmark::State& state) {
    // Static, so the data is written once, on the first run, and removed at process exit.
    static Installation inst;
    if (inst.dir.empty()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    size_t differences = 0;
    for (auto _ : state) {
        entries::BalanceReport r = entries::readBalances(inst.dir + "/", inst.dir + "/");
        // Only the last iteration's difference count is reported.
        differences = entries::differences(r).size();
    }
    state.counters["tickets"] = 4.0 * kTicketsPerKind;
    state.counters["money_lines"] = static_cast<double>(kMoneyDocs * kLinesPerDoc);
    state.counters["differences"] = static_cast<double>(differences);
}
// A fixed three iterations, because each check reads the whole installation.
BENCHMARK(BM_BalancesCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
