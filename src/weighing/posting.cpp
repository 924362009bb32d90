/*
 * Applies a document's effect on the running totals with sign +1, or takes it back with -1.
 * upstatus validates the code, audits if needed, and dispatches to one poster per kind of
 * document. Each poster reads its figures from WDATA or DETAIL, then calls findOrCreate and
 * addToTotals on STOCK, ACCOUNT, ORDER or the ticket tables. Every helper selects the area it
 * works on, so the selection moves at each step, and the posters reselect WDATA or DETAIL before
 * returning. Each delta is multiplied by sign, so posting -1 over the same field values cancels a
 * +1.
 */
#include "weighing/posting.h"

#include <algorithm>
#include <array>

#include "base/cp874.h"
#include "base/date.h"
#include "base/text.h"
#include "users/audit.h"
#include "weighing/doc_values.h"

namespace wb::weighing {
namespace {

// The code is followed by stock sign, party sign and order flag. For example, TRK02 with QTY 500
// and sign +1 lowers STOCK BALANCE by 500, and with sign -1 raises it by 500.
constexpr std::array<PostingRule, 4> kRules{{
    {"TRK01", +1, +1, false},
    {"TRK02", -1, -1, false},
    {"TRK03", -1, +1, true},
    {"TRK04", +1, -1, true},
}};

constexpr const char* kNoRule = "ไม่พบเงื่อนไข : ";
constexpr const char* kNoRuleTitle = "  การคำนวณยอดคงเหลือ";
constexpr const char* kNoOrder = "ไม่พบข้อมูลใบสั่งซื้อ เลขที่:";
constexpr const char* kNoOrderTitle = "  ส่วนตรวจสอบข้อมูลใบสั่งซื้อ";
constexpr const char* kNoTicket = "ไม่พบข้อมูลการชั่งเดิม";

WorkArea& selectArea(DocContext& ctx, std::string_view alias) {
    ctx.ws().select(alias);
    return *ctx.ws().current();
}

std::string trimmed(std::string_view bytes) {
    // Trims the code page 874 bytes first, then converts them to UTF-8 for the message text.
    return cp874::toUtf8(trimBlanks(bytes));
}

// The ACCOUNT flag of the selected ticket follows its unsettled credit.
void writeSettledFlag(DocContext& ctx, std::string_view alias) {
    WorkArea& t = selectArea(ctx, alias);
    ctx.access.rec_lock(0);
    // Read after rec_lock, so the flag follows the locked record's DRCR and CLEAR, compared with
    // sameAmount's tolerance.
    const bool settled = sameAmount(fieldNumber(t, "DRCR") - fieldNumber(t, "CLEAR"), 0);
    t.replace("ACCOUNT", Value::text(settled ? "1" : " "));
    t.commit();
    t.unlock();
}

void postWeighing(DocContext& ctx, const PostingRule& rule, int sign) {
    WorkArea& t = selectArea(ctx, "WDATA");
    const std::string product = fieldText(t, "PRODUCT");
    const std::string whouse = fieldText(t, "WHOUSE");
    const std::string company = fieldText(t, "COMPANY");
    const std::string remark4 = fieldText(t, "REMARK4");
    const double qty = fieldNumber(t, "QTY");
    const double amount = fieldNumber(t, "AMOUNT");
    // The unsettled credit: DRCR 1500 and CLEAR 500 give 1000, added to ACCOUNT multiplied by
    // partySign and sign.
    const double open = fieldNumber(t, "DRCR") - fieldNumber(t, "CLEAR");

    findOrCreate(ctx, "STOCK", product + whouse, {{"CODE", product}, {"WHOUSE", whouse}});
    addToTotals(ctx, "STOCK", {{"BALANCE", qty * rule.stockSign * sign}});

    // When nothing is open, ACCOUNT is skipped entirely, so no account record is created for the
    // ticket.
    if (!sameAmount(open, 0)) {
        findOrCreate(ctx, "ACCOUNT", company, {{"CODE", company}});
        addToTotals(ctx, "ACCOUNT", {{"BALANCE", open * rule.partySign * sign}});
    }
    // Selects WDATA again, because findOrCreate and addToTotals left STOCK or ACCOUNT selected.
    writeSettledFlag(ctx, "WDATA");

    if (rule.orders && setting(ctx.values(), "CORCTRL", '1') && !trimBlanks(remark4).empty()) {
        // Built like poporder's exact key: "PO7" becomes "PO7" padded with blanks to 10.
        std::string number = remark4.substr(0, std::min<size_t>(10, remark4.size()));
        number.resize(10, ' ');
        WorkArea& o = selectArea(ctx, "ORDER");
        // ORDER uses the party sign. TRK03 with QTY 200 and sign +1 adds 200 to WEIGHT, and TRK04
        // subtracts 200.
        if (o.seek(Value::text(company + product + number))) {
            addToTotals(ctx, "ORDER",
                        {{"WEIGHT", qty * rule.partySign * sign},
                         {"AMOUNT", amount * rule.partySign * sign}});
        } else {
            // Reports the missing order and goes on; nothing is thrown and nothing is refused.
            ctx.prompt.info(std::string(kNoOrder) + trimmed(remark4) + " ลูกค้า:" + trimmed(company) +
                                " สินค้า:" + trimmed(product),
                            kNoOrderTitle);
        }
    }
}

void postHire(DocContext& ctx, int sign) {
    WorkArea& t = selectArea(ctx, "WDATA");
    const std::string company = fieldText(t, "COMPANY");
    // AMOUNT - CASH - CHEQUE decides whether ACCOUNT is touched, but DRCR - CLEAR is what gets
    // added. AMOUNT 1000 with CASH 400 qualifies, and DRCR 600 with CLEAR 0 adds 600.
    const double unsettled =
        fieldNumber(t, "AMOUNT") - fieldNumber(t, "CASH") - fieldNumber(t, "CHEQUE");
    const double open = fieldNumber(t, "DRCR") - fieldNumber(t, "CLEAR");
    if (!sameAmount(unsettled, 0)) {
        findOrCreate(ctx, "ACCOUNT", company, {{"CODE", company}});
        addToTotals(ctx, "ACCOUNT", {{"BALANCE", open * sign}});
    }
    writeSettledFlag(ctx, "WDATA");
}

void postMoney(DocContext& ctx, std::string_view code, int sign) {
    WorkArea& t = selectArea(ctx, "WDATA");
    const std::string company = fieldText(t, "COMPANY");
    const double cash = fieldNumber(t, "CASH");
    const double cheque = fieldNumber(t, "CHEQUE");
    const double drcr = fieldNumber(t, "DRCR");
    // The account record is created even when every amount is 0.
    findOrCreate(ctx, "ACCOUNT", company, {{"CODE", company}});
    // MON01 with CASH 300, CHEQUE 200, DRCR 100 and sign +1 gives BALANCE -600 and BORROW -100.
    // upstatus sends only MON03 and MON04 to the else branch.
    if (code == "MON01" || code == "MON02")
        addToTotals(ctx, "ACCOUNT",
                    {{"BALANCE", -(cash + cheque + drcr) * sign}, {"BORROW", -drcr * sign}});
    else
        addToTotals(ctx, "ACCOUNT", {{"BORROW", (cash + cheque) * sign}});
}

void postSettlementLine(DocContext& ctx, std::string_view code, int sign) {
    WorkArea& line = selectArea(ctx, "DETAIL");
    // Any other TYPE returns at once and leaves DETAIL selected.
    const std::string type(trimBlanks(fieldText(line, "TYPE")));
    const char* alias = nullptr;
    if (type == "REC" || type == "INV") alias = "DATA1";
    if (type == "CAN" || type == "RET") alias = "DATA2";
    if (!alias) return;
    const Value day = line.get("DATE");
    // The key matches order 2 of DATA1 and DATA2. A DATE that is not a date gives dtos(0).
    const std::string key = date::dtos(day.isDate() ? day.day() : 0) + fieldText(line, "TIME") +
                            fieldText(line, "TICKET");
    const double amount = fieldNumber(line, "AMOUNT");

    WorkArea& t = selectArea(ctx, alias);
    t.setOrder(2);
    if (t.seek(Value::text(key))) {
        ctx.access.rec_lock(0);
        // The clamp keeps CLEAR at 0 or above: CLEAR 500 with AMOUNT 700 and sign -1 gives 0.
        t.replace("CLEAR",
                  Value::number(std::max(0.0, fieldNumber(t, "CLEAR") + amount * sign), 2));
        t.commit();
        t.unlock();
        writeSettledFlag(ctx, alias);
    } else {
        ctx.prompt.info(kNoTicket, "  Update status " + std::string(code));
    }
    selectArea(ctx, alias).setOrder(3);
    ctx.ws().select("DETAIL");
}

void postProductionLine(DocContext& ctx, int sign) {
    WorkArea& line = selectArea(ctx, "DETAIL");
    const std::string product = fieldText(line, "CODE");
    const std::string whouse = fieldText(line, "WHOUSE");
    const std::string unit = fieldText(line, "UNIT");
    const double qty = fieldNumber(line, "QTY");

    WorkArea& units = selectArea(ctx, "UNIT");
    // A missing unit or a RATE of 0 counts as 1. QTY 5 with RATE 1000 adds 5000 to BALANCE.
    double rate = units.seek(Value::text(unit)) ? fieldNumber(units, "RATE") : 0.0;
    if (rate == 0) rate = 1;

    findOrCreate(ctx, "STOCK", product + whouse, {{"CODE", product}, {"WHOUSE", whouse}});
    addToTotals(ctx, "STOCK", {{"BALANCE", qty * rate * sign}});
    ctx.ws().select("DETAIL");
}

}  // namespace

std::optional<PostingRule> postingRule(std::string_view code) {
    for (const PostingRule& r : kRules)
        if (r.code == code) return r;
    return std::nullopt;
}

void addToTotals(DocContext& ctx, std::string_view alias, std::initializer_list<Delta> deltas) {
    WorkArea& a = selectArea(ctx, alias);
    // A single lock and commit cover every delta, so all the listed fields of the record change
    // together.
    ctx.access.rec_lock(0);
    // The lock re-reads the record: each total is taken as it stands now, after every
    // other station's committed addition.
    for (const Delta& d : deltas)
        a.replace(d.field, Value::number(fieldNumber(a, d.field) + d.amount, 2));
    a.commit();
    a.unlock();
}

void findOrCreate(DocContext& ctx, std::string_view alias, const std::string& key,
                  std::initializer_list<FieldValue> create) {
    WorkArea& a = selectArea(ctx, alias);
    // The first look needs no lock. The file lock is taken only when the record seems missing.
    if (a.seek(Value::text(key))) return;
    // Another station may be creating the same record: look again under the file lock.
    while (!a.lockFile()) ctx.clock.pause(TableAccess::kRetryPause);
    if (!a.seek(Value::text(key))) {
        // Under the file lock the new record's own lock is already ours.
        a.append();
        for (const FieldValue& f : create) a.replace(f.field, Value::text(f.value));
        a.commit();
    }
    // Runs in both branches, whether the second look found the record or it was appended.
    a.unlock();
}

bool upstatus(DocContext& ctx, std::string_view code, int sign, bool deleting) {
    // The line codes read DETAIL and return before WDATA is reselected.
    const bool line = code == "MON_1" || code == "MON_2" || code == "STK_1";
    const bool known = postingRule(code) || code == "TRK05" || code == "MON01" || code == "MON02" ||
                       code == "MON03" || code == "MON04" || line;
    if (!known) {
        ctx.prompt.info(kNoRule + std::string(code), kNoRuleTitle);
        return false;
    }
    // Only a take-back that is not a deletion is audited. TICKET is read from WDATA's current
    // record whatever area is selected.
    if (sign == -1 && !deleting && setting(ctx.values(), "CAUDITR", 'Y')) {
        const std::string key =
            std::string(code) + "-" + fieldText(*ctx.ws().area("WDATA"), "TICKET");
        users::auditchanges(ctx.access, code, key);
    }

    // postingRule is looked up a second time here to pick the poster for TRK01 to TRK04.
    if (auto rule = postingRule(code)) {
        postWeighing(ctx, *rule, sign);
    } else if (code == "TRK05") {
        postHire(ctx, sign);
    } else if (code == "MON_1" || code == "MON_2") {
        postSettlementLine(ctx, code, sign);
        return true;
    } else if (code == "STK_1") {
        postProductionLine(ctx, sign);
        return true;
    } else {
        postMoney(ctx, code, sign);
    }
    ctx.ws().select("WDATA");
    return true;
}

}  // namespace wb::weighing
