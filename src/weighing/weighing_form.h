// WeighingForm: the logic of the weighing form of kinds 1 to 4 (TRPROC1..TRPROC4) and of
// the reduced form of weighing for hire, kind 5 (TRPROC5): its screen values, its steps,
// the field checks, the save. The Qt screen binds its controls to the screen values by name
// (OTICKET shows CTICKET) and forwards what the person does.
//
// open(level): stores the rights level in CTRUSLEVEL, declares the screen values (released
// by close() or the destructor), closes every table and opens the kind's tables under their
// aliases (party, EMPLOYEE, PRODUCT, WHOUSE, UNIT, the grade tables, TRUCKDT from CDRV1;
// STOCK, ACCOUNT, ORDER for kinds 3 and 4, AUDIT and the ticket table as WDATA from CDRV2;
// kind 5 opens only COMPANY, EMPLOYEE, STOCK, ARACC as ACCOUNT, AUDIT and WDATA5), relates
// WDATA to the code tables by their codes, stands on the last ticket in order 2 and runs
// trdisp(). False, with every table closed, when a table cannot be opened (the open
// routine has said why).
//
// Kind 5 keeps the hirer (CCOMPANY), remark 1, the weights, the fee (CAMOUNT, typed or by
// the "Amount5" formula, never derived from the weights), cash and on account; the cheque
// is loaded and counted in the settlement check but neither shown nor saved. Its field
// lists are weighing_values.h's, its numbers ticket_calc.h's.
// trdisp(): TRDISP, the display of WDATA's current record (see the .cpp).
// tredit(weigh): TREDIT, starting step 1 or 2 (weigh true, through gettruck) or 3 (edit).
// gettruck(weigh): GETTRUCK through the `truckEntry` dialog; 0 cancelled, 1, 2 or 3.
// gettable(): GETTABLE, the waiting-trucks list (the truck entry's "..." button): the pending
// tickets in registration order; the chosen one's TRUCK goes to CTRK. The ticket table keeps
// its record and order 2. With no pending ticket it says so.
// leave(value): the check of a field when it is left ("CFARMER", "CPRICE", ...); false keeps
// the focus in the field. A field without a check passes.
// weighed(n, weight): what the scale reading hands back for weigh-in (1) or weigh-out (2);
// nullopt when nothing was accepted. Then the recalculation with trigger 4 or 5.
// payButton(method): PAYBUTTON(1, method); PAYBUTTON(5, method) for kind 5.
// trsave(): TRSAVE (weighing_save.cpp); true when the ticket was written.
// close(): what the screen asks before its dialog closes: refused (false) while a step is
// open; else closes every table, selects area 1 and releases the screen values.
//
// The nested dialogs are functions the screen supplies: the truck entry returns the typed
// registration or nullopt for cancel; the code picker's browser; the order pick of remark 4;
// printing a ticket by layout name. Missing ones: truck entry cancels, the picker cancels
// unless the code is found, the order is checked by poporder without a list, printing does
// nothing.
// Thread rule: user-interface thread only.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "codes/code_pick.h"
#include "weighing/doc_context.h"
#include "weighing/formulas.h"
#include "weighing/weighing_kind.h"

