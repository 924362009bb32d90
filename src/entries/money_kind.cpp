/*
 * Holds one constant row per money document kind and hands out a pointer to it by kind number. The
 * rows differ in their tables, party, line types and captions; loan kinds 3 and 4 leave the line
 * and weighing fields empty.
 */
#include "entries/money_kind.h"

namespace wb::entries {
namespace {

// clang-format off
constexpr MoneyKind kKinds[] = {
    {1, "MON01", "MON_1", "MONEY1", "ข้อมูลการจ่ายเงิน", "FARMER", 1, "CFARMER", "CFARNAME",
     "จ่ายให้", "APACC", "DETAIL1", "รายการบันทึกการจ่ายเงิน", "WDATA1", "WDATA2", "REC", "CAN",
     6, "  ส่วนบันทึกข้อมูลการจ่ายเงิน", {"จ่ายเงินสด", "หักจากเงินกู้", "จ่ายเช็ค"}, 1},
    {2, "MON02", "MON_2", "MONEY2", "ข้อมูลการรับเงิน", "COMPANY", 2, "CCOMPANY", "CCOMNAME",
     "รับจาก", "ARACC", "DETAIL2", "รายการบันทึกการรับเงิน", "WDATA3", "WDATA4", "INV", "RET",
     7, "  ส่วนบันทึกข้อมูลการรับเงิน", {"รับเงินสด", "หักเงินกู้", "รับเช็ค"}, 1},
    {3, "MON03", "", "MONEY3", "ข้อมูลการให้ยืมเงิน", "FARMER", 1, "CFARMER", "CFARNAME",
     "ผู้ขอกู้เงิน", "APACC", "", "", "", "", "", "",
     6, "  ส่วนบันทึกข้อมูลการให้กู้หรือให้เบิกเงินล่วงหน้า", {"จ่ายเงินสด", "", "จ่ายเช็ค"}, 3},
    {4, "MON04", "", "MONEY4", "ข้อมูลการขอยืมเงิน", "COMPANY", 2, "CCOMPANY", "CCOMNAME",
     "กู้/ยืมจาก", "ARACC", "", "", "", "", "", "",
     7, "  ส่วนบันทึกข้อมูลการขอกู้หรือขอยืมเงินล่วงหน้า", {"รับเงินสด", "", "รับเช็ค"}, 3},
};
// clang-format on

}  // namespace

// moneyKind(3) gives &kKinds[2], while 0 or 5 gives nullptr; the rows live for the whole program.
const MoneyKind* moneyKind(int kind) {
    return kind >= 1 && kind <= 4 ? &kKinds[kind - 1] : nullptr;
}

}  // namespace wb::entries
