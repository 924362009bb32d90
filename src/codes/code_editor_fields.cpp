// The twelve code-table editors: their fields, labels, pictures, checks and captions.
#include <array>

#include "codes/code_editor.h"

namespace wb::codes {

namespace {

using C = FieldCheck;

// Suppliers and customers: code, name, three address lines and three remark lines.
constexpr std::array<EditorField, 8> party(std::string_view codeLabel, std::string_view nameLabel) {
    // Both party editors share this list: the code is upper-cased ("@!") and checked as the key,
    // and the name is required. ADDR2, ADDR3, REMARK2 and REMARK3 have empty labels, so each group
    // shows one label on its first line and the later lines continue it.
    return {{{"CODE", codeLabel, "@!", C::Key},
             {"NAME", nameLabel, "", C::Required},
             {"ADDR1", "&ที่อยู่"},
             {"ADDR2", ""},
             {"ADDR3", ""},
             {"REMARK1", "&หมายเหตุ"},
             {"REMARK2", ""},
             {"REMARK3", ""}}};
}
// Tables 1 and 2 use the same eight fields and differ only in the code and name labels.
constexpr auto kFarmer = party("&รหัสผู้ขาย", "&ชื่อผู้ขาย");
constexpr auto kCompany = party("&รหัสลูกค้า", "&ชื่อลูกค้า");
// Each UNIT field has `beside` set, so the screen places it on the row of the price before it.
// Only PRICE1 carries the "ราคา" label, which covers all three price rows. UNIT1 must be an
// existing unit, while UNIT2 and UNIT3 may stay empty.
constexpr EditorField kProduct[] = {
    {"CODE", "&รหัสสินค้า", "@!", C::Key},
    {"NAME", "&ชื่อสินค้า", "", C::Required},
    {"PRICE1", CodeEditorForm::kUnitLabel, "99,999.999", C::NotNegative},
    {"UNIT1", "", "@!", C::Unit, true},
    {"PRICE2", "", "99,999.999", C::NotNegative},
    {"UNIT2", "", "@!", C::OptionalUnit, true},
    {"PRICE3", "", "99,999.999", C::NotNegative},
    {"UNIT3", "", "@!", C::OptionalUnit, true},
    {"REMARKS", "&หมายเหตุ"},
};
// Only code and name are listed here; the password and rights buttons are not fields and are added
// by the screen when userButtons() allows them.
constexpr EditorField kEmployee[] = {
    {"CODE", "&รหัสพนักงาน", "@!", C::Key},
    {"NAME", "&ชื่อพนักงาน", "", C::Required},
};
constexpr EditorField kWhouse[] = {
    {"CODE", "&รหัสคลังสินค้า", "@!", C::Key},
    {"NAME", "&ชื่อคลังสินค้า", "", C::Required},
    {"REMARKS", "&หมายเหตุ"},
};
// RATE has no picture, so its entry uses the default for the field's type, but a negative rate is
// still refused.
constexpr EditorField kUnit[] = {
    {"CODE", "&รหัสหน่วยนับ", "@!", C::Key},
    {"NAME", "&ชื่อหน่วยนับ", "", C::Required},
    {"RATE", "&อัตราส่วน", "", C::NotNegative},
    {"REMARKS", "&หมายเหตุ"},
};
// WEIGHT's picture "99,999" has no decimals, unlike the two-decimal weight of the grade editors.
constexpr EditorField kTruck[] = {
    {"CODE", "&รหัสทะเบียนรถ", "@!", C::Key},
    {"NAME", "&ชื่อทะเบียนรถ", "", C::Required},
    {"DRIVER", "&คนขับรถ"},
    {"WEIGHT", "&น้ำหนักรถ", "99,999", C::NotNegative},
    {"REMARKS", "&หมายเหตุ"},
};
// Moisture, impurity and quality grades differ only in the code's label.
constexpr std::array<EditorField, 5> grade(std::string_view codeLabel) {
    // Each grade deducts per ton: the price with three decimals and the weight with two. Both must
    // be zero or more.
    return {{{"CODE", codeLabel, "@!", C::Key},
             {"NAME", "ราย&ละเอียด", "", C::Required},
             {"PRICE", "หัก&ราคา/ตัน", "99,999.999", C::NotNegative},
             {"WEIGHT", "หัก&น้ำหนัก/ตัน", "99,999.99", C::NotNegative},
             {"REMARKS", "&หมายเหตุ"}}};
}
constexpr auto kMoisture = grade("&รหัสความชื้น");
constexpr auto kMixture = grade("&รหัสสิ่งเจือปน");
constexpr auto kQuality = grade("&รหัสคุณภาพ");
// CSNO takes the "@9" picture and has no check, so any value the entry accepts is written back.
constexpr EditorField kConsec[] = {
    {"CODE", "&รหัสเลขลำดับ", "@!", C::Key},
    {"NAME", "ราย&ละเอียด", "", C::Required},
    {"CSNO", "เลข&ที่", "@9"},
    {"REMARKS", "&หมายเหตุ"},
};
constexpr EditorField kReplist[] = {
    {"CODE", "&รหัสรายงาน", "@!", C::Key},
    {"NAME", "&ชื่อรายงาน", "", C::Required},
};

// Each entry holds: table number, height in pixels, add caption, edit caption, key expression for
// placedRow(), fields and, for the report list only, narrowCode. The entries stand in table-number
// order, because editorDef() indexes by number minus one.
constexpr std::array<EditorDef, 12> kEditors = {{
    {1, 320, "  เพิ่มข้อมูลรหัสผู้ขาย", "  แก้ไขข้อมูลรหัสผู้ขายเดิม", "Farmer->code", kFarmer},
    {2, 320, "  เพิ่มข้อมูลรหัสลูกค้า", "  แก้ไขข้อมูลรหัสลูกค้าเดิม", "Company->code", kCompany},
    {3, 260, "  เพิ่มข้อมูลรหัสสินค้า", "  แก้ไขข้อมูลรหัสสินค้าเดิม", "Product->code", kProduct},
    {4, 140, "  เพิ่มข้อมูลรหัสพนักงานใหม่", "  แก้ไขข้อมูลรหัสพนักงานเดิม", "Employee->code", kEmployee},
    {5, 170, "  เพิ่มข้อมูลรหัสคลังสินค้า", "  แก้ไขข้อมูลรหัสคลังสินค้าเดิม", "WHouse->code", kWhouse},
    {6, 200, "  เพิ่มข้อมูลรหัสหน่วยนับ", "  แก้ไขข้อมูลรหัสหน่วยนับเดิม", "Unit->code", kUnit},
    {7, 230, "  เพิ่มข้อมูลรหัสทะเบียนรถ", "  แก้ไขข้อมูลรหัสทะเบียนรถเดิม", "TruckDt->code", kTruck},
    {8, 230, "  เพิ่มข้อมูลรหัสความชื้น", "  แก้ไขข้อมูลรหัสความชื้นเดิม", "Moisture->code", kMoisture},
    {9, 230, "  เพิ่มข้อมูลรหัสสิ่งเจือปน", "  แก้ไขข้อมูลรหัสสิ่งเจือปนเดิม", "Mixture->code", kMixture},
    {10, 230, "  เพิ่มข้อมูลรหัสคุณภาพ", "  แก้ไขข้อมูลรหัสคุณภาพเดิม", "Quality->code", kQuality},
    {11, 200, "  เพิ่มข้อมูลรหัสเลขลำดับ", "  แก้ไขข้อมูลรหัสเลขลำดับเดิม", "Consec->code", kConsec},
    {12, 140, "  เพิ่มข้อมูลรหัสรายงานใหม่", "  แก้ไขข้อมูลรหัสรายงานเดิม", "RepList->code", kReplist, true},
}};

}  // namespace

const EditorDef* editorDef(int tableNo) {
    // Numbers outside 1..12 give nullptr. Otherwise, for example, 12 gives index 11, the
    // report-list editor.
    if (tableNo < 1 || tableNo > static_cast<int>(kEditors.size())) return nullptr;
    return &kEditors[static_cast<size_t>(tableNo - 1)];
}

}  // namespace wb::codes
