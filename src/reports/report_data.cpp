/*
 * Opens the tables a report reads, declares its selection values and tests whether the current
 * detail record belongs in the report. openReportTables picks code tables and a live detail table
 * by family and kind digit and ties them with relations. declareSelection then reads the first and
 * last codes of those open tables for the default ranges, and belongs compares detail fields
 * against those registry values on each call.
 */
#include "reports/report_data.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"
#include "storage/lock_posix.h"

namespace wb::reports {

namespace {

namespace cat = wb::catalogue;

// The folder named by a catalogue directory's setting, trimmed and made portable; empty when the
// setting is missing or not text.
std::string dirOf(Registry& r, cat::Dir d) {
    const Value* v = r.find(cat::dirSetting(d));
    return v && v->isText() ? fsname::portable(std::string(trimBlanks(v->str()))) : std::string();
}

// CUSER trimmed, or WBCTL when it is missing or not text; a blank text CUSER stays empty.
std::string user(Registry& r) {
    const Value* v = r.find("CUSER");
    return v && v->isText() ? std::string(trimBlanks(v->str())) : std::string("WBCTL");
}

// The fifth character as a digit, else 0: "STA04" gives 4, "STA0X" gives 0.
int kindDigit(const std::string& code) {
    return code.size() >= 5 && code[4] >= '0' && code[4] <= '9' ? code[4] - '0' : 0;
}

std::string text(WorkArea& a, int field) {
    return field >= 0 ? a.get(field).str() : std::string();
}

// A code table of the catalogue opened shared under its own name, in code order.
bool openCode(DataEnv& env, const std::string& name, const std::string& alias = {}) {
    // Only catalogue tables of kind Code are accepted; the first index gives the order, and the
    // alias defaults to the table's name.
    const cat::TableDef* t = cat::findTable(name);
    if (!t || t->kind != cat::Kind::Code) {
        env.prompt.stop("ไม่พบแฟ้ม " + cp874::toUtf8(name), "ส่วนการเปิดแฟ้ม");
        return false;
    }
    Workspace& ws = env.access.workspace();
    ws.select(0);
    return env.access.open(dirOf(ws.values(), t->dir), std::string(t->file),
                           std::string(t->indexes[0].key), false, std::string(t->description),
                           std::string(t->indexes[0].file), alias.empty() ? name : alias);
}

// A live table opened shared under `alias`, ordered by a private index of `key` in the
// user's work folder.
bool openOrdered(DataEnv& env, const std::string& name, const std::string& alias,
                 const std::string& key) {
    const cat::TableDef* t = cat::findTable(name);
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    const std::string display = std::string(t->description);
    // A table already open under the alias is closed first, so a second call reopens it.
    ws.close(alias);
    const std::string dir = dirOf(r, t->dir);
    // Looked for first, so a missing file is told as not found rather than as an open failure.
    if (!fsname::findFile(dir, std::string(t->file) + ".DBF")) {
        env.prompt.stop("ไม่พบแฟ้ม " + display, "ส่วนการเปิดแฟ้ม");
        return false;
    }
    ws.select(0);
    if (!env.access.net_use(fsname::join(dir, std::string(t->file)), false,
                            TableAccess::kOpenSeconds, alias)) {
        env.prompt.stop("ไม่สามารถเปิดแฟ้ม " + display, "ส่วนการเปิดแฟ้ม");
        return false;
    }
    WorkArea& a = *ws.area(alias);
    // The private index is named Y_ for the head alias, X_ otherwise, plus the user, and rebuilt
    // from key on every call.
    const std::string ntx = fsname::forCreate(
        fsname::join(dirOf(r, cat::Dir::Work), (alias == "head" ? "Y_" : "X_") + user(r) + ".NTX"));
    WorkArea::buildIndex(a.table(), ntx, key, true);
    a.addIndex(ntx);
    a.top();
    ws.unlockAll();
    return true;
}

}  // namespace

std::string familyOf(const std::string& code) {
    return cp874::upper(code.substr(0, 3));
}

// A rate of 0 counts as 1, so a unit without a rate leaves the quantity unchanged; 2.5 stays 2.5.
double unitFactor(double rate) {
    return rate == 0 ? 1 : rate;
}

// Closing the descriptor is what ends the hold taken by tryTake.
PreparationLock::~PreparationLock() {
    if (fd_ >= 0) ::close(fd_);
}

bool PreparationLock::tryTake(const std::string& dir) {
    // REPORT.LCK is opened, created if absent, whenever no descriptor is kept; an open failure
    // raises EG_OPEN.
    if (fd_ < 0) {
        const std::string path = fsname::join(dir, "REPORT.LCK");
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ < 0) raise(EG_OPEN, "REPORT", 4, "cannot open " + path);
    }
    // Tried once on the range 0,1; on refusal the descriptor is closed, so held() is false and the
    // next call reopens the file.
    if (lock::tryLock(fd_, 0, 1, lock::Mode::Exclusive)) return true;
    ::close(fd_);
    fd_ = -1;
    return false;
}

