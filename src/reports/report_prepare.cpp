// The work tables of the movement (ACC) and summary (GLR) reports; see report_data.h.
#include <filesystem>
#include <map>
#include <tuple>

#include "base/cp874.h"
#include "base/date.h"
#include "base/error.h"
#include "base/text.h"
#include "reports/report_data.h"
#include "storage/catalogue.h"
#include "storage/dbf.h"
#include "storage/fsname.h"

namespace wb::reports {

namespace {

namespace cat = wb::catalogue;

constexpr const char* kWorkTitle = "  ส่วนการจัดทำรายงาน";

// A missing or non-text folder setting gives an empty path.
std::string dirOf(Registry& r, cat::Dir d) {
    const Value* v = r.find(cat::dirSetting(d));
    return v && v->isText() ? fsname::portable(std::string(trimBlanks(v->str()))) : std::string();
}

// A CUSER that is text but blank gives an empty user, not the default.
std::string userOf(Registry& r) {
    const Value* v = r.find("CUSER");
    return v && v->isText() ? std::string(trimBlanks(v->str())) : std::string("WBCTL");
}

// The work table D_ + user, made afresh and opened exclusively as `detail` (no index yet:
// rows go in first, the order is built once at the end).
bool makeWorkTable(DataEnv& env, const char* catalogueName) {
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    const cat::TableDef* t = cat::findTable(catalogueName);
    const std::string dir = dirOf(r, cat::Dir::Work);
    const std::string base = cat::workFileName(*t, userOf(r));
    // detail is closed first so that the old work file is not held open while its index is deleted
    // and the table is created again.
    ws.close("detail");
    // The old index is deleted because the rows are written first and indexWorkTable builds a new
    // one afterwards.
    if (auto old = fsname::findFile(dir, base + ".NTX")) std::filesystem::remove(*old);
    try {
        dbf::DbfTable::create(fsname::forCreate(fsname::join(dir, base + ".DBF")),
                              cat::dbfFields(*t));
    } catch (const Error&) {
        env.prompt.info("แฟ้มรายงานกำลังถูกใช้", kWorkTitle);
        return false;
    }
    ws.select(0);
    if (!env.access.net_use(fsname::join(dir, base), true, 5, "detail")) {
        env.prompt.info("แฟ้มรายงานกำลังถูกใช้", kWorkTitle);
        return false;
    }
    return true;
}

// The index file name always comes from the D_ACC catalogue entry, whichever report built the
// table.
void indexWorkTable(DataEnv& env, const std::string& key) {
    Workspace& ws = env.access.workspace();
    WorkArea& d = *ws.area("detail");
    const cat::TableDef* t = cat::findTable("D_ACC");
    const std::string ntx = fsname::forCreate(fsname::join(
        dirOf(ws.values(), cat::Dir::Work), cat::workFileName(*t, userOf(ws.values())) + ".NTX"));
    // Rows are flushed first so that the new index covers every appended row; the table is then
    // positioned on the first key.
    d.flush();
    WorkArea::buildIndex(d.table(), ntx, key, true);
    d.addIndex(ntx);
    d.top();
}

bool openLive(DataEnv& env, const std::string& name, const std::string& alias) {
    const cat::TableDef* t = cat::findTable(name);
    Workspace& ws = env.access.workspace();
    ws.select(0);
    // Weighing tables go through opentrk; any other table opens with its first catalogue index as
    // both key and order file.
    if (t->kind == cat::Kind::Weighing)
        return env.access.opentrk(dirOf(ws.values(), t->dir), std::string(t->file), alias);
    return env.access.open(dirOf(ws.values(), t->dir), std::string(t->file),
                           std::string(t->indexes[0].key), false, std::string(t->description),
                           std::string(t->indexes[0].file), alias);
}

// Field numbers of one source table, looked up once.
struct Fields {
    int date, ticket, company, product, whouse, unit, qty, cash, drcr, cheque, stat, code;
    explicit Fields(WorkArea& a, bool weighing, bool line) {
        // Production lines read DOC_DATE, DOC_NO and CODE; weighings read DAYIN, money documents
        // read DATE, and both read TICKET and PRODUCT.
        date = a.fieldIndex(line ? "DOC_DATE" : weighing ? "DAYIN" : "DATE");
        ticket = a.fieldIndex(line ? "DOC_NO" : "TICKET");
        company = a.fieldIndex("COMPANY");
        product = a.fieldIndex(line ? "CODE" : "PRODUCT");
        whouse = a.fieldIndex("WHOUSE");
        unit = a.fieldIndex("UNIT");
        qty = a.fieldIndex("QTY");
        cash = a.fieldIndex("CASH");
        drcr = a.fieldIndex("DRCR");
        cheque = a.fieldIndex("CHEQUE");
        stat = a.fieldIndex("STAT");
        code = a.fieldIndex("CODE");
    }
};

// A negative field number means the field is missing: it reads as 0 or as empty text.
double num(WorkArea& a, int f) {
    return f >= 0 ? a.get(f).num() : 0;
}
std::string str(WorkArea& a, int f) {
    return f >= 0 ? a.get(f).str() : std::string();
}

struct Row {
    std::string type;
    int32_t date = 0;
    // Parties and product start as kMarker, so a movement that does not set them carries the
    // marker instead of blanks.
    std::string ticket, company = kMarker, farmer = kMarker, product = kMarker, whouse, unit;
    double qty = 0, cash = 0, drcr = 0, cheque = 0, borrow = 0;
};

// The reversals are gathered per balance record and written once each at the end: the
// same sums as one write per movement, at a fraction of the writes on a shared drive.
struct Reversal {
    // The key is the product code followed by the warehouse; applyReversal splits it after 10
    // characters.
    std::map<std::string, double> stock;                                  // product + warehouse
    // Keyed by party code; first is the balance change, second the loan change.
    std::map<std::string, std::pair<double, double>> supplier, customer;  // balance, loan
};

class Movements {
  public:
    Movements(DataEnv& env) : env_(env), ws_(env.access.workspace()) {}
    bool build(const Definition& def);

