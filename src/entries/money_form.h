// MoneyForm: the logic of the four money document screens (MNPROC1..MNPROC4): payments to
// suppliers (kind 1) and receipts from customers (kind 2), made of lines that settle
// weighing tickets, and loans given (3) and taken (4), typed in one amount. The Qt screen
// binds its controls to the screen values by name (OTICKET shows CTICKET) and forwards what
// the person does; the rows of money_kind.h tell the kinds apart.
//
// open(level): keeps the rights level (CTRUSLEVEL), declares the screen values (released by
//   close() or the destructor), closes every table and opens the party table and EMPLOYEE
//   (CDRV1), the balance table as ACCOUNT, AUDIT, for kinds 1 and 2 the lines as DETAIL and
//   the two weighing tables as DATA1 and DATA2 (order 3), and the documents as WDATA (CDRV2);
//   relates WDATA to the party by COMPANY, stands on the last document and displays it.
//   False, every table closed, when a table cannot be opened (the open routine said why).
// mndisp(keepLine): MNDISP, the display of WDATA's current record: values, status and
//   position texts, buttons by the rights level; for kinds 1 and 2 the lines: those whose
//   COMPANY, DOC_NO or DOC_DATE no longer match the document are rewritten, the live ones
//   summed and counted, the document's AMOUNT written when it differs from that sum; DETAIL
//   is scoped to the document's lines and stands on its first line (or, with keepLine, on
//   the line it stood on).
// mnedit(add): MNEDIT, add (a proposed number, today's date) or edit; mnsave(): MNSAVE,
//   true when the document was written; cancel(): back to the document shown before.
// leave(value): the check of a field when it is left (party, cash, CDRCR, cheque; remarks and
//   the amount of kinds 3 and 4); false keeps the focus there.
// payButton(method): the whole total on one method (1 cash, 2 loan deduction, 3 cheque).
// button(n): the tool bar, n 1..12 (see the .cpp for each). After a move, a find, a delete
//   or a print the document now current is displayed, and for kinds 1 and 2 PAYCHECK warns
//   when its split no longer adds up: what is shown is always what the buttons act on.
// paycheck(): PAYCHECK on WDATA's current record; says kPayFix when it fails.
// mnprocsay(step): the formulas of kinds 3 and 4 ("Var", "Remark", "Amount" of the kind).
// close(): what the screen asks before its dialog closes: refused while a document is being
//   edited, and for kinds 1 and 2 while PAYCHECK fails; else closes every table and releases
//   the screen values.
//
// Lines (kinds 1 and 2), the current line being DETAIL's record:
// mndtedit(isNew): MNDTEDIT; the line dialog is the `lineDialog` function the screen
//   supplies (it shows CDTYPE, CDTICKET, CDDATE, CDTIME, CDAMOUNT and calls leaveLine on
//   each field; true for save). An add repeats until a dialog is cancelled or incomplete.
// leaveLine(value): CDTYPE runs mndtfill (an empty type opens the open-ticket selection and
//   fails, so the dialog stays open); otherwise the type must be one of the five; CDAMOUNT
//   at most 5,000,000.
// mndtdele(): MNDTDELE, toggles the mark of the current line with its posting.
//
// Nested dialogs are functions the screen supplies; missing ones cancel (print does nothing).
// Thread rule: user-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "codes/code_pick.h"
#include "entries/money_kind.h"
#include "entries/ticket_selection.h"
#include "weighing/doc_context.h"
#include "weighing/formulas.h"
#include "weighing/procmove.h"