// ---------------------------------------------------------------- tables of the forms

bool openReportTables(DataEnv& env, const std::string& code, const Definition& def) {
    // n is 0 when the fifth character is no digit, which sends TRK, MON and STA to the final
    // branch.
    const std::string fam = familyOf(code);
    const int n = kindDigit(code);
    const std::string& key = def.index.value;
    Workspace& ws = env.access.workspace();
    if (fam == "COD") return openCode(env, def.files.value);
    if (fam == "TRK" && n >= 1 && n <= 4) {
        // Kinds 1 and 2 pair the weighings with FARMER, 3 and 4 with COMPANY; detail is WDATA1 to
        // WDATA4 ordered by I,INDEX.
        const std::string party = n <= 2 ? "FARMER" : "COMPANY";
        if (!openCode(env, "WHOUSE") || !openCode(env, "PRODUCT") || !openCode(env, party) ||
            !openOrdered(env, "WDATA" + std::to_string(n), "detail", key))
            return false;
        // The party relation follows detail->company whichever party table was opened.
        ws.setRelation("detail", party, "detail->company");
        ws.setRelation("detail", "PRODUCT", "detail->product");
        ws.setRelation("detail", "WHOUSE", "detail->whouse");
    } else if (fam == "TRK" && n == 5) {
        if (!openCode(env, "COMPANY") || !openOrdered(env, "WDATA5", "detail", key)) return false;
        ws.setRelation("detail", "COMPANY", "detail->company");
    } else if (fam == "MON" && n >= 1 && n <= 4) {
        const std::string party = n == 1 || n == 3 ? "FARMER" : "COMPANY";
        if (!openCode(env, party)) return false;
        const std::string money = "MONEY" + std::to_string(n);
        // Kinds 1 and 2 join lines DETAILn to heads MONEYn by date text and document number; kinds
        // 3 and 4 read MONEYn itself as detail.
        if (n <= 2) {
            const cat::TableDef* h = cat::findTable(money);
            ws.select(0);
            if (!env.access.open(dirOf(ws.values(), h->dir), money, std::string(h->indexes[0].key),
                                 false, std::string(h->description), money, "head") ||
                !openOrdered(env, "DETAIL" + std::to_string(n), "detail", key))
                return false;
            ws.setRelation("detail", "head", "dtos(detail->doc_date)+detail->doc_no");
            ws.setRelation("detail", party, "head->company");
        } else {
            if (!openOrdered(env, money, "detail", key)) return false;
            ws.setRelation("detail", party, "detail->company");
        }
    } else if (fam == "STK") {
        // STOCK1 is opened as head under its catalogue index and DETAIL3 as detail, joined the
        // same way as the MON heads.
        const cat::TableDef* h = cat::findTable("STOCK1");
        if (!openCode(env, "PRODUCT")) return false;
        ws.select(0);
        if (!env.access.open(dirOf(ws.values(), h->dir), "STOCK1", std::string(h->indexes[0].key),
                             false, std::string(h->description), "STOCK1", "head") ||
            !openOrdered(env, "DETAIL3", "detail", key))
            return false;
        ws.setRelation("detail", "head", "dtos(detail->doc_date)+detail->doc_no");
        ws.setRelation("detail", "PRODUCT", "detail->code");
    } else if (fam == "STA" && n >= 1 && n <= 4) {
        // Indexed by n - 1; a status report's order comes from kKey, so I,INDEX is not used for
        // STA.
        static const char* const kTable[] = {"STOCK", "APACC", "ARACC", "ORACC"};
        static const char* const kKey[] = {"CODE+WHOUSE", "CODE", "CODE", "COMPANY+PRODUCT+CODE"};
        // Kind 1 needs PRODUCT, 2 FARMER, 3 COMPANY, and 4 both COMPANY and PRODUCT.
        if (n == 1 && !openCode(env, "PRODUCT")) return false;
        if (n == 2 && !openCode(env, "FARMER")) return false;
        if ((n == 3 || n == 4) && !openCode(env, "COMPANY")) return false;
        if (n == 4 && !openCode(env, "PRODUCT")) return false;
        if (!openOrdered(env, kTable[n - 1], "detail", kKey[n - 1])) return false;
        if (n == 1) ws.setRelation("detail", "PRODUCT", "detail->code");
        if (n == 2) ws.setRelation("detail", "FARMER", "detail->code");
        if (n == 3) ws.setRelation("detail", "COMPANY", "detail->code");
        if (n == 4) {
            ws.setRelation("detail", "COMPANY", "detail->company");
            ws.setRelation("detail", "PRODUCT", "detail->product");
        }
    } else if (fam == "ACC") {
        // ACC opens only code tables and no detail.
        for (const char* t : {"UNIT", "FARMER", "COMPANY", "PRODUCT"})
            if (!openCode(env, t)) return false;
    } else if (fam == "GLR") {
        return true;
    } else {
        return true;  // told by the preparation
    }
    if (ws.area("detail")) ws.select("detail");
    return true;
}

