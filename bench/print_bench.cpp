// Printing documents to a finished PDF through the form engine and the Qt canvas, as a
// station prints them: the form file read into the work table, the sections played against
// the document, the PDF written and closed, the print counted on the record (and, from the
// second print on, logged as a reprint). Forms are those of a new installation.
//   BM_TicketToPdf: a finished weighing ticket with Ticket12 (A5 landscape); target 100 ms.
//   BM_VoucherToPdf: a payment of 200 lines with Money1, eight lines to a page (25 pages);
//   target 1 s.
// The folder is TMPDIR (or /tmp).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "base/cp874.h"
#include "base/date.h"
#include "base/prompt.h"
#include "base/registry.h"
#include "documents/proprn.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "ui/pdf_print.h"

namespace {

using namespace wb;

// Answers every prompt with no one present. info, alert and stop each go through said, and yesNo
// always returns true while noYes always returns false, so a print that asks a question carries on
// without waiting.
class SilentPrompt : public Prompt {
  public:
    void info(const std::string& text, const std::string&) override { said(text); }
    void alert(const std::string& text, const std::string&) override { said(text); }
    void stop(const std::string& text, const std::string&) override { said(text); }
    bool yesNo(const std::string&, const std::string&) override { return true; }
    bool noYes(const std::string&, const std::string&) override { return false; }
    // Holds only the latest message from info, alert or stop; each call overwrites it.
    std::string last;

