/*
 * Reads and checks rights held in the program-wide values: CUSER and CTRUSTEE are fetched as text,
 * and level() turns one character of the rights string into the number that authchk compares and
 * actionRights maps to buttons. Helpers for the rights editor normalise a stored string to 42
 * characters of 0 to 6 and test single entries, and two tables supply its labels and legend.
 */
#include "users/rights.h"

#include <algorithm>

#include "base/cp874.h"

namespace wb::users {

namespace {

// Sized by kAssignedPositions and indexed by position minus one; areaLabel checks the range before
// indexing.
constexpr std::string_view kAreaLabels[kAssignedPositions] = {
    "ชั่งซื้อ/ชั่งรับสินค้าเข้า",  // 1
    "ชั่งส่งคืนสินค้า",        "ชั่งขาย/ส่งออกสินค้า",    "ชั่งรับคืนสินค้า",
    "การรับจ้างชั่งรถ",  // 5
    "บันทึกการจ่ายเงิน",     "บันทึกการรับเงิน",       "ให้กู้/เบิกเงินล่วงหน้า", "ขอกู้/ยืมเงินล่วงหน้า",
    "บันทึกข้อมูลการผลิต",  // 10
    "สถานะของสินค้า",      "สถานะของผู้ขาย",       "สถานะของลูกค้า",     "ข้อมูลรายการใบสั่งซื้อ",
    "ส่วนจัดทำรายงาน",  // 15
    "ข้อมูลบันทึกการแก้ไข",   "ตารางรหัสผู้ขาย",       "ตารางรหัสลูกค้า",     "ตารางรหัสสินค้า",
    "ตารางรหัสพนักงาน",  // 20
    "ตารางรหัสคลังสินค้า",   "ตารางรหัสหน่วยนับ",     "ตารางรหัสทะเบียนรถ", "ตารางรหัสความชื้น",
    "ตารางรหัสสิ่งเจือปน",  // 25
    "ตารางรหัสคุณภาพ",     "ตารางรหัสเลขลำดับ",    "ตารางรหัสรายงาน",   "บำรุงรักษาแฟ้มข้อมูล",
    "การทำสำเนาแฟ้มข้อมูล",  // 30
    "การสั่งลบข้อมูลต่างๆ",   "การอ่านข้อมูลจากสำเนา",
    "กำหนดค่าตัวแปรต่างๆ",  // 33
};

constexpr std::string_view kLegend[7] = {
    "0 = ไม่มีอำนาจ",
    "1 = ดู/ค้นหา",
    "2 = ดู/ค้นหา/พิมพ์",
    "3 = ดู/ค้นหา/พิมพ์/บันทึก",
    "4 = ดู/ค้นหา/พิมพ์/บันทึก/แก้ไข",
    "5 = ดู/ค้นหา/พิมพ์/บันทึก/แก้ไข/ลบ",
    "6 = อำนาจเต็มที่",
};

// A missing or non-text value reads as "", so before the login every position has level 0.
std::string textValue(const Registry& values, const char* name) {
    const Value* v = values.find(name);
    return v && v->isText() ? v->str() : std::string();
}

}  // namespace

void declareUserValues(Registry& values) {
    values.declare(kUserValue, Value::text(""));
    values.declare(kRightsValue, Value::text(""));
}

std::string currentUser(const Registry& values) {
    return textValue(values, kUserValue);
}

std::string currentRights(const Registry& values) {
    return textValue(values, kRightsValue);
}

int level(std::string_view rights, int position) {
    // Position 0, negative positions and positions past the end of a short string give 0; e.g.
    // rights "35" at position 3 gives 0.
    if (position < 1 || static_cast<size_t>(position) > rights.size()) return 0;
    const char c = rights[static_cast<size_t>(position - 1)];
    return c >= '0' && c <= '9' ? c - '0' : 0;
}

int userLevel(int position, const Registry& values) {
    return level(currentRights(values), position);
}

bool authchk(int position, int required, Prompt& prompt, const Registry& values) {
    // A required level of 0 always passes, since level() never returns less than 0.
    if (required > userLevel(position, values)) {
        prompt.info(kNoRight, kRightsTitle);
        return false;
    }
    return true;
}

std::string normaliseRights(std::string_view rights) {
    // Starts from 42 zeros and copies only characters 0 to 6, so "3A7" gives "300" and 39 more
    // zeros; characters beyond 42 are dropped.
    std::string out(static_cast<size_t>(kRightsPositions), '0');
    for (size_t i = 0; i < out.size() && i < rights.size(); ++i)
        if (rights[i] >= '0' && rights[i] <= '6') out[i] = rights[i];
    return out;
}

bool validLevelEntry(std::string_view entry) {
    return entry.size() == 1 && entry[0] >= '0' && entry[0] <= '6';
}

std::string_view areaLabel(int position) {
    if (position < 1 || position > kAssignedPositions) return {};
    return kAreaLabels[position - 1];
}

std::array<std::string, 7> levelLegend() {
    // Padded by characters of the code page, where every Thai mark is one byte.
    std::array<std::string, 7> lines;
    // The width is the longest line as T() returns it, and every line is padded to it before
    // toUtf8, because after conversion byte counts no longer match character counts for Thai text.
    size_t width = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        lines[i] = T(kLegend[i]);
        width = std::max(width, lines[i].size());
    }
    for (std::string& line : lines) {
        line.resize(width, ' ');
        line = cp874::toUtf8(line);
    }
    return lines;
}

ActionRights actionRights(int level) {
    // Level 1 allows none of the four; 2 allows print; 3 adds record new; 4 adds edit; 5 and above
    // allow all four.
    return {level >= 2, level >= 3, level >= 4, level >= 5};
}

void applyButtonRule(View& view, int level, const ActionButtons& buttons) {
    const ActionRights allowed = actionRights(level);
    const std::pair<const std::string*, bool> rule[] = {{&buttons.print, allowed.print},
                                                        {&buttons.add, allowed.add},
                                                        {&buttons.edit, allowed.edit},
                                                        {&buttons.remove, allowed.remove}};
    // Only refusals act: allowed buttons keep the state the screen gave them, and an empty name is
    // skipped so a missing button is never looked up.
    for (const auto& [name, on] : rule)
        if (!on && !name->empty()) view.enable(*name, false);
}

}  // namespace wb::users
