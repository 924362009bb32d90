/*
 * Holds the fixed description of weighing kinds 1 to 4, and weighingKind(k) returns a pointer to
 * row k. Any other number gets nullptr. Kinds 1 and 2 deal with FARMER through picker 1 and APACC.
 * Kinds 3 and 4 deal with COMPANY through picker 2 and ARACC. Kinds 1 and 4 take the pay tool
 * tips, and kinds 2 and 3 take the receive tips.
 */
#include "weighing/weighing_kind.h"

namespace wb::weighing {
namespace {

constexpr std::string_view kPay[3] = {"จ่ายเงินสด", "ลงบัญชี", "จ่ายเช็ค"};
constexpr std::string_view kReceive[3] = {"รับเงินสด", "ลงบัญชี", "รับเช็ค"};

constexpr WeighingKind kKinds[] = {
    {1,
     "TRK01",
     "WDATA1",
     "FARMER",
     1,
     "CFARMER",
     "CFARNAME",
     "ผู้ขาย",
     "APACC",
     true,
     false,
     false,
     "  ส่วนบันทึกข้อมูลการชั่งรับซื้อเข้า",
     {kPay[0], kPay[1], kPay[2]}},
    {2,
     "TRK02",
     "WDATA2",
     "FARMER",
     1,
     "CFARMER",
     "CFARNAME",
     "ผู้ขาย",
     "APACC",
     true,
     false,
     false,
     "  ส่วนบันทึกข้อมูลการชั่งคืนสินค้า",
     {kReceive[0], kReceive[1], kReceive[2]}},
    {3,
     "TRK03",
     "WDATA3",
     "COMPANY",
     2,
     "CCOMPANY",
     "CCOMNAME",
     "ลูกค้า",
     "ARACC",
     false,
     true,
     true,
     "  ส่วนบันทึกข้อมูลการชั่งส่งสินค้า",
     {kReceive[0], kReceive[1], kReceive[2]}},
    {4,
     "TRK04",
     "WDATA4",
     "COMPANY",
     2,
     "CCOMPANY",
     "CCOMNAME",
     "ลูกค้า",
     "ARACC",
     false,
     true,
     false,
     "  ส่วนบันทึกข้อมูลการชั่งรับคืนสินค้า",
     {kPay[0], kPay[1], kPay[2]}},
};

}  // namespace

const WeighingKind* weighingKind(int kind) {
    return kind >= 1 && kind <= 4 ? &kKinds[kind - 1] : nullptr;
}

}  // namespace wb::weighing
