/*
 * Builds the twelve code-table descriptions once, joining each row of kRows with the catalogue's
 * table found under its alias. codeTables() hands out the array, and codeTable() indexes it by
 * number.
 */
#include "codes/code_tables.h"

#include <array>

namespace wb::codes {

namespace {

constexpr Column kFarmer[] = {{"  รหัสผู้ขาย", "CODE", 0}, {"  ชื่อผู้ขาย", "NAME", 0}};
constexpr Column kCompany[] = {{"  รหัสลูกค้า", "CODE", 0}, {"  ชื่อลูกค้า", "NAME", 0}};
constexpr Column kProduct[] = {{"  รหัสสินค้า", "CODE", 0}, {"  ชื่อสินค้า", "NAME", 0}};
constexpr Column kEmployee[] = {{"  รหัสพนักงาน", "CODE", 0}, {"  ชื่อพนักงาน", "NAME", 0}};
constexpr Column kWhouse[] = {{"  รหัสคลังสินค้า", "CODE", 0}, {"  ชื่อคลังสินค้า", "NAME", 0}};
constexpr Column kUnit[] = {{"  รหัสหน่วยนับ", "CODE", 0}, {"  ชื่อหน่วยนับ", "NAME", 0}};
constexpr Column kTruck[] = {{"  รหัสทะเบียนรถ", "CODE", 0}, {"  ชื่อทะเบียนรถ", "NAME", 0}};
constexpr Column kMoisture[] = {{"  รหัสความชื้น", "CODE", 0}, {"  รายละเอียด", "NAME", 0}};
constexpr Column kMixture[] = {{"  รหัสสิ่งเจือปน", "CODE", 0}, {"  รายละเอียด", "NAME", 0}};
constexpr Column kQuality[] = {{"  รหัสคุณภาพ", "CODE", 0}, {"  รายละเอียด", "NAME", 0}};
// Only the sequence-number table gives explicit column widths and a third column, CSNO.
constexpr Column kConsec[] = {
    {"  รหัสเลขลำดับ", "CODE", 100}, {"  รายละเอียด", "NAME", 300}, {"  เลขที่", "CSNO", 120}};
constexpr Column kReplist[] = {{"  รหัสรายงาน", "CODE", 0}, {"  ชื่อรายงาน", "NAME", 0}};

struct Row {
    int number;
    std::string_view alias, file;
    int rights;
    std::string_view caption;
    std::span<const Column> columns;
};

// The rows must stay in number order, because codeTable() indexes by number minus one. Each rights
// position is the table number plus 16.
constexpr Row kRows[] = {
    {1, "FARMER", "farmer", 17, "  ส่วนจัดการตารางรหัสผู้ขาย", kFarmer},
    {2, "COMPANY", "company", 18, "  ส่วนจัดการตารางรหัสลูกค้า", kCompany},
    {3, "PRODUCT", "Product", 19, "  ส่วนจัดการตารางรหัสสินค้า", kProduct},
    {4, "EMPLOYEE", "Employee", 20, "  ส่วนจัดการตารางรหัสพนักงาน", kEmployee},
    {5, "WHOUSE", "WHouse", 21, "  ส่วนจัดการตารางรหัสคลังสินค้า", kWhouse},
    {6, "UNIT", "Unit", 22, "  ส่วนจัดการตารางรหัสหน่วยนับ", kUnit},
    {7, "TRUCKDT", "TruckDT", 23, "  ส่วนจัดการตารางรหัสทะเบียนรถ", kTruck},
    {8, "MOISTURE", "Moisture", 24, "  ส่วนจัดการตารางรหัสความชื้น", kMoisture},
    {9, "MIXTURE", "Mixture", 25, "  ส่วนจัดการตารางรหัสสิ่งเจือปน", kMixture},
    {10, "QUALITY", "Quality", 26, "  ส่วนจัดการตารางรหัสคุณภาพ", kQuality},
    {11, "CONSEC", "Consec", 27, "  ส่วนจัดการตารางรหัสเลขลำดับ", kConsec},
    {12, "REPLIST", "RepList", 28, "  ส่วนจัดการตารางรหัสรายงาน", kReplist},
};

// Each CodeTable's def is whatever catalogue::findTable returns for that row's alias.
std::array<CodeTable, kTableCount> build() {
    std::array<CodeTable, kTableCount> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        const Row& r = kRows[i];
        out[i] = {r.number,
                  r.alias,
                  r.file,
                  r.rights,
                  r.caption,
                  r.columns,
                  catalogue::findTable(r.alias)};
    }
    return out;
}

}  // namespace

std::span<const CodeTable> codeTables() {
    // The array is built on the first call and lives for the whole program, so the spans and
    // pointers handed out stay valid.
    static const std::array<CodeTable, kTableCount> tables = build();
    return tables;
}

const CodeTable* codeTable(int number) {
    // Numbers outside 1..12 give nullptr; for example, 1 maps to index 0.
    if (number < 1 || number > kTableCount) return nullptr;
    return &codeTables()[static_cast<size_t>(number - 1)];
}

}  // namespace wb::codes
