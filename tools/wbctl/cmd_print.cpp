// wbctl print FORM --settings FILE (--kind 1..5 | --table MONEY1..4|STOCK1) --ticket NUMBER
//            --pdf OUT.pdf [--user CODE]
//
// Prints one document through the form printing of the screens onto a PDF file: the
// weighing ticket of a kind (seal checked, as the weighing screens print it) or a money or
// production document (with its detail lines where it has them; a money document related to
// its party's code table by COMPANY, production lines to PRODUCT by CODE). A ticket's form sees
// what the weighing screen gives it: the code tables of the party (FARMER or COMPANY), PRODUCT,
// WHOUSE and UNIT related to the ticket, and the captions CREMNAME1-4 and CADJNAME1-6. A copy for
// the files: the record's print count and the audit log are left alone. The form work table is the
// one of
// --user (default WBCTL) in the work folder. The Thai messages of the printing go to stderr;
// exit 1 when nothing was printed, 2 on bad usage.
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/cp874.h"
#include "base/inifile.h"
#include "base/registry.h"
#include "base/text.h"
#include "commands.h"
#include "documents/proprn.h"
#include "settings_values.h"
#include "shell/settings.h"
#include "shell/settings_names.h"
#include "stderr_prompt.h"
#include "storage/catalogue.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "weighing/weighing_form.h"
#include "weighing/weighing_kind.h"
#ifdef WB_WITH_QTPRINT
#include "ui/pdf_print.h"
#endif

