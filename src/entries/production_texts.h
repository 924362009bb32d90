// The production screen's captions, titles and messages (UTF-8) and its sizes in pixels.
#pragma once

namespace wb::entries::production {

inline constexpr const char* kTitle = "  ส่วนบันทึกข้อมูลการผลิต";
inline constexpr int kWidth = 520, kHeight = 440;
inline constexpr const char* kNumber = "เลขที่";
inline constexpr const char* kDate = "วันที่";

// Tables as the open routine names them in its messages.
inline constexpr const char* kLinesName = "รายการบันทึกการผลิต";
inline constexpr const char* kDocsName = "ข้อมูลบันทึกการผลิต";

inline constexpr const char* kSaveTitle = "  ส่วนบันทึกข้อมูล";
inline constexpr const char* kIncomplete = "การระบุข้อมูลยังไม่ครบถ้วน";
inline constexpr const char* kMarked = "ข้อมูลนี้ถูกสั่งลบ";
inline constexpr const char* kStatDeleted = "สั่งลบ";
inline constexpr const char* kStatNormal = "ปกติ";

// The line buttons and the line list.
inline constexpr const char* kLineAdd = "เ&พิ่ม";
inline constexpr const char* kLineEdit = "แ&ก้ไข";
inline constexpr const char* kLineDelete = "&ลบ";
struct Column {
    const char* header;
    int width;
    bool right;
};
inline constexpr Column kLineColumns[] = {{"  รหัสสินค้า", 100, false},
                                          {"  รายการสินค้า", 140, false},
                                          {"  คลังสินค้า", 100, false},
                                          {"หน่วยนับ", 100, false},
                                          {"จำนวน  ", 100, true}};
inline constexpr const char* kQtyPicture = "999,999,999.999";

// The line dialog.
inline constexpr int kLineWidth = 340, kLineHeight = 230;
inline constexpr const char* kLineAddTitle = "  เพิ่มรายการใหม่";
inline constexpr const char* kLineEditTitle = "  แก้ไขรายการเดิม";
inline constexpr const char* kProduct = "รหัสสินค้า";
inline constexpr const char* kProductName = "ชื่อสินค้า";
inline constexpr const char* kWarehouse = "คลังสินค้า";
inline constexpr const char* kUnit = "หน่วยนับ";
inline constexpr const char* kQty = "จำนวน";
inline constexpr const char* kSave = "&บันทึก";
inline constexpr const char* kCancel = "&ยกเลิก";
inline constexpr const char* kNoLine = "ไม่มีข้อมูลในตารางรหัส !";
inline constexpr const char* kNoLineTitle = "  ส่วนแก้ไขข้อมูลในตารางรหัส";
// A line another station marked deleted (or recalled) while it was shown here.
inline constexpr const char* kLineChanged = "รายการนี้ถูกเปลี่ยนจากเครื่องอื่นแล้ว กรุณาตรวจสอบรายการอีกครั้ง";

// Marking a line.
inline constexpr const char* kAskRecall = "ยกเลิกเครื่องหมายลบ";
inline constexpr const char* kAskMark = "สั่งทำเครื่องหมายลบ";
inline constexpr const char* kConfirmTitle = "  กรุณายืนยันการทำงาน";

// The printed form.
inline constexpr const char* kForm = "Stock1";

}  // namespace wb::entries::production