// ---------------------------------------------------------------- selection values

namespace {

// First and last CODE of the table in its current order, both empty when the alias is not open or
// has no records; the area is left at its top.
std::pair<std::string, std::string> codeRange(Workspace& ws, const std::string& alias) {
    WorkArea* a = ws.area(alias);
    if (!a) return {"", ""};
    const int f = a->fieldIndex("CODE");
    a->top();
    std::string first = a->eof() ? std::string() : text(*a, f);
    a->bottom();
    std::string last = a->eof() ? std::string() : text(*a, f);
    a->top();
    return {first, last};
}

}  // namespace

void declareSelection(DataEnv& env, const std::string& code, const Definition& def) {
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    const std::string fam = familyOf(code);
    const int n = kindDigit(code);
    std::string party;
    // The main range's table mirrors the party chosen in openReportTables; COD ranges over the
    // I,FILES table itself.
    if (fam == "TRK") party = n <= 2 ? "FARMER" : "COMPANY";
    if (fam == "MON") party = n == 1 || n == 3 ? "FARMER" : "COMPANY";
    if (fam == "STK") party = "PRODUCT";
    if (fam == "STA") party = n == 1 ? "PRODUCT" : n == 2 ? "FARMER" : "COMPANY";
    if (fam == "ACC") party = "FARMER";
    if (fam == "COD") party = def.files.value;
    const auto codes = codeRange(ws, party);
    const auto customers = codeRange(ws, "COMPANY");
    const auto products = codeRange(ws, "PRODUCT");
    const auto houses = codeRange(ws, "WHOUSE");
    auto text = [&](const char* name, const std::string& v) { r.declare(name, Value::text(v)); };
    text("CCODBEG", codes.first);
    text("CCODEND", codes.second);
    text("CCOD2BEG", customers.first);
    text("CCOD2END", customers.second);
    // For ACC the document range holds product codes, which belongs form 4 tests against PRODUCT;
    // other families get the fixed 000000-999999.
    text("CDOCBEG", fam == "ACC" ? products.first : "000000");
    text("CDOCEND", fam == "ACC" ? products.second : "999999");
    text("CPROBEG", products.first);
    text("CPROEND", products.second);
    text("CWHOBEG", houses.first);
    text("CWHOEND", houses.second);
    // Both date ends start at today, so the default range is one day.
    r.declare("CDAYBEG", Value::date(date::today()));
    r.declare("CDAYEND", Value::date(date::today()));
    r.declare("NACTUAL", Value::number(0));
}

// ---------------------------------------------------------------- belongs

