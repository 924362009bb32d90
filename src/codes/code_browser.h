// CodeBrowser: the logic of one open code-table browser (POPCODE), without its dialog.
//
// One object per open browser; a browser opened from inside another keeps its own state.
// It works on the shared code table through its code index and holds no copy of the data.
// Codes, code text and search text are code page 874 bytes; messages are UTF-8.
//
//   open(): makes the table current, opening it shared from CDRV1 with its "code" index when
//     no area holds it (for products the unit table first). On failure the opening routine
//     has spoken; a maintenance browser closes every table, a picker leaves the caller's
//     tables open; false either way (a failed pick).
//   start(code): the first seek. In pick mode a code found as given (upper case, blanks
//     kept, prefix match) is accepted at once: result Found, picked() is the table's CODE.
//     An empty text is never found (it would match any code). Otherwise result Browse: the browser
//     stands on the trimmed code when that is found (code text = it), else on the first record with
//     an empty code text.
//   attach(view): once the dialog shows, its View takes the browser's calls; the buttons the
//     browser does not allow are disabled and the code text is gone to (CFILTER on start).
//   cfilter / csearch / cselect / cdelete / cgotop / accept: the browser's controls. The
//     View is told which controls to redisplay ("OGET1", "OGET2", "OBROWSE", "OCOUNT") and
//     close() when a pick is accepted. Buttons the browser does not allow do nothing here
//     either, whatever the screen lets through.
//   finish(): after the dialog closed. Maintenance closes every table; a picker returns
//     whether a record was accepted, picked() then holds its CODE.
//
// Levels (digit at the table's rights position of CTRUSTEE): below 3 nothing may change,
// 3 add, 4 add and edit, 5 and 6 also delete; allowChanges false forbids all three.
// Thread rule: the user-interface thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/prompt.h"
#include "base/view.h"
#include "codes/code_tables.h"
#include "storage/table_access.h"

namespace wb::codes {

inline constexpr const char* kCodeNotFound = "ไม่พบรหัสที่ระบุ";
inline constexpr const char* kCodeTableTitle = "ตารางรหัส";
inline constexpr const char* kDataNotFound = "ไม่พบข้อมูลที่ระบุ !";
inline constexpr const char* kSearchTitle = "  ส่วนทำการค้นหา";
inline constexpr const char* kMarkedDeleted = "ข้อมูลถูกทำเครื่องหมายลบ !";
inline constexpr const char* kCodeTablesTitle = "  ส่วนตารางรหัส";
inline constexpr const char* kCannotEdit = "ไม่สามารถแก้ไขข้อมูลนี้ได้";
inline constexpr const char* kEditTitle = "ส่วนทำการแก้ไขรหัสข้อมูล";
inline constexpr const char* kUnmarkQuestion = "ยกเลิกเครื่องหมายลบ";
inline constexpr const char* kMarkQuestion = "สั่งทำเครื่องหมายลบ";
inline constexpr const char* kConfirmTitle = "กรุณายืนยันการทำงาน";

// The dialog: its size in pixels, the labels of the top row and the button captions ("&"
// before the accelerator letter), left to right.
inline constexpr int kDialogWidth = 606;
inline constexpr int kDialogHeight = 490;
inline constexpr const char* kCodeLabel = " รหัส";
inline constexpr const char* kSearchLabel = "ระบุ";
inline constexpr const char* kSearchButton = "&ค้นหา";
inline constexpr const char* kOkButton = "&ตกลง";
inline constexpr const char* kAddButton = "เ&พิ่ม";
inline constexpr const char* kEditButton = "แ&ก้ไข";
inline constexpr const char* kDeleteButton = "&ลบ";
inline constexpr const char* kTopButton = "&บนสุด";
inline constexpr const char* kBottomButton = "ล่าง&สุด";
// List colours (RGB).
inline constexpr unsigned kListBackground = 0xC0C0C0;
inline constexpr unsigned kHeaderText = 0xFFFFFF;
inline constexpr unsigned kHeaderBackground = 0xFF0000;
inline constexpr unsigned kHighlight = 0x00FF00;
inline constexpr unsigned kRowText = 0x000000;
inline constexpr unsigned kDeletedRowText = 0xFF0000;

enum class Mode { Maintain = 1, Pick = 2 };
enum class Start { Found, Browse };

class CodeBrowser {
  public:
    CodeBrowser(TableAccess& access, Prompt& prompt, View& view, Mode mode, int tableNo,
                bool allowChanges = true);

    const CodeTable& table() const { return table_; }
    Mode mode() const { return mode_; }

    bool open();
    Start start(const std::string& code);
    void attach(View& view);

    // ---- state of the dialog
    const std::string& codeText() const { return codeText_; }
    const std::string& searchText() const { return searchText_; }
    void setCodeText(const std::string& text) { codeText_ = fit(text); }
    void setSearchText(const std::string& text) { searchText_ = fit(text); }
    bool accepted() const { return accepted_; }
    const std::string& picked() const { return picked_; }

    int level() const { return level_; }
    bool canAdd() const;
    bool canEdit() const;
    bool canDelete() const;
    // Disables the add, edit and delete buttons the browser does not allow.
    void applyButtons();
    // "Record = 1,234": every record of the table, deleted ones included.
    std::string recordCountText();

    // ---- controls
    bool cfilter();
    void csearch();
    // Enter or double click. Maintenance: true when the current record should go to the
    // editor (the screen opens it); pick: accepts and closes when not at the end.
    bool cselect();
    // The edit button's check before the editor opens; false (and says why) for a record
    // marked deleted or at the end of the table.
    bool editable();
    // The add and edit buttons (CEDIT): runs `editor` (true for a new record) when the
    // browser allows it and, for an edit, the record is editable; then redisplays the list,
    // and the record count after an add. False when the editor was not run.
    bool cedit(bool isNew, const std::function<void(bool isNew)>& editor);
    void cdelete();
    void cgotop(int where);
    void accept();
    bool finish();

    // The current record's CODE as stored; "" at the end of the table.
    std::string currentCode();

  private:
    WorkArea& area();
    static std::string fit(const std::string& text);

    TableAccess& access_;
    Prompt& prompt_;
    View* view_;
    Mode mode_;
    const CodeTable& table_;
    bool allowChanges_;
    int level_ = 0;
    bool accepted_ = false;
    std::string codeText_ = std::string(kCodeTextLength, ' ');
    std::string searchText_ = std::string(kCodeTextLength, ' ');
    std::string picked_;
};

// CODCHK: true when `newKey` may be used as the key of a record of the selected area's table
// (it equals `oldKey`, or the first index holds no such key). Otherwise shows the warning and
// returns false. The key is sought as entered, padded with blanks to the index key's width.
// The area's order and position are restored.
inline constexpr const char* kDuplicateCode = "รหัสนี้มีในตารางข้อมูลแล้ว !";
inline constexpr const char* kWarningTitle = "คำเตือน";
bool codchk(Workspace& ws, Prompt& prompt, const std::string& oldKey, const std::string& newKey);

}  // namespace wb::codes