namespace wb::weighing {

// The captions of section "Name" and the formulas of section "Variable" for one kind, code
// page 874, as the caller read them (defaults included).
struct WeighingSettings {
    std::array<std::string, 4> remarkNames;  // CREMNAME1..4
    std::array<std::string, 6> adjustNames;  // CADJNAME1..6
    Formulas formulas;
};
// Reads them from a settings file; `caption(ini, key)` gives a caption with its default.
WeighingSettings readWeighingSettings(
    const IniFile& ini, int kind,
    const std::function<std::string(const IniFile&, std::string_view)>& caption);

// A row of the waiting-trucks list.
struct PendingTruck {
    std::string ticket, truck, tmin;  // code page 874, as stored
    int32_t dayin;
    double win;
};

struct WeighingDialogs {
    std::function<std::optional<std::string>()> truckEntry;
    // The waiting-trucks list: the index of the chosen row, nullopt when closed without one.
    std::function<std::optional<size_t>(const std::vector<PendingTruck>&)> waitingTrucks;
    codes::BrowserDialog codeBrowser;
    std::function<bool()> orderPick;
    std::function<void(const std::string& layout)> print;
};

class WeighingForm {
  public:
    static constexpr const char* kDataTitle = "  ส่วนบันทึกข้อมูล";
    static constexpr const char* kIncomplete = "การระบุข้อมูลยังไม่ครบถ้วน";
    static constexpr const char* kNegative = "ไม่รับน้ำหนักชั่งที่ติดลบ";
    static constexpr const char* kBadSplit = "บันทึกการจ่ายเงินยังไม่ถูกต้อง";
    static constexpr const char* kOverOrder = "ยอดขายเกินกว่าจำนวนสั่ง";
    static constexpr const char* kOrderTitle = "  ส่วนการตรวจสอบยอดการสั่ง";
    static constexpr const char* kPrintAsk = "พิมพ์ใบชั่งน้ำหนัก";
    static constexpr const char* kPrintTitle = "  ส่วนการพิมพ์ใบชั่ง";
    static constexpr const char* kSettled = "รายการนี้มีบันทึกการชำระแล้ว";
    static constexpr const char* kSettledTitle = "  ไม่อนุญาตให้แก้ไขข้อมูล";
    static constexpr const char* kMarked = "ข้อมูลนี้ถูกสั่งลบ";
    static constexpr const char* kModified = "ถูกแก้ไข";
    static constexpr const char* kModifiedText = "ข้อมูลถูกทำการแก้ไขจากภายนอกระบบ !";
    static constexpr const char* kModifiedTitle = "   ส่วนทำการตรวจสอบความถูกต้อง";
    static constexpr const char* kStatDeleted = "สั่งลบ";
    static constexpr const char* kStatFinished = "ชั่งเสร็จแล้ว";
    static constexpr const char* kStatPending = "รอชั่งออก";
    static constexpr const char* kNoWaiting = "ไม่มีข้อมูลรถบรรทุกรอการชั่งออก";
    static constexpr const char* kTruckTitle = "  ส่วนบันทึกการชั่งรถบรรทุก";
    // Another station saved this ticket since it was shown here.
    static constexpr const char* kChangedElsewhere =
        "ใบชั่งนี้ถูกบันทึกจากเครื่องอื่นแล้ว ไม่สามารถบันทึกซ้ำได้ กรุณายกเลิกแล้วเรียกดูใหม่";

    // REQUIRES: 1 <= kind <= 5.
    WeighingForm(DocContext& ctx, int kind, WeighingSettings settings, WeighingDialogs dialogs);
    ~WeighingForm();
    WeighingForm(const WeighingForm&) = delete;
    WeighingForm& operator=(const WeighingForm&) = delete;

    const WeighingKind& kind() const { return kind_; }
    bool open(int level);
    bool close();

    void trdisp();
    void tredit(bool weigh);
    int gettruck(bool weigh);
    void gettable();
    bool leave(std::string_view value);
    void weighed(int n, std::optional<double> weight);
    void payButton(int method);
    bool trsave();

    int step() const;

  private:
    Registry& values() { return ctx_.values(); }
    WorkArea& wdata();
    void declareValues();
    bool openTables();
    void loadValues();
    void enableButtons();
    void enableFields(bool on);
    bool pickCode(std::string_view value, int tableNo, std::string_view nameValue,
                  std::string_view table);
    bool recalc(int trigger, bool leavingRemark4 = false);
    std::string recordPosition();
    // trsave's parts.
    bool refused();
    void orderWarning();
    bool stillAsShown();
    void writeTicket(const std::string& stat, bool seal);

    DocContext& ctx_;
    const WeighingKind& kind_;
    WeighingSettings settings_;
    WeighingDialogs dialogs_;
    std::optional<Registry::Scope> scope_;
    std::string shownStat_;  // STAT of the ticket when its step began
};

}  // namespace wb::weighing