  private:
    void append(const Row& r);
    void revcalc(int kind, WorkArea& w, const Fields& f, double rate);
    bool applyReversal();
    void progress(int p) {
        ws_.values().set("NACTUAL", Value::number(p));
        if (env_.progress) env_.progress(p);
    }

    DataEnv& env_;
    Workspace& ws_;
    Reversal rev_;
    // Work-table field numbers in the order of the names in append, looked up on the first row
    // only.
    int fields_[13] = {};
    bool looked_ = false;
};

void Movements::append(const Row& r) {
    WorkArea& d = *ws_.area("detail");
    if (!looked_) {
        looked_ = true;
        const char* names[] = {"TYPE", "DATE", "TICKET", "COMPANY", "FARMER", "PRODUCT", "WHOUSE",
                               "UNIT", "QTY",  "CASH",   "DRCR",    "CHEQUE", "BORROW"};
        for (int i = 0; i < 13; ++i) fields_[i] = d.fieldIndex(names[i]);
    }
    d.append();
    d.replace(fields_[0], Value::text(r.type));
    d.replace(fields_[1], Value::date(r.date));
    d.replace(fields_[2], Value::text(r.ticket));
    d.replace(fields_[3], Value::text(r.company));
    d.replace(fields_[4], Value::text(r.farmer));
    d.replace(fields_[5], Value::text(r.product));
    d.replace(fields_[6], Value::text(r.whouse));
    d.replace(fields_[7], Value::text(r.unit));
    const double v[] = {r.qty, r.cash, r.drcr, r.cheque, r.borrow};
    // The five amounts are stored with two decimals.
    for (int i = 0; i < 5; ++i) d.replace(fields_[8 + i], Value::number(v[i], 2));
}

void Movements::revcalc(int kind, WorkArea& w, const Fields& f, double rate) {
    // Indexed by kind: 1..5 are the WDATA tables, 6..9 the MONEY tables, and 10 the production
    // lines.
    static const char* const kType[] = {"",     "REC",  "CAN",  "INV",  "RET", "SCL",
                                        "MON1", "MON2", "MON3", "MON4", "STK1"};
    Row r;
    r.type = kType[kind];
    r.date = w.get(f.date).day();
    r.ticket = str(w, f.ticket);
    const std::string party = str(w, f.company);
    const double cash = num(w, f.cash), drcr = num(w, f.drcr), cheque = num(w, f.cheque);
    double stock = 0, supBal = 0, supLoan = 0, cusBal = 0, cusLoan = 0;
    // Goods kinds 1 and 2 belong to a farmer, and 3 and 4 to a company. Kind 1 with qty 500 and
    // DRCR 1200 gathers -500 for the product and warehouse and -1200 for the farmer's balance.
    if (kind <= 4) {
        (kind <= 2 ? r.farmer : r.company) = party;
        r.product = str(w, f.product);
        r.whouse = str(w, f.whouse);
        r.unit = str(w, f.unit);
        r.qty = num(w, f.qty);
        r.cash = cash;
        r.drcr = drcr;
        r.cheque = cheque;
        static const int kStock[] = {0, -1, +1, +1, -1};
        stock = kStock[kind] * r.qty;
        if (kind == 1) supBal = -drcr;
        if (kind == 2) supBal = +drcr;
        if (kind == 3) cusBal = -drcr;
        if (kind == 4) cusBal = +drcr;
    } else if (kind == 5) {
        r.company = party;
        r.whouse = r.unit = "";
        r.cash = cash;
        r.drcr = drcr;
        cusBal = -drcr;
    } else if (kind <= 9) {
        (kind == 6 || kind == 8 ? r.farmer : r.company) = party;
        r.whouse = r.unit = "";
        r.cash = cash;
        r.cheque = cheque;
        if (kind <= 7) r.borrow = drcr;
        if (kind == 6) supBal = cash + cheque, supLoan = drcr;
        if (kind == 7) cusBal = cash + cheque, cusLoan = drcr;
        if (kind == 8) supLoan = -(cash + cheque);
        if (kind == 9) cusLoan = -(cash + cheque);
    } else {
        r.product = str(w, f.product);
        r.whouse = str(w, f.whouse);
        r.unit = str(w, f.unit);
        // Production quantity is converted by the unit's factor, so qty 4 with a factor of 25
        // stores 100 and gathers -100 for stock; no party is set.
        r.qty = num(w, f.qty) * rate;
        stock = -r.qty;
    }
    append(r);
    // Zero changes create no map entry, but entries whose changes cancel out are still written.
    if (stock != 0) rev_.stock[r.product + r.whouse] += stock;
    if (supBal != 0 || supLoan != 0) {
        auto& s = rev_.supplier[r.farmer];
        s.first += supBal;
        s.second += supLoan;
    }
    if (cusBal != 0 || cusLoan != 0) {
        auto& c = rev_.customer[r.company];
        c.first += cusBal;
        c.second += cusLoan;
    }
}

// BEGIN := BALANCE (and BBEGIN := BORROW) for every record, then the gathered reversals
// added, appending the balance records that do not exist yet. Every write under its lock.
bool Movements::applyReversal() {
    struct Target {
        const char* table;
        bool accounts;
    };
    // Each table is opened under an alias equal to its own name, one after the other.
    for (const Target& t : {Target{"STOCK", false}, Target{"APACC", true}, Target{"ARACC", true}}) {
        if (!openLive(env_, t.table, t.table)) return false;
        WorkArea& a = *ws_.area(t.table);
        const int code = a.fieldIndex("CODE"), wh = a.fieldIndex("WHOUSE");
        const int bal = a.fieldIndex("BALANCE"), beg = a.fieldIndex("BEGIN");
        const int bor = a.fieldIndex("BORROW"), bbeg = a.fieldIndex("BBEGIN");
        auto lockHere = [&] {
            ws_.select(t.table);
            if (!env_.access.rec_lock(TableAccess::kOpenSeconds))
                raise(EG_LOCK, "REPORT", 5, "record lock", t.table);
        };
        // The first pass copies BALANCE into BEGIN on every record, and BORROW into BBEGIN for
        // accounts. A lock that cannot be had raises EG_LOCK, which is not caught here.
        for (a.top(); !a.eof(); a.skip()) {
            lockHere();
            a.replace(beg, a.get(bal));
            if (t.accounts) a.replace(bbeg, a.get(bor));
            a.unlock();
        }
        auto add = [&](const std::string& key, double d1, double d2) {
            // A key not found appends a record; for stock, "RICE000001W1" gives CODE "RICE000001"
            // and WHOUSE "W1".
            if (!a.seek(Value::text(key))) {
                ws_.select(t.table);
                if (!env_.access.add_rec(TableAccess::kOpenSeconds))
                    raise(EG_LOCK, "REPORT", 6, "append", t.table);
                if (t.accounts) {
                    a.replace(code, Value::text(key));
                } else {
                    a.replace(code, Value::text(key.substr(0, 10)));
                    a.replace(wh, Value::text(key.size() > 10 ? key.substr(10) : ""));
                }
            } else {
                lockHere();
            }
            // The gathered amounts are added to BEGIN and BBEGIN, not to BALANCE, and stored with
            // two decimals.
            a.replace(beg, Value::number(a.get(beg).num() + d1, 2));
            if (t.accounts) a.replace(bbeg, Value::number(a.get(bbeg).num() + d2, 2));
            a.unlock();
        };
        if (!t.accounts)
            for (const auto& [k, d] : rev_.stock) add(k, d, 0);
        else
            for (const auto& [k, d] :
                 std::string(t.table) == "APACC" ? rev_.supplier : rev_.customer)
                add(k, d.first, d.second);
        // Committed per table, after all its writes.
        a.commit();
    }
    return true;
}

bool Movements::build(const Definition& def) {
    Registry& r = ws_.values();
    // There is no end date here: every movement on or after CDAYBEG is taken.
    const int32_t from = r.get("CDAYBEG").day();
    const std::string fromKey = date::dtos(from);
    // Weighings (both weighings done) and money documents, from the start date on.
    for (int n = 1; n <= 9; ++n) {
        const bool weighing = n <= 5;
        const std::string table =
            weighing ? "WDATA" + std::to_string(n) : "MONEY" + std::to_string(n - 5);
        if (!openLive(env_, table, "wdata")) return false;
        WorkArea& w = *ws_.area("wdata");
        const Fields f(w, weighing, false);
        w.seek(Value::text(fromKey), true);
        for (; !w.eof(); w.skip()) {
            if (w.deleted()) continue;
            // Only weighings with STAT "2" count; money documents skip this test.
            if (weighing && str(w, f.stat) != "2") continue;
            revcalc(n, w, f, 1);
        }
        ws_.close("wdata");
        // Progress rises by 8 per source table to 72, then to 80 after the production lines.
        progress(n * 8);
    }
    // Production lines, their quantity in the unit's rate.
    if (!openLive(env_, "DETAIL3", "wdata")) return false;
    {
        WorkArea& w = *ws_.area("wdata");
        WorkArea& unit = *ws_.area("UNIT");
        const int rateField = unit.fieldIndex("RATE");
        const Fields f(w, false, true);
        std::map<std::string, double> rates;
        // Every production line is read and those before the start date are skipped.
        w.setOrder(0);
        for (w.top(); !w.eof(); w.skip()) {
            if (w.deleted() || w.get(f.date).day() < from) continue;
            const std::string u = str(w, f.unit);
            // Unit factors are cached per unit code; a unit not found in UNIT passes rate 0 to
            // unitFactor.
            auto it = rates.find(u);
            if (it == rates.end()) {
                const double rate = unit.seek(Value::text(u)) ? unit.get(rateField).num() : 0;
                it = rates.emplace(u, unitFactor(rate)).first;
            }
            revcalc(10, w, f, it->second);
        }
        ws_.close("wdata");
    }
    progress(80);
    // A false return stops here, leaving the work table filled but not indexed.
    if (!applyReversal()) return false;
    indexWorkTable(env_, def.index.value);
    // These relations let layout expressions reach the master and balance records of the current
    // row; STOCK is linked by product plus warehouse, the same key shape as the reversal map.
    ws_.setRelation("detail", "COMPANY", "detail->company");
    ws_.setRelation("detail", "FARMER", "detail->farmer");
    ws_.setRelation("detail", "PRODUCT", "detail->product");
    ws_.setRelation("detail", "ARACC", "detail->company");
    ws_.setRelation("detail", "APACC", "detail->farmer");
    ws_.setRelation("detail", "STOCK", "detail->product+detail->whouse");
    ws_.select("detail");
    ws_.area("detail")->top();
    // Progress goes back to 0 so that the layout pass starts counting afresh.
    progress(0);
    return true;
}

bool summary(DataEnv& env, const Definition& def) {
    Workspace& ws = env.access.workspace();
    Registry& r = ws.values();
    // Balances are the current totals whatever the dates; only the nine movement lines are limited
    // to CDAYBEG..CDAYEND.
    const int32_t from = r.get("CDAYBEG").day(), to = r.get("CDAYEND").day();
    struct Line {
        std::string code, text;
        double cash = 0, drcr = 0, cheque = 0, balance = 0, borrow = 0;
    };
    std::vector<Line> lines;
    // Sums BALANCE over all non-deleted records, and BORROW as well for the account tables.
    auto balances = [&](const char* table, const char* code, const char* text, bool loans) {
        if (!openLive(env, table, "wdata")) return false;
        WorkArea& a = *ws.area("wdata");
        Line l{code, T(text)};
        const int bal = a.fieldIndex("BALANCE"), bor = a.fieldIndex("BORROW");
        a.setOrder(0);
        for (a.top(); !a.eof(); a.skip()) {
            if (a.deleted()) continue;
            l.balance += num(a, bal);
            if (loans) l.borrow += num(a, bor);
        }
        lines.push_back(l);
        ws.close("wdata");
        return true;
    };
    if (!balances("STOCK", "01", "ยอดสินค้าคงเหลือ", false) ||
        !balances("APACC", "02", "ยอดเจ้าหนี้คงเหลือ", true) ||
        !balances("ARACC", "03", "ยอดลูกหนี้คงเหลือ", true))
        return false;
    static const char* const kText[] = {"ยอดการรับซื้อสินค้าเข้า", "ยอดการส่งคืนสินค้า", "ยอดการขายสินค้าออก",
                                        "ยอดการรับคืนสินค้า",    "ยอดการรับจ้างชั่ง",  "ยอดการจ่ายเงิน",
                                        "ยอดการรับเงิน",       "ยอดการให้ยืมเงิน",  "ยอดการขอยืมเงิน"};
    for (int n = 1; n <= 9; ++n) {
        const bool weighing = n <= 5;
        const std::string table =
            weighing ? "WDATA" + std::to_string(n) : "MONEY" + std::to_string(n - 5);
        if (!openLive(env, table, "wdata")) return false;
        WorkArea& w = *ws.area("wdata");
        const Fields f(w, weighing, false);
        // Code n followed by "0": the sixth table, the first money table, gets "60".
        Line l{std::to_string(n) + "0", T(kText[n - 1])};
        w.seek(Value::text(date::dtos(from)), true);
        // The scan stops at the first record dated after CDAYEND; weighings again need STAT "2".
        for (; !w.eof() && w.get(f.date).day() <= to; w.skip()) {
            if (w.deleted() || (weighing && str(w, f.stat) != "2")) continue;
            l.cash += num(w, f.cash);
            l.cheque += num(w, f.cheque);
            l.drcr += num(w, f.drcr);
        }
        lines.push_back(l);
        ws.close("wdata");
    }
    // The work table is made only after every source is read, so an earlier failure leaves the
    // current detail untouched.
    if (!makeWorkTable(env, "D_GLR")) return false;
    WorkArea& d = *ws.area("detail");
    for (const Line& l : lines) {
        d.append();
        d.replace("CODE", Value::text(l.code));
        d.replace("DESCRIPT", Value::text(l.text));
        d.replace("CASH", Value::number(l.cash, 2));
        d.replace("DRCR", Value::number(l.drcr, 2));
        d.replace("CHEQUE", Value::number(l.cheque, 2));
        d.replace("BALANCE", Value::number(l.balance, 2));
        d.replace("BORROW", Value::number(l.borrow, 2));
    }
    indexWorkTable(env, def.index.value);
    ws.select("detail");
    return true;
}

}  // namespace

bool prepareReport(DataEnv& env, const std::string& code, const Definition& def,
                   PreparationLock& hold) {
    Workspace& ws = env.access.workspace();
    const std::string fam = familyOf(code);
    // These families need no preparation.
    if (fam == "TRK" || fam == "MON" || fam == "STK" || fam == "STA") return true;
    if (fam == "COD") {
        // For code tables detail is the named table itself; a name the catalogue does not know
        // serves as file, index file and description, with the key "code".
        ws.close(def.files.value);
        const cat::TableDef* t = cat::findTable(def.files.value);
        ws.select(0);
        const std::string dir = dirOf(ws.values(), cat::Dir::Codes);
        if (!t)
            return env.access.open(dir, def.files.value, "code", false,
                                   cp874::toUtf8(def.files.value), def.files.value, "detail");
        return env.access.open(dir, std::string(t->file), "code", false,
                               std::string(t->description), std::string(t->indexes[0].file),
                               "detail");
    }
    if (fam == "GLR") return summary(env, def);
    if (fam == "ACC") {
        const std::string dir = dirOf(ws.values(), cat::Dir::Transactions);
        const double start = env.clock.elapsed();
        bool told = false;
        // tryTake on the transactions folder is retried every 100 ms until it succeeds or
        // kBalanceWaitSeconds pass; the wait message is shown once and is cleared either way.
        while (!hold.tryTake(dir)) {
            if (!told) env.prompt.progress("กำลังรอเครื่องอื่นจัดทำรายงานความเคลื่อนไหวให้เสร็จ");
            told = true;
            if (env.clock.elapsed() - start >= kBalanceWaitSeconds) {
                env.prompt.progress("");
                env.prompt.info("เครื่องอื่นกำลังจัดทำรายงานความเคลื่อนไหว กรุณาลองใหม่ภายหลัง", kWorkTitle);
                return false;
            }
            env.clock.pause(std::chrono::milliseconds(100));
        }
        if (told) env.prompt.progress("");
        if (!makeWorkTable(env, "D_ACC")) return false;
        return Movements(env).build(def);
    }
    // A family not handled above ends here with a message.
    env.prompt.info("ไม่พบเงื่อนไขรายงานที่ระบุ", "  ส่วนจัดทำรายงาน");
    return false;
}

}  // namespace wb::reports
