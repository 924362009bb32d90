// StatusListForm and StatusEditorForm: the logic of the stock, supplier, customer and order
// status screens (status_defs.h), without their dialogs.
//
// StatusListForm
//   open(level): closes all tables, opens the screen's code tables shared from CDRV1 and the
//     status table shared from CDRV2 under the alias STATUS with its index, related to the
//     code tables for the names. False (the opening routine has spoken, all closed) when
//     one cannot be opened.
//   Rights: below 3 nothing changes; 3 add; 4 add and edit; 5 and 6 also delete. The
//     controls the level does not allow do nothing here, whatever the screen lets through.
//   cells(): the list row of the current record, formatted by the columns' pictures.
//   cdelete(): toggles the current record's deletion mark after its question (default No).
//   cgotop(0 | 1): first or last record. finish(): closes every table.
//
// StatusEditorForm (add, or edit the current STATUS record)
//   open(): copies the record (a blank one when adding) into the buffers, named "C" + field
//     in `buffers` ("CCODE", "CBALANCE") and "CNAME1".. for the display-only names. Editing at
//     the end of the table says so and returns false.
//   valid(field): the check of a field when it is left (status_defs.h). A key must not be
//     another record's key (CODCHK against the key the record had when the dialog opened);
//     an order's key is the customer, the product and the number together, so one number
//     may serve several customers and products but not twice the same pair.
//   save(): writes the buffers; false keeps the dialog open. An edit locks the record and
//     reads it again first: when another station changed it since the dialog opened, the
//     current values are shown in a message and nothing is written until save() is called
//     again (then the buffers are written over them). An add appends a record. Locks wait
//     without limit; the write is committed and the locks released.
//   finish(): after the dialog closed without a save, back to the remembered record.
// Thread rule: the user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "codes/code_pick.h"
#include "maint/status_defs.h"
#include "storage/table_access.h"

namespace wb::maint {

inline constexpr const char* kStatusChangedTitle = "  ส่วนแก้ไขข้อมูลสถานะ";
inline constexpr const char* kStatusChanged = "ข้อมูลนี้ถูกแก้ไขจากเครื่องอื่นระหว่างที่เปิดหน้าจอนี้ ค่าปัจจุบันคือ";
inline constexpr const char* kStatusChangedAgain = "กด บันทึก อีกครั้งเพื่อบันทึกค่าในหน้าจอทับ";
inline constexpr const char* kOrderNotUnique = "เลขที่ใบสั่งซื้อนี้มีแล้วสำหรับผู้ซื้อและสินค้านี้ !";

class StatusListForm {
  public:
    static constexpr int kWidth = 608;
    static constexpr int kHeight = 480;

    StatusListForm(TableAccess& access, Prompt& prompt, View& view, int number);

    const StatusDef& def() const { return def_; }
    bool open(int level);
    int level() const { return level_; }
    bool canAdd() const { return level_ >= 3; }
    bool canEdit() const { return level_ >= 4; }
    bool canDelete() const { return level_ >= 5; }
    // Disables the buttons the level does not allow ("OBTN_ADD", "OBTN_EDIT", "OBTN_DEL").
    void applyButtons();

    std::vector<std::string> cells();
    bool deletedRow();
    void cdelete();
    void cgotop(int where);
    void finish();

  private:
    TableAccess& access_;
    Prompt& prompt_;
    View& view_;
    const StatusDef& def_;
    int level_ = 0;
};

class StatusEditorForm {
  public:
    static constexpr int kWidth = 340;
    static constexpr const char* kSave = "&บันทึก";
    static constexpr const char* kCancel = "&ยกเลิก";
    static constexpr const char* kNoData = "ไม่มีข้อมูลในตารางรหัส !";
    static constexpr const char* kNoDataTitle = "  ส่วนแก้ไขข้อมูลในตารางรหัส";

    // REQUIRES: the list form is open (STATUS and the code tables).
    StatusEditorForm(TableAccess& access, Prompt& prompt, View& view, Registry& buffers, int number,
                     bool isNew, codes::BrowserDialog pickDialog = {});

    const StatusDef& def() const { return def_; }
    const char* title() const;
    bool isNew() const { return isNew_; }
    static std::string bufferName(const StatusField& f, size_t index);
    static std::string controlName(const StatusField& f, size_t index);

    bool open();
    bool valid(std::string_view field);
    bool save();
    void finish();
    bool saved() const { return saved_; }

  private:
    WorkArea& area();
    std::string text(std::string_view field) const;
    std::string keyOfBuffers() const;
    std::string keyOfRecord();
    bool keyFree();
    void showName(std::string_view codeField);
    std::vector<Value> storedValues();
    std::string describe(const std::vector<Value>& values) const;
    void write();

    TableAccess& access_;
    Prompt& prompt_;
    View& view_;
    Registry& buffers_;
    const StatusDef& def_;
    bool isNew_;
    codes::CodePicker picker_;
    uint32_t remembered_ = 0;
    std::string oldKey_;
    std::vector<Value> seen_;  // the record's fields as the dialog last knew them
    bool saved_ = false;
};

}  // namespace wb::maint
