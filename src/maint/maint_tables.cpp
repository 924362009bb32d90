/*
 * Holds the file-maintenance table lists as constant arrays and hands them out as spans. The spans
 * stay valid for the whole run because they view namespace-scope storage. The rebuild groups map
 * each catalogue kind to one of four check boxes, and rebuildGroupOf searches those groups in
 * order. backupBaseName checks a typed base name before it is joined with a table's suffix
 * character.
 */
#include "maint/maint_tables.h"

#include <string>

#include "base/text.h"

namespace wb::maint {

namespace {

using catalogue::Kind;

// The array's order is the order the jobs walk the tables. No two rows share a suffix character,
// so one base name gives thirteen distinct file names: base ABC gives ABC1 for WDATA1 and ABCD for
// DETAIL3.
constexpr TransactionTable kTransactions[] = {
    {"WDATA1", '1', "DAYIN", "ข้อมูลการชั่งรับเข้า", "ข้อมูลการชั่งรับเข้า", "ข้อมูลการชั่งรับเข้า"},
    {"WDATA2", '2', "DAYIN", "ข้อมูลการชั่งส่งคืน", "ข้อมูลการชั่งส่งคืน", "ข้อมูลการชั่งส่งคืน"},
    {"WDATA3", '3', "DAYIN", "ข้อมูลการชั่งส่งออก", "ข้อมูลการชั่งส่งของ", "ข้อมูลการชั่งส่งของ"},
    {"WDATA4", '4', "DAYIN", "ข้อมูลการชั่งรับคืน", "ข้อมูลการชั่งรับคืน", "ข้อมูลการชั่งรับคืน"},
    {"WDATA5", '5', "DAYIN", "ข้อมูลการรับจ้างชั่ง", "ข้อมูลการรับจ้างชั่ง", "ข้อมูลการรับจ้างชั่ง"},
    {"MONEY1", '6', "DATE", "ข้อมูลการจ่ายเงิน", "ข้อมูลการจ่ายเงิน", "ข้อมูลการจ่ายเงิน"},
    {"MONEY2", '7', "DATE", "ข้อมูลการรับเงิน", "ข้อมูลการรับเงิน", "ข้อมูลการรับเงิน"},
    {"MONEY3", '8', "DATE", "ข้อมูลการให้ยืมเงิน", "ข้อมูลการให้ยืมเงิน", "ข้อมูลการให้ยืมเงิน"},
    {"MONEY4", '9', "DATE", "ข้อมูลการขอยืมเงิน", "ข้อมูลการขอยืมเงิน", "ข้อมูลการขอยืมเงิน"},
    {"STOCK1", 'A', "DATE", "ข้อมูลการผลิตสินค้า", "ข้อมูลการปรับปรุง", "ข้อมูลการผลิตสินค้า"},
    {"DETAIL1", 'B', "DOC_DATE", "รายการจ่ายเงิน", "รายการจ่ายเงิน", "รายการจ่ายเงิน"},
    {"DETAIL2", 'C', "DOC_DATE", "รายการรับเงิน", "รายการรับเงิน", "รายการรับเงิน"},
    {"DETAIL3", 'D', "DOC_DATE", "รายการผลิตสินค้า", "รายการผลิตสินค้า", "รายการผลิตสินค้า"},
};

constexpr WholeTable kBalances[] = {
    {"STOCK", "ข้อมูลยอดบัญชีสินค้า"},
    {"APACC", "ข้อมูลยอดบัญชีผู้ขาย"},
    {"ARACC", "ข้อมูลยอดบัญชีลูกค้า"},
    {"ORACC", "ข้อมูลใบสั่งซื้อ"},
};

constexpr WholeTable kCodes[] = {
    {"FARMER", "ตารางรหัสผู้ขาย"},      {"COMPANY", "ตารางรหัสลูกค้า"},    {"PRODUCT", "ตารางรหัสสินค้า"},
    {"EMPLOYEE", "ตารางรหัสพนักงาน"},  {"WHOUSE", "ตารางรหัสคลังสินค้า"},  {"UNIT", "ตารางรหัสหน่วยนับ"},
    {"TRUCKDT", "ตารางรหัสทะเบียนรถ"}, {"MOISTURE", "ตารางรหัสความชื้น"}, {"MIXTURE", "ตารางรหัสสิ่งเจือปน"},
    {"QUALITY", "ตารางรหัสคุณภาพ"},    {"CONSEC", "ตารางรหัสเลขลำดับ"},  {"REPLIST", "ตารางรหัสรายงาน"},
};

// Each kind appears in exactly one of these arrays, which lets rebuildGroupOf stop at the first
// match.
constexpr Kind kGroup1[] = {Kind::Weighing};
constexpr Kind kGroup2[] = {Kind::Money, Kind::Production, Kind::Detail};
constexpr Kind kGroup3[] = {Kind::Audit, Kind::Balance};
constexpr Kind kGroup4[] = {Kind::Code};

constexpr RebuildGroup kGroups[] = {
    {"ข้อมูลบันทึกการชั่ง", kGroup1},
    {"ข้อมูลรับ/จ่าย/ผลิต", kGroup2},
    {"ข้อมูลยอดบัญชีต่างๆ", kGroup3},
    {"ข้อมูลตารางรหัสต่างๆ", kGroup4},
};

}  // namespace

std::span<const TransactionTable> transactionTables() {
    return kTransactions;
}
std::span<const WholeTable> balanceTables() {
    return kBalances;
}
std::span<const WholeTable> codeTables() {
    return kCodes;
}
std::span<const RebuildGroup> rebuildGroups() {
    return kGroups;
}

// Returns the index of the first group whose kinds contain the table's kind. A Balance table gives
// 2, and a kind listed in no group gives -1.
int rebuildGroupOf(const catalogue::TableDef& table) {
    for (size_t g = 0; g < std::size(kGroups); ++g)
        for (Kind k : kGroups[g].kinds)
            if (k == table.kind) return static_cast<int>(g);
    return -1;
}

// Trims and upper-cases first, then rejects a name that is empty, longer than seven bytes, or
// contains a '.', blank, slash, backslash or control character. For example "  abc " gives "ABC",
// while "a b" and "abcdefgh" both give "".
std::string backupBaseName(std::string_view typed) {
    std::string name(trimBlanks(typed));
    for (char& c : name) c = upperAscii(c);
    if (name.empty() || name.size() > 7 || name.find('.') != std::string::npos) return {};
    for (char c : name)
        if (c == ' ' || c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20) return {};
    return name;
}

}  // namespace wb::maint