namespace {

// Each end is compared over its own length: with both ends "A1", "A123" is in range, and an empty
// end accepts everything on its side.
bool inRange(const std::string& v, const Registry& r, const char* from, const char* to) {
    const std::string a = r.get(from).str(), b = r.get(to).str();
    // Text compared as text: the field against each end over the end's own length, as "="
    // and "<=" compare in the language.
    auto cmp = [](const std::string& x, const std::string& y) { return x.compare(0, y.size(), y); };
    return cmp(v, a) >= 0 && (cmp(v, b) <= 0);
}

bool inDays(int32_t d, const Registry& r) {
    return d >= r.get("CDAYBEG").day() && d <= r.get("CDAYEND").day();
}

// A missing area gives empty text, which fails any range whose start is not empty.
std::string field(WorkArea* a, const char* name) {
    return a ? a->get(name).str() : std::string();
}

}  // namespace

bool belongs(Workspace& ws, const std::string& code, const Definition& def) {
    WorkArea* d = ws.area("detail");
    if (!d || d->eof() || d->deleted()) return false;
    const Registry& r = ws.values();
    // The condition is compiled and evaluated with detail selected on every call, and a false
    // result rejects the record before any range.
    if (!def.condition.value.empty()) {
        ws.select("detail");
        expr::Context ctx = ws.context();
        if (!expr::eval(expr::compile(def.condition.value), ctx).truth()) return false;
    }
    const std::string fam = familyOf(code);
    const int n = kindDigit(code);
    // An empty I,FORMS counts as '5', which, like any form without a case, applies no range,
    // leaving only the condition.
    const char form = def.forms.value.empty() ? '5' : def.forms.value[0];
    switch (form) {
        case '1':
            return inRange(field(d, "CODE"), r, "CCODBEG", "CCODEND");
        case '2':
            // MON kinds 1 and 2 test the related head record and fail when it is at end of file.
            if (fam == "MON" && n <= 2) {
                WorkArea* h = ws.area("head");
                return h && !h->eof() && inRange(field(h, "COMPANY"), r, "CCODBEG", "CCODEND") &&
                       inRange(field(h, "TICKET"), r, "CDOCBEG", "CDOCEND") &&
                       inDays(h->get("DATE").day(), r);
            }
            if (fam == "STK")
                return inRange(field(d, "CODE"), r, "CCODBEG", "CCODEND") &&
                       inRange(field(d, "DOC_NO"), r, "CDOCBEG", "CDOCEND") &&
                       inDays(d->get("DOC_DATE").day(), r);
            return inRange(field(d, "COMPANY"), r, "CCODBEG", "CCODEND") &&
                   inRange(field(d, "TICKET"), r, "CDOCBEG", "CDOCEND") &&
                   inDays(d->get("DATE").day(), r);
        case '3':
            // STA kind 4 ranges on COMPANY; every other form-3 report on CODE.
            return inRange(field(d, fam == "STA" && n == 4 ? "COMPANY" : "CODE"), r, "CCODBEG",
                           "CCODEND");
        case '4': {
            // A field holding kMarker passes its range whatever the range is; the date must still
            // fall within CDAYBEG..CDAYEND.
            auto orMarker = [&](const char* f, const char* a, const char* b) {
                const std::string v = field(d, f);
                return v == kMarker || inRange(v, r, a, b);
            };
            return orMarker("FARMER", "CCODBEG", "CCODEND") &&
                   orMarker("COMPANY", "CCOD2BEG", "CCOD2END") &&
                   orMarker("PRODUCT", "CDOCBEG", "CDOCEND") && inDays(d->get("DATE").day(), r);
        }
        case '6':
            return inRange(field(d, "COMPANY"), r, "CCODBEG", "CCODEND") &&
                   inRange(field(d, "TICKET"), r, "CDOCBEG", "CDOCEND") &&
                   inDays(d->get("DAYIN").day(), r) &&
                   inRange(field(d, "PRODUCT"), r, "CPROBEG", "CPROEND") &&
                   inRange(field(d, "WHOUSE"), r, "CWHOBEG", "CWHOEND");
        case '7':
            return inRange(field(d, "COMPANY"), r, "CCODBEG", "CCODEND") &&
                   inRange(field(d, "TICKET"), r, "CDOCBEG", "CDOCEND") &&
                   inDays(d->get("DAYIN").day(), r);
        default:
            return true;
    }
}

}  // namespace wb::reports