  private:
    void said(const std::string& text) {
        last = text;
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

// Converts a UTF-8 literal in this source to cp874 before wrapping it as a text Value, so the
// tables and registry get text in that encoding.
Value text(const std::string& utf8) {
    return Value::text(cp874::fromUtf8(utf8));
}

// A data folder that is also the forms and work folder, with the tables of one document.
class Site {
  public:
    // Builds the folder under TMPDIR, or /tmp when TMPDIR is unset or empty. It copies in each
    // forms file and declares the registry entries a print reads. Only after that does it create
    // the workspace over the registry and the table access over the workspace and prompt.
    Site() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/wb_print_bench_XXXXXX";
        // mkdtemp rewrites the XXXXXX of tmpl in place, so tmpl becomes the created folder's name.
        // dir_ gets a trailing slash because every later path is appended straight onto it.
        if (::mkdtemp(tmpl.data())) dir_ = tmpl + "/";
        for (const auto& e : std::filesystem::directory_iterator(WB_FORMS_DIR))
            std::filesystem::copy_file(e.path(), dir_ + e.path().filename().string());
        // CDRV1 and CDRV4 both name dir_, so tables and forms are found in the same folder. Paths
        // go in through Value::text unconverted, while the other entries pass through text().
        for (const auto& [name, v] : {std::pair<const char*, Value>{"CDRV1", Value::text(dir_)},
                                      {"CDRV4", Value::text(dir_)},
                                      {"CUSER", text("BENCH")},
                                      {"CPRINTER", text("Y")},
                                      {"CAUDITR", text("N")},
                                      {"CHLINE", text("บริษัท โรงสีข้าวทองดี จำกัด")},
                                      {"CHADDR1", text("99 หมู่ 4 ถนนมิตรภาพ")},
                                      {"CHADDR2", text("ต.หนองบัวศาลา อ.เมือง")},
                                      {"CHADDR3", text("จ.นครราชสีมา 30000")},
                                      {"CHTAXID", text("0305551234567")},
                                      {"CHBRANCH", text("000")}})
            reg_.declare(name, v);
        // Declares CADJNAME1 to CADJNAME6, all six with the same name.
        for (int i = 1; i <= 6; ++i) reg_.declare("CADJNAME" + std::to_string(i), text("ความชื้น"));
        ws_ = std::make_unique<Workspace>(reg_);
        access_ = std::make_unique<TableAccess>(*ws_, prompt_);
    }
    // Resets access_ and then ws_ inside the destructor body, so the tables are closed before
    // remove_all deletes the folder they live in. Member destruction would only run after the
    // removal.
    ~Site() {
        access_.reset();
        ws_.reset();
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Requires a table name the catalogue knows, because def is dereferenced without a check. On
    // first use it creates an empty DBF from the catalogue's fields. Weighing tables open through
    // opentrk; every other table opens with its first index's key and file. Either way the table
    // opens under alias after area 0 is selected.
    bool open(const std::string& table, const std::string& alias) {
        const catalogue::TableDef* def = catalogue::findTable(table);
        const std::string file(def->file);
        if (!std::filesystem::exists(dir_ + file + ".DBF"))
            dbf::DbfTable::create(dir_ + file + ".DBF", catalogue::dbfFields(*def));
        ws_->select(0);
        if (def->kind == catalogue::Kind::Weighing) return access_->opentrk(dir_, file, alias);
        return access_->open(dir_, file, std::string(def->indexes[0].key), false, table,
                             std::string(def->indexes[0].file), alias);
    }
    // The area must already be open under alias, since the pointer from area() is used without a
    // check. Fields left out of row keep whatever append gave them. The record is committed before
    // it is unlocked.
    void add(const std::string& alias, std::initializer_list<std::pair<const char*, Value>> row) {
        WorkArea& a = *ws_->area(alias);
        a.append();
        for (const auto& [field, v] : row) a.replace(field, v);
        a.commit();
        a.unlock();
    }
    // Each call builds a new PDF device on the same out.pdf. The device lives until proprn has
    // returned, and proprn's result decides whether the benchmark goes on.
    bool print(const std::string& form, bool withDetail, bool checkSeal) {
        std::unique_ptr<documents::PrintDevice> device = ui::pdfDevice(dir_ + "out.pdf", prompt_);
        documents::PrintEnv env{*access_, prompt_, *device};
        return documents::proprn(env, form, withDetail, checkSeal);
    }
    Workspace& ws() { return *ws_; }

  private:
    std::string dir_;
    Registry reg_;
    SilentPrompt prompt_;
    // Held by pointer so they can be created after reg_ is filled and destroyed explicitly before
    // the folder is removed.
    std::unique_ptr<Workspace> ws_;
    std::unique_ptr<TableAccess> access_;
};

// The PdfSession is constructed before the Site and destroyed after it, so it spans every print.
// Every iteration prints the same single ticket again with Ticket12, without detail and with
// checkSeal set.
void BM_TicketToPdf(benchmark::State& state) {
    ui::PdfSession session;
    Site site;
    for (const char* t : {"FARMER", "PRODUCT", "WHOUSE", "UNIT", "AUDIT"})
        if (!site.open(t, t)) return state.SkipWithError("cannot open the code tables");
    if (!site.open("WDATA1", "WDATA")) return state.SkipWithError("cannot open the tickets");
    site.add("FARMER", {{"CODE", text("S001")}, {"NAME", text("นายสมชาย ใจดี")}});
    site.add("PRODUCT", {{"CODE", text("P01")}, {"NAME", text("ข้าวเปลือกหอมมะลิ")}});
    site.add("WHOUSE", {{"CODE", text("W01")}, {"NAME", text("โกดังกลาง")}});
    site.add("UNIT", {{"CODE", text("KG")}, {"NAME", text("กิโลกรัม")}});
    const int32_t day = date::fromYmd(2026, 12, 13);
    // The figures agree with each other. QTY 7660 is WIN 12340 less WOUT 4560 (7780) less the
    // ADJ_W1 of 120. AMOUNT 114900 is 7660 at PRICE 15, paid in full as CASH.
    site.add("WDATA", {{"STAT", text("2")},
                       {"TICKET", text("000123")},
                       {"TRUCK", text("81-2345 นม")},
                       {"COMPANY", text("S001")},
                       {"PRODUCT", text("P01")},
                       {"WHOUSE", text("W01")},
                       {"UNIT", text("KG")},
                       {"DAYIN", Value::date(day)},
                       {"TMIN", text("08:15:02")},
                       {"WIN", Value::number(12340)},
                       {"DAYOUT", Value::date(day)},
                       {"TMOUT", text("09:02:45")},
                       {"WOUT", Value::number(4560)},
                       {"ADJ_W1", Value::number(120, 2)},
                       {"QTY", Value::number(7660, 2)},
                       {"PRICE", Value::number(15, 3)},
                       {"AMOUNT", Value::number(114900, 2)},
                       {"CASH", Value::number(114900, 2)},
                       {"STAFF", text("BOSS")}});
    // FARMER is reached through the ticket's COMPANY field; PRODUCT, WHOUSE and UNIT are reached
    // through fields of their own names. This lets the form show the names stored in the code
    // tables.
    site.ws().setRelation("WDATA", "FARMER", "COMPANY");
    for (const char* t : {"PRODUCT", "WHOUSE", "UNIT"}) site.ws().setRelation("WDATA", t, t);
    // Makes the ticket area current, since print starts from the selected area.
    site.ws().select("WDATA");
    for (auto _ : state)
        if (!site.print("Ticket12", false, true))
            return state.SkipWithError("the ticket did not print");
}
BENCHMARK(BM_TicketToPdf)->Unit(benchmark::kMillisecond)->MinTime(2);

// Opens the payment table under alias WDATA and its lines under alias DETAIL. The range argument
// gives the number of lines (200 here), and each line carries the same INDENT key as the payment
// record.
void BM_VoucherToPdf(benchmark::State& state) {
    ui::PdfSession session;
    Site site;
    for (const char* t : {"FARMER", "AUDIT"})
        if (!site.open(t, t)) return state.SkipWithError("cannot open the code tables");
    if (!site.open("MONEY1", "WDATA") || !site.open("DETAIL1", "DETAIL"))
        return state.SkipWithError("cannot open the payments");
    site.add("FARMER", {{"CODE", text("S001")}, {"NAME", text("นายสมชาย ใจดี")}});
    const std::string key = "202612130000001";
    const int32_t day = date::fromYmd(2026, 12, 13);
    const int lines = static_cast<int>(state.range(0));
    double total = 0;
    // Line i has RECORD 20261213 followed by 100+i in seven digits (0000101 for i = 1), TICKET
    // 1000+i in six digits, and AMOUNT 1000+i. With 200 lines the total is 200×1000 + 200×201/2 =
    // 220100.
    for (int i = 1; i <= lines; ++i) {
        char record[32], ticket[16];
        std::snprintf(record, sizeof record, "20261213%07d", 100 + i);
        std::snprintf(ticket, sizeof ticket, "%06d", 1000 + i);
        total += 1000 + i;
        site.add("DETAIL", {{"INDENT", text(key)},
                            {"RECORD", text(record)},
                            {"DOC_NO", text("000077")},
                            {"TYPE", text("REC")},
                            {"TICKET", text(ticket)},
                            {"DATE", Value::date(day)},
                            {"TIME", text("08:30:00")},
                            {"AMOUNT", Value::number(1000 + i, 2)}});
    }
    // The payment record repeats the lines' INDENT key, and its AMOUNT and CASH both equal the sum
    // of the lines.
    site.add("WDATA", {{"TICKET", text("000077")},
                       {"DATE", Value::date(day)},
                       {"INDENT", text(key)},
                       {"COMPANY", text("S001")},
                       {"AMOUNT", Value::number(total, 2)},
                       {"CASH", Value::number(total, 2)},
                       {"STAFF", text("BOSS")}});
    site.ws().setRelation("WDATA", "FARMER", "COMPANY");
    site.ws().select("WDATA");
    // Prints with detail and without checkSeal.
    for (auto _ : state)
        if (!site.print("Money1", true, false))
            return state.SkipWithError("the voucher did not print");
    // Ceiling of lines over eight lines to a page: (200 + 7) / 8 = 25.
    state.counters["pages"] = (lines + 7) / 8;
}
BENCHMARK(BM_VoucherToPdf)->Arg(200)->Unit(benchmark::kMillisecond)->MinTime(3);

}  // namespace
