// ProductionForm: the logic of the production screen (SKPROC1) without Qt: a numbered, dated
// document with three remarks (table STOCK1 as WDATA) and its product lines (DETAIL3 as
// DETAIL). Each live line holds QTY x the unit's RATE (1 when 0) in the stock of its product
// and warehouse; the document itself moves nothing. The Qt screen binds its controls to the
// screen values by name (OTICKET shows CTICKET, odCode shows cdCode) and forwards what the
// person does.
//
// open(level): declares the screen values (released by close() or the destructor), closes
//   every table and opens EMPLOYEE, UNIT, WHOUSE, PRODUCT (CDRV1), AUDIT, STOCK, DETAIL3 as
//   DETAIL and STOCK1 as WDATA (CDRV2); stands on the last document and displays it. False,
//   with every table closed, when a table cannot be opened (the open routine said why).
// skdisp(): the document WDATA stands on into CTICKET, CDATE, CREMARK1..3; status CSTAT
//   ("สั่งลบ"/"ปกติ"), position CRECP ("Rec.:n/count"); the buttons by the document and the
//   rights level (below); every line whose DOC_NO or DOC_DATE differs from the document is
//   rewritten under its lock; NLINES counts the live lines; DETAIL is scoped to the
//   document's lines and stands on its first one.
// skedit(append): the add (append true: new-record position, CONSEC("STK01","R"), today) or
//   the edit of the shown one (refused with "ข้อมูลนี้ถูกสั่งลบ" for a marked document).
// leave(value): the field checks: CREMARK1 refuses to be left empty; in the line dialog
//   cdCode, cdWHouse and cdUnit are picked from products (3), warehouses (5) and units (6),
//   the product's name going to cdName. Other fields pass.
// sksave(): refuses an empty first remark ("การระบุข้อมูลยังไม่ครบถ้วน"); an add takes
//   CONSEC("STK01","W") and appends the document with a new INDENT; then TICKET, REMARK1..3,
//   DATE and STAFF (CUSER) are written under the document's lock. True when written.
// cancel(): PCANCEL and display.
// move(mode): PROCMOVE 1..4, 8 (the find list through `dialogs.find`), then display.
// remove(): PDELETE("STK01") (every live line off stock and marked; or back), then display.
// print(): the shown document through `dialogs.print` with form "Stock1".
// lineEdit(isNew): SK1DTEDIT. Nothing at the new-record position or on a marked document.
//   Add: blank values, `dialogs.line(true)` again and again until it is cancelled or a line
//   lacks its product, warehouse or unit or has a quantity of 0; each saved line is
//   appended with a new RECORD key and posted (STK_1, +1). Edit: the current line's values,
//   `dialogs.line(false)` once; under the line's lock its stored values are taken off
//   (STK_1, -1, which audits the changed fields when CAUDITR is on), the new ones written
//   and posted. A line marked deleted is not edited.
// lineEnter(): Enter or a double click on a line: lineEdit(false) when line edit is enabled.
// lineDelete(): MNDTDELE(list, "STK_1"): asks, then marks the current line (taken off stock
//   without audit) or recalls it (posted again). The mark is read again under the line's
//   lock, so a line another station marked meanwhile is not taken off twice.
// lines() / selectLine(recno): the rows of the line list; the list's current row is
//   DETAIL's current record.
// close(): refused while adding or editing; else closes every table, releases the values.
//
// Buttons (OBTN_01..OBTN_12 as on the payment screen; OLINEADD, OLINEEDIT, OLINEDEL, OLIST):
// display mode enables movement, find, add and exit; delete when the table has records;
// edit, print and the line buttons when the document is not marked. Then by rights level:
// 0-1 no add, edit, delete, print or line buttons; 2 no add, edit, delete or line buttons;
// 3 no edit, delete, line edit or line delete; 4 no delete or line delete.
// Thread rule: user-interface thread only.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/code_pick.h"
#include "weighing/doc_context.h"
#include "weighing/procmove.h"

namespace wb::entries {

// The three remark captions of section "Name" (Remark311..313), code page 874.
struct ProductionSettings {
    std::array<std::string, 3> remarkNames;
};

// What the screen shows on top of the form; a missing one cancels (line), prints nothing,
// or leaves the find list closed.
struct ProductionDialogs {
    // The line dialog over cdCode, cdName, cdWHouse, cdUnit, cdQty; true for save.
    std::function<bool(bool isNew)> line;
    codes::BrowserDialog codeBrowser;
    weighing::FindDialog find;
    std::function<void(const std::string& form)> print;
};

// One row of the line list (code page 874 texts as stored).
struct ProductionLine {
    uint32_t recno = 0;
    std::string code, name, whouse, unit;
    double qty = 0;
    bool deleted = false;
};

class ProductionForm {
  public:
    static constexpr const char* kCode = "STK01";
    static constexpr const char* kLineCode = "STK_1";

    ProductionForm(weighing::DocContext& ctx, ProductionSettings settings,
                   ProductionDialogs dialogs);
    ~ProductionForm();
    ProductionForm(const ProductionForm&) = delete;
    ProductionForm& operator=(const ProductionForm&) = delete;

    bool open(int level);
    bool close();
    bool editing() const { return editing_; }

    void skdisp();
    void skedit(bool append);
    bool leave(std::string_view value);
    bool sksave();
    void cancel();
    void move(int mode);
    void remove();
    void print();

    void lineEdit(bool isNew);
    void lineEnter();
    void lineDelete();
    std::vector<ProductionLine> lines();
    void selectLine(uint32_t recno);

    // Whether the form last enabled a control (false for one it never named).
    bool enabled(const std::string& control) const;

  private:
    Registry& values() { return ctx_.values(); }
    WorkArea& wdata();
    WorkArea& detail();
    bool openTables();
    void declareValues();
    void setEnabled(const std::string& control, bool on);
    void enableButtons(bool atEnd, bool marked, bool any);
    void syncLines();
    bool documentOpen();
    bool pick(std::string_view value, int tableNo, std::string_view table);
    void loadLine();
    bool lineComplete();
    std::string newLinkKey();
    void addLine();
    void editLine();
    void writeLine(WorkArea& d);
    void redisplayKeepingLine();
    std::string recordPosition();

    weighing::DocContext& ctx_;
    ProductionSettings settings_;
    ProductionDialogs dialogs_;
    std::optional<Registry::Scope> scope_;
    std::map<std::string, bool> enabled_;
    bool editing_ = false;
};

}  // namespace wb::entries
