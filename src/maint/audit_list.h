// AuditListForm: the logic of the audit-log list, without its dialog: search, export to a
// text file, purge by date range, and the rows of the report.
//
//   open(level): closes all tables and opens the audit table (CDRV2 "Audit", index "Audit"
//     on "dtos(date)+time") shared under the alias AUDIT, on its first record. False (the
//     opening routine has spoken) when it cannot be opened.
//   Buttons: below level 6 top, bottom, print, export and purge are disabled and do nothing
//     here; only search and exit remain. Export and purge take the trail of who changed
//     what out of the table, so they are kept for level 6 like the report.
//   cells(): the list row of the current record (UTF-8): date, time, document, staff, item,
//     old and new value.
//   auditfind(text): from the record after the current one, forward, the first whose row
//     (date "dd/mm/yyyy", TIME, TICKET, STAFF, DESCRIP, OLDDATA, NEWDATA run together,
//     upper-cased) holds the upper-cased, trimmed text; not found: says so and goes back.
//     The list gets the focus either way.
//   auditsave(range, file): the records of the range in index order to `file` as
//     comma-delimited text, one line per record ending CR LF, the fields in table order:
//     DATE as yyyymmdd, text fields in double quotes without trailing blanks (code page 874
//     bytes, a double quote inside doubled). No end-of-file mark. An existing file is
//     replaced only after its question (default No); the file appears whole or not at all.
//   auditdel(range): after its question (default No) opens the table exclusively (another
//     station having it open: the opening routine's message, nothing deleted), removes the
//     records of the range for good and rebuilds the index; then opens it shared again on
//     its first record.
//   reportRows(range): the rows of the report (cells as in the list), in index order.
// Thread rule: the user-interface thread only.
#pragma once

#include <string>
#include <vector>

#include "base/prompt.h"
#include "base/view.h"
#include "maint/file_maint.h"
#include "storage/table_access.h"

namespace wb::maint {

inline constexpr const char* kAuditListTitle = "  บันทึกการแก้ไขข้อมูลการชั่ง";
inline constexpr const char* kAuditDisplay = "บันทึกการแก้ไข";
inline constexpr const char* kAuditNotFound = "ไม่พบข้อมูลตามที่ระบุ !";
inline constexpr const char* kAuditFindTitle = "  ส่วนการค้นหาข้อมูลการแก้ไข";
inline constexpr const char* kAuditExportTitle = "  สำเนาบันทึกการแก้ไข";
inline constexpr const char* kAuditPurgeTitle = "  ลบบันทึกการแก้ไข";
inline constexpr const char* kAuditReportTitle = "  พิมพ์บันทึกการแก้ไข";
inline constexpr const char* kAuditFileDialog = "บันทึกเป็นแฟ้มข้อมูล ?";
inline constexpr const char* kAuditOverwriteTitle = "  ส่วนการบันทึกการแก้ไข";
inline constexpr const char* kAuditExported = "ทำสำเนาบันทึกการแก้ไขแล้ว !";
inline constexpr const char* kAuditExportedTitle = "  ส่วนทำสำเนาบันทึกการแก้ไข";
inline constexpr const char* kAuditPurgeAsk = "คุณยืนยันการสั่งลบข้อมูลการแก้ไข ?";
inline constexpr const char* kAuditPurgeAskTitle = "  คำเตือน !";
inline constexpr const char* kAuditPurged = "ทำการลบบันทึกข้อมูลการแก้ไขแล้ว !";
inline constexpr const char* kAuditPurgedTitle = "  ส่วนลบบันทึกการแก้ไข";

class AuditListForm {
  public:
    static constexpr int kWidth = 798;
    static constexpr int kHeight = 530;
    static constexpr int kSearchLength = 40;

    AuditListForm(TableAccess& access, Prompt& prompt, View& view);

    bool open(int level);
    int level() const { return level_; }
    bool levelSix() const { return level_ >= 6; }
    // Disables what the level does not allow: "OBTN_TOP", "OBTN_BOTTOM", "OBTN_PRINT",
    // "OBTN_SAVE", "OBTN_DEL".
    void applyButtons();

    std::vector<std::string> cells();
    bool deletedRow();
    void cgotop(int where);
    void auditfind(const std::string& text);
    // The file name the export offers: today as ddmmyyyy + ".TXT".
    static std::string exportFileName(int32_t today);
    bool auditsave(DateRange range, const std::string& file);
    bool auditdel(DateRange range);
    std::vector<std::vector<std::string>> reportRows(DateRange range);
    void finish();

  private:
    WorkArea& area();
    bool reopen();

    TableAccess& access_;
    Prompt& prompt_;
    View& view_;
    int level_ = 0;
};

}  // namespace wb::maint
