/*
 * Writes audit records by comparing a stored value with its on-screen counterpart. auditadd
 * evaluates both expressions and, when they differ beyond trailing blanks, appends one AUDIT
 * record with both texts, the user and the time. kFields pairs each audited field's stored and
 * screen expressions with the document kinds it concerns. auditchanges runs auditadd over every
 * row whose kinds contain the document code, then selects the area that was selected before.
 */
#include "users/audit.h"

#include "base/cp874.h"
#include "base/date.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "users/rights.h"

namespace wb::users {
namespace {

// Dates become dtoc text and every value that is neither text nor date goes through numfmt::plain,
// so both the comparison and the stored OLDDATA and NEWDATA work on text.
std::string asText(const Value& v) {
    if (v.isText()) return v.str();
    if (v.isDate()) return date::dtoc(v.day());
    return numfmt::plain(v);
}

// Drops only trailing spaces, not tabs or other blanks.
std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

// Kind lists are plain comma-separated text searched as substrings, so a five-character code such
// as TRK03 matches any list that contains it; MON01 and MON_1 are different codes.
constexpr const char* kTrk1to5 = "TRK01,TRK02,TRK03,TRK04,TRK05";
constexpr const char* kTrk1to4 = "TRK01,TRK02,TRK03,TRK04";

// clang-format off
constexpr AuditField kFields[] = {
    {"เลขที่ใบชั่ง", "wdata->Ticket", "cTicket", "TRK01,TRK02,TRK03,TRK04,TRK05,MON01,MON02,MON03,MON04"},
    {"ทะเบียนรถ", "wdata->Truck", "cTruck", kTrk1to5},
    {"รหัสผู้ขาย", "wdata->Company", "cFarmer", "TRK01,TRK02,MON01,MON03"},
    {"รหัสลูกค้า", "wdata->Company", "cCompany", "TRK03,TRK04,TRK05,MON02,MON04"},
    {"รหัสสินค้า", "wdata->Product", "cProduct", kTrk1to4},
    {"รหัสคลังสินค้า", "wdata->WHouse", "cWHouse", kTrk1to4},
    {"รหัสหน่วยนับ", "wdata->Unit", "cUnit", kTrk1to4},
    {"ค่าความชื้น", "wdata->Moisture", "cMoisture", "TRK01,TRK02"},
    {"ค่าสิ่งเจือปน", "wdata->Mixture", "cMixture", "TRK01,TRK02"},
    {"ค่าคุณภาพ", "wdata->Quality", "cQuality", "TRK03,TRK04"},
    {"หมายเหตุ 1", "wdata->Remark1", "cRemark1", "TRK01,TRK02,TRK03,TRK04,TRK05,MON01,MON02,MON03,MON04"},
    {"หมายเหตุ 2", "wdata->Remark2", "cRemark2", "TRK01,TRK02,TRK03,TRK04,MON01,MON02,MON03,MON04"},
    {"หมายเหตุ 3", "wdata->Remark3", "cRemark3", "TRK01,TRK02,TRK03,TRK04,MON01,MON02,MON03,MON04"},
    {"หมายเหตุ 4", "wdata->Remark4", "cRemark4", "TRK03,TRK04"},
    {"ปรับน้ำหนัก 1", "str(wdata->Adj_W1,10,2)", "str(cAdj_W1,10,2)", kTrk1to4},
    {"ปรับน้ำหนัก 2", "str(wdata->Adj_W2,10,2)", "str(cAdj_W2,10,2)", kTrk1to4},
    {"ปรับน้ำหนัก 3", "str(wdata->Adj_W3,10,2)", "str(cAdj_W3,10,2)", kTrk1to4},
    {"ปรับเงิน 1", "str(wdata->Adj_M1,10,2)", "str(cAdj_M1,10,2)", kTrk1to4},
    {"ปรับเงิน 2", "str(wdata->Adj_M2,10,2)", "str(cAdj_M2,10,2)", kTrk1to4},
    {"ปรับเงิน 3", "str(wdata->Adj_M3,10,2)", "str(cAdj_M3,10,2)", kTrk1to4},
    {"วันที่เอกสาร", "dtoc(wdata->Date)", "dtoc(cDate)", "MON01,MON02,MON03,MON04"},
    {"วันที่ชั่งเข้า", "dtoc(wdata->DayIn)", "dtoc(cDayIn)", kTrk1to5},
    {"เวลาชั่งเข้า", "wdata->TmIn", "cTmIn", kTrk1to5},
    {"นน.ชั่งเข้า", "str(wdata->Win,10,2)", "str(cWin,10,2)", kTrk1to5},
    {"วันที่ชั่งออก", "dtoc(wdata->DayOut)", "dtoc(cDayOut)", kTrk1to5},
    {"เวลาชั่งออก", "wdata->TmOut", "cTmOut", kTrk1to5},
    {"นน.ชั่งออก", "str(wdata->WOut,10,2)", "str(cWOut,10,2)", kTrk1to5},
    {"ราคา", "str(wdata->Price,10,3)", "str(cPrice,10,3)", kTrk1to4},
    {"เงินสด", "str(wdata->Cash,10,2)", "str(cCash,10,2)", "TRK01,TRK02,TRK03,TRK04,TRK05,MON01,MON02,MON03,MON04"},
    {"ลงบัญชี", "str(wdata->DrCr,10,2)", "str(cDrCr,10,2)", "TRK01,TRK02,TRK03,TRK04,TRK05,MON01,MON02"},
    {"เช็ค", "str(wdata->Cheque,10,2)", "str(cCheque,10,2)", "TRK01,TRK02,TRK03,TRK04,MON01,MON02,MON03,MON04"},
    {"เลขที่เช็ค", "wdata->Chq_No", "cChq_No", "TRK01,TRK02,TRK03,TRK04,MON01,MON02,MON03,MON04"},
    {"ธนาคาร", "wdata->Chq_Bank", "cChq_Bank", "TRK01,TRK02,TRK03,TRK04,MON01,MON02,MON03,MON04"},
    {"อัตราหน่วย", "str(wdata->Rate,10,3)", "str(cRate,10,3)", kTrk1to4},
    {"จำนวนเงิน", "str(wdata->Amount,10,2)", "str(cAmount,10,2)", "TRK01,TRK02,TRK03,TRK04,TRK05,MON01,MON02,MON03,MON04"},
    {"ประเภท", "detail->type", "cdType", "MON_1,MON_2"},
    {"อ้างถึง", "detail->ticket", "cdTicket", "MON_1,MON_2"},
    {"วันที่อ้างถึง", "dtoc(detail->date)", "dtoc(cdDate)", "MON_1,MON_2"},
    {"เวลาอ้างถึง", "detail->time", "cdTime", "MON_1,MON_2"},
    {"จำนวนเงิน", "str(detail->amount,10,2)", "str(cdAmount,10,2)", "MON_1,MON_2"},
    {"เลขเอกสาร", "detail->doc_no", "wdata->ticket", "MON_1,MON_2,STK_1"},
    {"วันที่เอกสาร", "dtoc(detail->doc_date)", "dtoc(wdata->date)", "MON_1,MON_2,STK_1"},
    {"รหัสสินค้า", "detail->code", "cdCode", "STK_1"},
    {"รหัสคลังสินค้า", "detail->whouse", "cdWHouse", "STK_1"},
    {"รหัสหน่วยนับ", "detail->unit", "cdUnit", "STK_1"},
    {"จำนวน", "str(detail->qty,10,2)", "str(cdQty,10,2)", "STK_1"},
};
// clang-format on

}  // namespace

// A span over the static table, valid for the whole run.
std::span<const AuditField> auditFields() {
    return kFields;
}

bool auditadd(TableAccess& access, std::string_view key, std::string_view oldExpression,
              std::string_view newExpression, std::string_view description,
              std::string_view kinds) {
    // Only the key's first five characters are looked for, e.g. TRK03 for a key TRK03000123. A
    // shorter key is looked for whole, and an empty key is found in any list.
    if (kinds.find(key.substr(0, 5)) == std::string_view::npos) return false;
    Workspace& ws = access.workspace();
    // Both expressions are evaluated before AUDIT is selected, so they read the areas as the
    // caller left them.
    const std::string before = asText(ws.evaluate(oldExpression));
    const std::string after = asText(ws.evaluate(newExpression));
    // Only the comparison is trimmed: ABC with two trailing blanks equals ABC, and the untrimmed
    // texts are what is stored.
    if (trimRight(before) == trimRight(after)) return false;

    ws.select("AUDIT");
    access.add_rec(0);
    WorkArea& a = *ws.current();
    a.replace("DATE", Value::date(date::today()));
    a.replace("TIME", Value::text(date::timeOfDay()));
    a.replace("TICKET", Value::text(std::string(key)));
    a.replace("STAFF", Value::text(currentUser(ws.values())));
    a.replace("OLDDATA", Value::text(before));
    a.replace("NEWDATA", Value::text(after));
    // Only the description is converted; the other texts come from the workspace and are stored as
    // they are.
    a.replace("DESCRIP", Value::text(cp874::fromUtf8(description)));
    // The commit comes before the unlock, so the new record is written while its lock is still
    // held.
    a.commit();
    a.unlock();
    return true;
}

int auditchanges(TableAccess& access, std::string_view code, std::string_view key) {
    Workspace& ws = access.workspace();
    // The selection is saved here because each auditadd that writes leaves AUDIT selected.
    const int selected = ws.selected();
    int written = 0;
    for (const AuditField& f : kFields) {
        // A row is taken when its kinds hold the first five characters of code, and auditadd then
        // checks the key's first five as well, so a row writes only when both occur in it.
        if (f.kinds.find(code.substr(0, 5)) == std::string_view::npos) continue;
        if (auditadd(access, key, f.oldExpression, f.newExpression, f.description, f.kinds))
            ++written;
    }
    ws.select(selected);
    return written;
}

}  // namespace wb::users
