/*
 * Holds every menu command, toolbar button and hot spot of the main window in one constexpr table.
 * Each entry has an id, a caption, a guarding position, a routine name, an argument and whether
 * the routine receives the level. The builders menu, screen, tool and spot fill that struct in one
 * field order. findEntryPoint and hotSpotAt search the table linearly, and enter() checks a chosen
 * entry's position against the user's rights.
 */
#include "users/entry_points.h"

#include "users/rights.h"

namespace wb::users {

namespace {

// Leaves area at its default; only spot() sets it.
constexpr EntryPoint menu(std::string_view path, std::string_view caption, int position,
                          std::string_view routine, int argument, bool passesLevel) {
    return {Place::Menu, path, caption, position, routine, argument, passesLevel};
}
// A screen that receives the level of the position that guards it.
constexpr EntryPoint screen(std::string_view path, std::string_view caption, int position,
                            std::string_view routine) {
    return menu(path, caption, position, routine, 0, true);
}
// The picture file name serves as the id and the tip as the caption; a button never passes the
// level.
constexpr EntryPoint tool(std::string_view picture, std::string_view tip, int position,
                          std::string_view routine) {
    return {Place::ToolBar, picture, tip, position, routine, 0, false};
}
constexpr EntryPoint spot(std::string_view number, HotSpotArea area, int position,
                          std::string_view routine, bool passesLevel) {
    // A hot spot has no caption; it is found by its area through hotSpotAt or by its number
    // through findEntryPoint.
    return {Place::HotSpot, number, "", position, routine, 0, passesLevel, area};
}

// Position 0 means unguarded, and enter() lets such an entry through with level 0. Entries that
// share a position share one right: 6.2.1 and 6.2.2 both use 30, and the toolbar's REPORT uses 15
// like menu 4.1.
constexpr EntryPoint kEntryPoints[] = {
    // 1 truck weighing
    screen("1.1", "ชั่งซื้อ/รับเข้า", 1, "TRPROC1"),
    screen("1.2", "ชั่งส่งคืนสินค้า", 2, "TRPROC2"),
    screen("1.3", "ชั่งขาย/ส่งออก", 3, "TRPROC3"),
    screen("1.4", "ชั่งรับคืนสินค้า", 4, "TRPROC4"),
    screen("1.5", "ชั่งรับจ้างชั่ง", 5, "TRPROC5"),
    // 2 general entries
    screen("2.1", "บันทึกการจ่ายเงิน", 6, "MNPROC1"),
    screen("2.2", "บันทึกการรับเงิน", 7, "MNPROC2"),
    screen("2.3", "บันทึกการให้กู้/เบิกเงิน", 8, "MNPROC3"),
    screen("2.4", "บันทึกการขอกู้/ยืมเงิน", 9, "MNPROC4"),
    screen("2.5", "บันทึกข้อมูลการผลิต", 10, "SKPROC1"),
    // 3 account data
    screen("3.1", "สถานะสินค้าคงคลัง", 11, "EDITPROC1"),
    screen("3.2", "สถานะข้อมูลผู้ขาย", 12, "EDITPROC2"),
    screen("3.3", "สถานะข้อมูลลูกค้า", 13, "EDITPROC3"),
    screen("3.4", "ข้อมูลการสั่งซื้อ", 14, "EDITPROC4"),
    // 4 reports
    menu("4.1", "รายงานต่างๆ", 15, "REPORT", 0, false),
    screen("4.2", "บันทึกการแก้ไข", 16, "AUDITLIST"),
    // 5 code tables: the browser reads the level of 16 + table itself
    menu("5.1", "รหัสผู้ขาย", 17, "POPCODE", 1, false),
    menu("5.2", "รหัสลูกค้า", 18, "POPCODE", 2, false),
    menu("5.3", "รหัสสินค้า", 19, "POPCODE", 3, false),
    menu("5.4", "รหัสพนักงาน", 20, "POPCODE", 4, false),
    menu("5.5", "รหัสคลังสินค้า", 21, "POPCODE", 5, false),
    menu("5.6", "รหัสหน่วยนับ", 22, "POPCODE", 6, false),
    menu("5.7", "รหัสทะเบียนรถ", 23, "POPCODE", 7, false),
    menu("5.8", "รหัสความชื้น", 24, "POPCODE", 8, false),
    menu("5.9", "รหัสสิ่งเจือปน", 25, "POPCODE", 9, false),
    menu("5.10", "รหัสคุณภาพ", 26, "POPCODE", 10, false),
    menu("5.11", "รหัสเลขลำดับ", 27, "POPCODE", 11, false),
    menu("5.12", "รหัสรายงาน", 28, "POPCODE", 12, false),
    // 6 file management
    menu("6.1", "บำรุงรักษาแฟ้มข้อมูล", 29, "FGINDEX", 0, false),
    menu("6.2.1", "สำเนาบันทึกการทำงาน", 30, "FGBACKUP", 1, false),
    menu("6.2.2", "สำเนาข้อมูลตารางรหัส", 30, "FGBACKUP", 2, false),
    menu("6.3", "ลบข้อมูลออก", 31, "FGDELETE", 0, false),
    menu("6.4.1", "อ่านบันทึกการทำงาน", 32, "FGRESTORE", 1, false),
    menu("6.4.2", "อ่านข้อมูลตารางรหัส", 32, "FGRESTORE", 2, false),
    // 7 system settings
    menu("7.1", "กำหนดค่าระบบ", 33, "VARSET", 0, false),
    menu("7.2", "เครื่องพิมพ์", 0, "PRINTSETUP", 0, false),
    menu("7.3", "อักษรรายงาน 1", 33, "FONTSEL", 1, false),
    menu("7.4", "อักษรรายงาน 2", 33, "FONTSEL", 2, false),
    menu("7.5", "อักษรรายงาน 3", 33, "FONTSEL", 3, false),
    menu("7.6", "อักษรเอกสาร 1", 33, "FONTSEL", 4, false),
    menu("7.7", "อักษรเอกสาร 2", 33, "FONTSEL", 5, false),
    menu("7.8", "อักษรเอกสาร 3", 33, "FONTSEL", 6, false),
    menu("7.9", "NotePad", 0, "NOTEPAD", 0, false),
    // 8 exit: a command of the menu bar itself
    menu("8", "ออกจากโปรแกรม", 0, "EXIT", 0, false),

    tool("Report2.bmp", "รายงาน", 15, "REPORT"),
    tool("Prjadd.bmp", "บำรุงรักษา", 29, "FGINDEX"),
    tool("Folder.bmp", "ตั้งค่าตัวแปร", 33, "VARSET"),
    tool("Calc.bmp", "เครื่องคิดเลข", 0, "CALC"),
    tool("report.bmp", "ตั้งค่าเครื่องพิมพ์", 0, "PRINTSETUP"),
    tool("newfile.bmp", "Notepad", 0, "NOTEPAD"),
    tool("door.bmp", "ออกจากโปรแกรม", 0, "EXIT"),

    spot("1", {36, 216, 80, 130}, 1, "TRPROC1", true),
    spot("2", {36, 216, 144, 194}, 3, "TRPROC3", true),
    spot("3", {36, 216, 208, 258}, 6, "MNPROC1", true),
    spot("4", {36, 216, 272, 322}, 7, "MNPROC2", true),
    spot("5", {36, 216, 336, 386}, 10, "SKPROC1", true),
    spot("6", {488, 587, 332, 395}, 15, "REPORT", false),
};

}  // namespace

std::span<const EntryPoint> entryPoints() {
    return kEntryPoints;
}

// Returns the first entry in table order with that place and exactly that id, or nullptr. Ids are
// compared whole, so 5.1 does not match 5.10.
const EntryPoint* findEntryPoint(Place place, std::string_view id) {
    for (const EntryPoint& e : kEntryPoints)
        if (e.place == place && e.id == id) return &e;
    return nullptr;
}

// All four bounds are inclusive; where areas overlap, the earlier hot spot in the table wins.
const EntryPoint* hotSpotAt(int row, int column) {
    for (const EntryPoint& e : kEntryPoints) {
        if (e.place != Place::HotSpot) continue;
        const HotSpotArea& a = e.area;
        if (column >= a.left && column <= a.right && row >= a.top && row <= a.bottom) return &e;
    }
    return nullptr;
}

// Unguarded entries skip authchk entirely. A refused check gives nullopt; otherwise the level
// comes from userLevel for the same position.
std::optional<int> enter(const EntryPoint& entry, Prompt& prompt, const Registry& values) {
    if (entry.position == 0) return 0;
    if (!authchk(entry.position, 1, prompt, values)) return std::nullopt;
    return userLevel(entry.position, values);
}

}  // namespace wb::users