namespace wbctl {

namespace {

int usage() {
    std::fprintf(stderr,
                 "usage: wbctl print FORM --settings FILE (--kind 1..5 | --table "
                 "MONEY1..4|STOCK1)\n"
                 "                  --ticket NUMBER --pdf OUT.pdf [--user CODE]\n");
    return 2;
}

struct Document {
    std::string table;   // catalogue name
    std::string detail;  // "" when the document has no lines
    bool weighing = false;
    int kind = 0;       // weighing kind
    std::string party;  // money documents: the party's code table, related by COMPANY
};

std::optional<Document> documentOf(const std::map<std::string, std::string>& opts) {
    if (opts.count("--kind") == opts.count("--table")) return std::nullopt;
    if (opts.count("--kind")) {
        const std::string& k = opts.at("--kind");
        if (k.size() != 1 || k[0] < '1' || k[0] > '5') return std::nullopt;
        return Document{"WDATA" + k, "", true, k[0] - '0', ""};
    }
    static const std::map<std::string, std::pair<std::string, std::string>> detailOf = {
        {"MONEY1", {"DETAIL1", "FARMER"}},
        {"MONEY2", {"DETAIL2", "COMPANY"}},
        {"MONEY3", {"", "FARMER"}},
        {"MONEY4", {"", "COMPANY"}},
        {"STOCK1", {"DETAIL3", ""}}};
    auto it = detailOf.find(wb::cp874::upper(opts.at("--table")));
    if (it == detailOf.end()) return std::nullopt;
    return Document{it->first, it->second.first, false, 0, it->second.second};
}

// The ticket number as the tables hold it: six digits, zeros in front of a shorter number.
std::string ticketText(const std::string& t) {
    std::string s(wb::trimBlanks(t));
    bool digits = !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
    if (digits && s.size() < wb::catalogue::kNumberLength)
        s.insert(0, wb::catalogue::kNumberLength - s.size(), '0');
    return s;
}

bool openDocumentTables(wb::TableAccess& access, const wb::Registry& values, const Document& doc) {
    auto dir = [&](const wb::catalogue::TableDef& d) {
        return values.get(wb::catalogue::dirSetting(d.dir)).str();
    };
    const wb::catalogue::TableDef* t = wb::catalogue::findTable(doc.table);
    wb::Workspace& ws = access.workspace();
    std::vector<std::pair<std::string, std::string>> related;  // alias, field of WDATA
    if (doc.weighing) {
        const wb::weighing::WeighingKind* k = wb::weighing::weighingKind(doc.kind);
        related = {{k ? std::string(k->partyTable) : "COMPANY", "COMPANY"},
                   {"PRODUCT", "PRODUCT"},
                   {"WHOUSE", "WHOUSE"},
                   {"UNIT", "UNIT"}};
    } else if (!doc.party.empty()) {
        related = {{doc.party, "COMPANY"}};  // as the money screens show the party's name
    }
    // Production lines name their product by CODE.
    std::vector<std::pair<std::string, std::string>> detailRelated;
    if (doc.detail == "DETAIL3") detailRelated = {{"PRODUCT", "CODE"}};
    for (const auto* list : {&related, &detailRelated}) {
        for (const auto& [alias, field] : *list) {
            if (ws.area(alias)) continue;
            const wb::catalogue::TableDef* c = wb::catalogue::findTable(alias);
            ws.select(0);
            if (!access.open(dir(*c), std::string(c->file), std::string(c->indexes[0].key), false,
                             std::string(c->description), std::string(c->indexes[0].file), alias))
                return false;
        }
    }
    ws.select(0);
    if (doc.weighing) {
        if (!access.opentrk(dir(*t), std::string(t->file), "WDATA")) return false;
    } else if (!access.open(dir(*t), std::string(t->file), std::string(t->indexes[0].key), false,
                            std::string(t->description), std::string(t->indexes[0].file),
                            "WDATA")) {
        return false;
    }
    if (!doc.detail.empty()) {
        const wb::catalogue::TableDef* d = wb::catalogue::findTable(doc.detail);
        ws.select(0);
        if (!access.open(dir(*d), std::string(d->file), std::string(d->indexes[0].key), false,
                         std::string(d->description), std::string(d->indexes[0].file), "DETAIL"))
            return false;
    }
    for (const auto& [alias, field] : related) ws.setRelation("WDATA", alias, field);
    for (const auto& [alias, field] : detailRelated) ws.setRelation("DETAIL", alias, field);
    ws.select("WDATA");
    return true;
}

}  // namespace

int cmdPrint(int argc, char** argv) {
    if (argc < 1 || argv[0][0] == '-') return usage();
    const std::string form = argv[0];
    std::map<std::string, std::string> opts;
    for (int i = 1; i < argc; i += 2) {
        const std::string o = argv[i];
        if (i + 1 >= argc || opts.count(o) ||
            (o != "--settings" && o != "--kind" && o != "--table" && o != "--ticket" &&
             o != "--pdf" && o != "--user"))
            return usage();
        opts[o] = argv[i + 1];
    }
    for (const char* required : {"--settings", "--ticket", "--pdf"})
        if (!opts.count(required)) return usage();
    const std::optional<Document> doc = documentOf(opts);
    if (!doc) return usage();
    for (const auto& [o, v] : opts)
        if (!wb::cp874::representable(v) || !wb::cp874::representable(form)) {
            std::fprintf(stderr, "wbctl print: %s holds characters outside code page 874\n",
                         o.c_str());
            return 2;
        }
#ifndef WB_WITH_QTPRINT
    std::fprintf(stderr, "wbctl print: this wbctl was built without Qt and cannot print\n");
    return 1;
#else
    const std::string iniPath = opts["--settings"];
    // The program-wide values as start-up holds them, read without writing the file.
    std::string error;
    wb::Registry values;
    std::optional<wb::IniFile> ini = loadSettingsValues(iniPath, values, &error);
    if (!ini) {
        std::fprintf(stderr, "wbctl print: %s\n", error.c_str());
        return 1;
    }
    values.set("CUSER", wb::Value::text(wb::cp874::upper(
                            wb::cp874::fromUtf8(opts.count("--user") ? opts["--user"] : "WBCTL"))));

    if (doc->weighing && doc->kind <= 4) {
        const wb::weighing::WeighingSettings names =
            wb::weighing::readWeighingSettings(*ini, doc->kind, wb::shell::caption);
        for (int i = 0; i < 4; ++i)
            values.set("CREMNAME" + std::to_string(i + 1), wb::Value::text(names.remarkNames[i]));
        for (int i = 0; i < 6; ++i)
            values.set("CADJNAME" + std::to_string(i + 1), wb::Value::text(names.adjustNames[i]));
    }

    StderrPrompt prompt;
    wb::Workspace ws(values);
    wb::TableAccess access(ws, prompt, wb::steadyClock());
    if (!openDocumentTables(access, values, *doc)) return 1;

    const std::string ticket = ticketText(wb::cp874::fromUtf8(opts["--ticket"]));
    wb::WorkArea& w = *ws.area("WDATA");
    w.setOrder(0);
    for (w.top(); !w.eof(); w.skip())
        if (wb::trimBlanks(w.get("TICKET").str()) == ticket) break;
    if (w.eof()) {
        prompt.stop("ไม่พบเลขที่เอกสาร " + wb::cp874::toUtf8(ticket), wb::documents::kPrintTitle);
        return 1;
    }

    wb::ui::PdfSession session;
    if (!wb::ui::PdfSession::thaiFonts())
        std::fprintf(stderr, "wbctl print: no Thai font is installed; Thai prints as boxes\n");
    std::unique_ptr<wb::documents::PrintDevice> device = wb::ui::pdfDevice(opts["--pdf"], prompt);
    wb::documents::PrintEnv env{access, prompt, *device, wb::steadyClock(), false};
    const bool printed =
        wb::documents::proprn(env, wb::cp874::fromUtf8(form), !doc->detail.empty(), doc->weighing);
    access.close_all();
    if (!printed) return 1;
    std::printf("%s\n", opts["--pdf"].c_str());
    return 0;
#endif
}

}  // namespace wbctl