namespace wb::entries {

// The remark captions (section "Name", "Remark2k1".."Remark2k3") and, for kinds 3 and 4, the
// formulas (section "Variable": "Amount2k", "Remark2k1".., "Var2k1"..), code page 874.
struct MoneySettings {
    std::array<std::string, 3> remarkNames;
    weighing::Formulas formulas;
};
MoneySettings readMoneySettings(
    const IniFile& ini, int kind,
    const std::function<std::string(const IniFile&, std::string_view)>& caption);

class MoneyForm;

struct MoneyDialogs {
    codes::BrowserDialog codeBrowser;
    weighing::FindDialog find;
    // The line dialog over the line values; true when the person saved.
    std::function<bool(MoneyForm&, bool isNew)> lineDialog;
    // The open-ticket list, shown until the person closes it (accept() for OK).
    std::function<void(TicketSelection&)> selection;
    // Prints the shown document with the form of that name (lines included for 1 and 2).
    std::function<void(const std::string& form)> print;
};

class MoneyForm {
  public:
    static constexpr const char* kDataTitle = "  ส่วนบันทึกข้อมูล";
    static constexpr const char* kIncomplete = "การระบุข้อมูลยังไม่ครบถ้วน";
    static constexpr const char* kBadSplit = "บันทึกการจ่ายเงินยังไม่ถูกต้อง";
    static constexpr const char* kPayFix = "กรุณาแก้ไขวิธีการจ่ายเงิน";
    static constexpr const char* kPayFixTitle = "  บันทึกยอดเงินไม่ถูกต้อง";
    static constexpr const char* kMarked = "ข้อมูลนี้ถูกสั่งลบ";
    static constexpr const char* kStatDeleted = "สั่งลบ";
    static constexpr const char* kStatNormal = "ปกติ";
    static constexpr const char* kPrintAsk = "พิมพ์เอกสารนี้";
    static constexpr const char* kPrintTitle = "  ส่วนการพิมพ์เอกสาร";
    static constexpr const char* kAmountLabel = "จำนวนเงิน";
    static constexpr const char* kTotalLabel = "รวมเงิน";
    // Lines.
    static constexpr const char* kAddLine = "  เพิ่มรายการใหม่";
    static constexpr const char* kEditLine = "  แก้ไขรายการเดิม";
    static constexpr const char* kNoLine = "ไม่มีข้อมูลในตารางรหัส !";
    static constexpr const char* kNoLineTitle = "  ส่วนแก้ไขข้อมูลในตารางรหัส";
    static constexpr const char* kAskRecall = "ยกเลิกเครื่องหมายลบ";
    static constexpr const char* kAskMark = "สั่งทำเครื่องหมายลบ";
    static constexpr const char* kConfirmTitle = "  กรุณายืนยันการทำงาน";
    static constexpr const char* kLineTitle = "  ส่วนบันทึกรายการ";
    static constexpr const char* kBadType = "ประเภทรายการต้องเป็น REC, CAN, INV, RET หรือ OTH";
    static constexpr const char* kTooMuch = "จำนวนเงินต่อรายการต้องไม่เกิน 5,000,000.00 บาท";
    // A line marked deleted carries no settlement: editing it would settle its ticket again.
    static constexpr const char* kLineMarked = "รายการนี้ถูกสั่งลบ กรุณายกเลิกเครื่องหมายลบก่อนแก้ไข";
    static constexpr double kLineLimit = 5000000.0;
    static constexpr int kWidth = 520, kHeight = 610, kLoanHeight = 340;
    static constexpr int kStartSound = 26;

    // REQUIRES: 1 <= kind <= 4.
    MoneyForm(weighing::DocContext& ctx, int kind, MoneySettings settings, MoneyDialogs dialogs);
    ~MoneyForm();
    MoneyForm(const MoneyForm&) = delete;
    MoneyForm& operator=(const MoneyForm&) = delete;

    const MoneyKind& kind() const { return kind_; }
    bool open(int level);
    bool close();

    void mndisp(bool keepLine = false);
    void mnedit(bool add);
    bool mnsave();
    void cancel();
    bool leave(std::string_view value);
    void payButton(int method);
    void button(int n);
    bool paycheck();
    bool mnprocsay(int step);
    bool editing() const;

    void mndtedit(bool isNew);
    bool leaveLine(std::string_view value);
    bool mndtfill();
    void mndtdele();
    int lineCount() const { return lineCount_; }

  private:
    Registry& values() { return ctx_.values(); }
    WorkArea& wdata();
    void declareValues();
    bool openTables();
    void loadValues();
    void enableButtons();
    void enableFields(bool on);
    void syncLines(bool keepLine, uint32_t lineBefore);
    void afterMove();
    void writeDocument();
    void writeTotal(double total);
    LineOwner owner();
    bool lineInDocument();
    void loadLine();
    void blankLine();
    bool lineValid();
    void writeLine();
    std::string recordPosition();

    weighing::DocContext& ctx_;
    const MoneyKind& kind_;
    MoneySettings settings_;
    MoneyDialogs dialogs_;
    std::optional<Registry::Scope> scope_;
    int lineCount_ = 0;
    double runningTotal_ = 0;
};

}  // namespace wb::entries
