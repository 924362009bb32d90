/*
 * Describes each status screen with constant arrays that the list and editor forms read through
 * statusDef(). A definition's spans point into the arrays above it, so every screen's columns,
 * name tables, fields and key fields live for the whole run. Each field's check names the code
 * table its pick uses. keyFields must list the index key's parts in the same order as the key
 * expression, because the editor builds a seek key by joining them in that order.
 */
#include "maint/status_defs.h"

#include <iterator>

namespace wb::maint {

namespace {

using SC = StatusCheck;

// Number pictures shared by the columns and fields: amounts carry two decimals, weights none.
constexpr const char* kAmount = "999,999,999.99";
constexpr const char* kWeight = "999,999,999";

// Text columns have an empty picture and are shown trimmed; number columns give the picture numfmt
// formats them with.
constexpr StatusColumn kStockColumns[] = {
    {"  รหัสสินค้า", "STATUS->CODE", "", 150},
    {"  ชื่อสินค้า", "PRODUCT->NAME", "", 150},
    {"  คลังสินค้า", "STATUS->WHOUSE", "", 150},
    {"ยอดคงเหลือ  ", "STATUS->BALANCE", kWeight, 150},
};
constexpr StatusColumn kSupplierColumns[] = {
    {"  รหัสผู้ขาย", "STATUS->CODE", "", 150},
    {"  ชื่อผู้ขาย", "FARMER->NAME", "", 150},
    {"ยอดคงเหลือ  ", "STATUS->BALANCE", kAmount, 150},
    {"ยอดเงินกู้  ", "STATUS->BORROW", kAmount, 150},
};
constexpr StatusColumn kCustomerColumns[] = {
    {"  รหัสผู้ซื้อ", "STATUS->CODE", "", 150},
    {"  ชื่อผู้ซื้อ", "COMPANY->NAME", "", 150},
    {"ยอดคงเหลือ  ", "STATUS->BALANCE", kAmount, 150},
    {"ยอดเงินกู้  ", "STATUS->BORROW", kAmount, 150},
};
constexpr StatusColumn kOrderColumns[] = {
    {"  ผู้ซื้อ", "COMPANY->NAME", "", 80},
    {"  สินค้า", "PRODUCT->NAME", "", 80},
    {"  ใบสั่งซื้อ", "STATUS->CODE", "", 80},
    {"น้ำหนักสั่ง  ", "STATUS->ORWEIGHT", kWeight, 80},
    {"ยอดเงินสั่ง  ", "STATUS->ORAMOUNT", kAmount, 80},
    {"  น้ำหนักส่ง", "STATUS->WEIGHT", kWeight, 80},
    {"  ยอดเงินส่ง", "STATUS->AMOUNT", kAmount, 80},
};

// Code-table numbers opened for names. The stock list relates STATUS->CODE to table 3 rather than
// to the first entry; table 5 is opened for the warehouse pick.
constexpr int kProducts[] = {5, 3};  // warehouses, products
constexpr int kSuppliers[] = {1};
constexpr int kCustomers[] = {2};
constexpr int kOrders[] = {2, 3};

// WHOUSE is the field whose pick also checks the stock key. CODE is only picked and named, because
// keyFree passes until every key part is filled in.
constexpr StatusField kStockFields[] = {
    {"CODE", "รหัสสินค้า", "@!", SC::Pick, 3},
    {"", "ชื่อสินค้า", "", SC::None, 3, "CODE"},
    {"WHOUSE", "คลังสินค้า", "@!", SC::PickUnique, 5},
    {"BALANCE", "ยอดคงเหลือ", kAmount},
};
constexpr StatusField kSupplierFields[] = {
    {"CODE", "รหัสผู้ขาย", "@!", SC::PickUnique, 1},
    {"", "ชื่อผู้ขาย", "", SC::None, 1, "CODE"},
    {"BALANCE", "ยอดคงเหลือ", kAmount},
    {"BORROW", "ยอดเงินกู้", kAmount},
};
constexpr StatusField kCustomerFields[] = {
    {"CODE", "รหัสผู้ซื้อ", "@!", SC::PickUnique, 2},
    {"", "ชื่อผู้ซื้อ", "", SC::None, 2, "CODE"},
    {"BALANCE", "ยอดคงเหลือ", kAmount},
    {"BORROW", "ยอดเงินกู้", kAmount},
};
// Each of the order's three key fields runs the uniqueness check when left. Whichever is left
// last, with the other two already filled, performs the real test.
constexpr StatusField kOrderFields[] = {
    {"CODE", "เลขที่ใบสั่งซื้อ", "@!", SC::Unique},
    {"DATE", "วันที่ใบสั่งซื้อ", "", SC::TodayWhenEmpty},
    {"COMPANY", "รหัสผู้ซื้อ", "@!", SC::PickKey, 2},
    {"", "ชื่อผู้ซื้อ", "", SC::None, 2, "COMPANY"},
    {"PRODUCT", "รหัสสินค้า", "@!", SC::PickKey, 3},
    {"", "ชื่อสินค้า", "", SC::None, 3, "PRODUCT"},
    {"ORWEIGHT", "น้ำหนักสั่ง", kWeight},
    {"ORAMOUNT", "ยอดเงินสั่ง", kAmount},
    {"WEIGHT", "น้ำหนักส่ง", kWeight},
    {"AMOUNT", "ยอดเงินส่ง", kAmount},
    {"PRICE", "ราคาขาย", "999,999.99"},
};

constexpr std::string_view kStockKey[] = {"CODE", "WHOUSE"};
constexpr std::string_view kCodeKey[] = {"CODE"};
constexpr std::string_view kOrderKey[] = {"COMPANY", "PRODUCT", "CODE"};

// Rows must stay in screen-number order, because statusDef indexes this array by number minus one.
// The order editor is taller (410) to fit its eleven fields.
constexpr StatusDef kDefs[] = {
    {1, "สถานะสินค้าคงคลัง", "  ตารางข้อมูลสถานะของสินค้า", "Stock", "Stock", "code+whouse", kStockColumns,
     kProducts, "  เพิ่มข้อมูลสถานะของสินค้า", "  แก้ไขข้อมูลสถานะของสินค้า", 200, kStockFields, kStockKey},
    {2, "สถานะข้อมูลผู้ขาย", "  ตารางข้อมูลสถานะของผู้ขาย", "APAcc", "ApAcc", "code", kSupplierColumns,
     kSuppliers, "  เพิ่มข้อมูลสถานะของผู้ขาย", "  แก้ไขข้อมูลสถานะของผู้ขาย", 200, kSupplierFields, kCodeKey},
    {3, "สถานะข้อมูลลูกค้า", "  ตารางข้อมูลสถานะของผู้ซื้อ", "ArAcc", "ArAcc", "code", kCustomerColumns,
     kCustomers, "  เพิ่มข้อมูลสถานะของผู้ซื้อ", "  แก้ไขข้อมูลสถานะของผู้ซื้อ", 200, kCustomerFields, kCodeKey},
    {4, "ข้อมูลการสั่งซื้อ", "  ตารางข้อมูลการสั่งซื้อ", "OrAcc", "OrAcc", "company+product+code",
     kOrderColumns, kOrders, "  เพิ่มข้อมูลใบสั่งซื้อใหม่", "  แก้ไขข้อมูลใบสั่งซื้อเดิม", 410, kOrderFields,
     kOrderKey},
};

}  // namespace

// Range-checks before indexing: statusDef(4) gives the order screen's row, while 0 or 5 gives
// nullptr.
const StatusDef* statusDef(int number) {
    return number >= 1 && number <= static_cast<int>(std::size(kDefs)) ? &kDefs[number - 1]
                                                                       : nullptr;
}

}  // namespace wb::maint
