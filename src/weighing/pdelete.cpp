#include "weighing/pdelete.h"

#include "users/audit.h"
#include "weighing/doc_values.h"
#include "weighing/posting.h"

namespace wb::weighing {
namespace {

constexpr const char* kAskUndelete = "ยกเลิกการสั่งลบข้อมูลนี้";
constexpr const char* kAskDelete = "สั่งทำเครื่องหมายลบข้อมูลนี้";
constexpr const char* kConfirmTitle = "  กรุณายืนยันการทำงาน";
constexpr const char* kChangedElsewhere = "ข้อมูลนี้ถูกเปลี่ยนจากเครื่องอื่นแล้ว กรุณาตรวจสอบข้อมูลอีกครั้ง";

bool hasLines(std::string_view code) {
    return code == "MON01" || code == "MON02" || code == "STK01";
}

bool isMoney(std::string_view code) {
    return code.substr(0, 3) == "MON";
}

// Whether the document's own record carries an effect that posting moves.
bool posts(std::string_view code, const WorkArea& doc) {
    if (code.substr(0, 3) == "TRK") return fieldText(doc, "STAT") == "2";
    return isMoney(code);
}

void writeLocked(DocContext& ctx, std::string_view alias, auto change) {
    ctx.ws().select(alias);
    WorkArea& a = *ctx.ws().current();
    ctx.access.rec_lock(0);
    change(a);
    a.commit();
    a.unlock();
}

// Visits the document's lines in DETAIL, in link-key order.
template <class F>
void eachLine(DocContext& ctx, const std::string& indent, F f) {
    ctx.ws().select("DETAIL");
    WorkArea& d = *ctx.ws().current();
    for (d.seek(Value::text(indent)); !d.eof() && fieldText(d, "INDENT") == indent; d.skip()) {
        f(d);
        ctx.ws().select("DETAIL");
    }
}

// Sets a line's mark under its lock, read again there; false when the line already had it
// (another station marked or recalled it alone), so that its effect is not moved twice.
bool flipLineMark(DocContext& ctx, WorkArea& line, bool mark) {
    ctx.ws().select("DETAIL");
    ctx.access.rec_lock(0);
    const bool flip = line.deleted() != mark;
    if (flip) {
        line.setDeleted(mark);
        line.commit();
    }
    line.unlock();
    return flip;
}

}  // namespace

std::string lineCode(std::string_view code) {
    return std::string(code.substr(0, 3)) + "_" + std::string(code.substr(code.size() - 1));
}

bool pdelete(DocContext& ctx, std::string_view code) {
    ctx.ws().select("WDATA");
    WorkArea& doc = *ctx.ws().current();
    const bool marked = doc.deleted();
    if (!ctx.prompt.noYes(marked ? kAskUndelete : kAskDelete, kConfirmTitle)) return false;

    // The mark is re-read and changed under the record's lock before anything is posted: a
    // station whose view is stale finds the other's mark and posts nothing.
    ctx.access.rec_lock(0);
    if (doc.deleted() != marked) {
        doc.unlock();
        ctx.prompt.alert(kChangedElsewhere, kConfirmTitle);
        return false;
    }
    doc.setDeleted(!marked);
    doc.commit();
    doc.unlock();

    const std::string indent = hasLines(code) ? fieldText(doc, "INDENT") : std::string();
    const std::string lines = lineCode(code);
    if (marked) {
        if (hasLines(code)) {
            double total = 0;
            eachLine(ctx, indent, [&](WorkArea& line) {
                if (flipLineMark(ctx, line, false)) upstatus(ctx, lines, +1, false);
                total += fieldNumber(line, "AMOUNT");
            });
            if (isMoney(code))
                writeLocked(ctx, "WDATA",
                            [&](WorkArea& a) { a.replace("AMOUNT", Value::number(total, 2)); });
        }
        ctx.ws().select("WDATA");
        if (posts(code, doc)) upstatus(ctx, code, +1, false);
    } else {
        if (posts(code, doc)) upstatus(ctx, code, -1, true);
        if (hasLines(code)) {
            eachLine(ctx, indent, [&](WorkArea& line) {
                if (flipLineMark(ctx, line, true)) upstatus(ctx, lines, -1, true);
            });
            if (isMoney(code))
                writeLocked(ctx, "WDATA",
                            [](WorkArea& a) { a.replace("AMOUNT", Value::number(0, 2)); });
        }
    }
    ctx.ws().select("WDATA");
    const std::string key = std::string(code) + "-" + fieldText(doc, "TICKET");
    users::auditadd(ctx.access, key, "wdata->ticket", "space(10)",
                    marked ? users::kAuditUndeleted : users::kAuditDeleted, code);
    ctx.ws().select("WDATA");
    return true;
}

}  // namespace wb::weighing
