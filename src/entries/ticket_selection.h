// TicketSelection: the list of a party's open tickets that a payment or receipt line can
// settle in bulk (the line dialog's type field left empty), kept in the user's own work
// table.
//
// open(): creates the work table "T_" + CUSER without blanks in CDRV4 afresh, opens it
//   exclusively as DATASEL with its index on dtos(Date)+Ticket (rebuilt), and fills it from
//   DATA1 and then DATA2: every ticket not marked deleted of the document's party whose
//   ACCOUNT is blank (order 3, "COMPANY+ACCOUNT"), typed data1Type / data2Type of the kind,
//   unchecked, with the ticket's AMOUNT, DRCR and outstanding DRCR - CLEAR. False, with
//   nothing changed, when the table cannot be made or opened (said through the Prompt).
//   The list then stands on its first row.
// rows() / goRow(i): the rows in list order; the row the list stands on (DATASEL's record).
// mnfillchk(action): 1 toggle the current row, 2 select it, 3 deselect it, 4 select all,
//   5 deselect all, 6 invert all; the list stays on its row.
// accept(): the person pressed OK.
// finish(doc): after the dialog closed. When accepted, goes through the checked rows in list
//   order; each ticket is found in its table by DTOS(DAYIN)+TMIN+TICKET and, under its
//   record lock, read again: a ticket that another station has settled or marked deleted
//   since the list was made is skipped and said so (kSettledMeanwhile); otherwise only what
//   is outstanding now is cleared (CLEAR := DRCR, ACCOUNT "1") and stored as the line's
//   amount. A ticket no longer found is said (kNoTicket) and its line stored with the listed
//   amount. Each stored line gets the document's INDENT, a new RECORD key, the document's
//   TICKET, DATE and COMPANY. Both weighing tables end in order 3, DATASEL is closed, WDATA
//   selected. Returns the number of lines stored and their sum.
// Thread rule: user-interface thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entries/money_kind.h"
#include "weighing/doc_context.h"

namespace wb::entries {

struct SelectionRow {
    std::string type;  // "REC", "CAN", "INV" or "RET"
    bool checked = false;
    std::string ticket;  // code page 874, as stored
    int32_t date = 0;
    std::string time;
    double total = 0, drcr = 0, amount = 0;
};

// The document the selected lines belong to, as stored.
struct LineOwner {
    std::string indent, ticket, company;
    int32_t date = 0;
};

struct StoredLines {
    int count = 0;
    double sum = 0;
};

class TicketSelection {
  public:
    static constexpr const char* kTitle = "  ข้อมูลการชั่งรับ/ส่งสินค้า";
    static constexpr const char* kNoTicket = "ไม่พบข้อมูลยอดเดิม";
    static constexpr const char* kNoTicketTitle = "  การคำนวณยอดคงเหลือ";
    // The ticket was settled (or marked deleted) on another station after it was listed.
    static constexpr const char* kSettledMeanwhile =
        "ใบชั่งเลขที่ %s ถูกชำระจากเครื่องอื่นแล้ว จึงไม่บันทึกรายการนี้ซ้ำ";
    static constexpr const char* kNotReady = "ไม่สามารถสร้างแฟ้มเลือกรายการได้";
    static constexpr int kWidth = 608, kHeight = 480;

    // REQUIRES: a kind with lines; DATA1, DATA2, DETAIL and WDATA open.
    TicketSelection(weighing::DocContext& ctx, const MoneyKind& kind, std::string party);
    TicketSelection(const TicketSelection&) = delete;
    TicketSelection& operator=(const TicketSelection&) = delete;

    bool open();
    std::vector<SelectionRow> rows();
    size_t rowCount();
    void goRow(size_t i);
    SelectionRow current();
    void mnfillchk(int action);
    void accept() { accepted_ = true; }
    bool accepted() const { return accepted_; }
    StoredLines finish(const LineOwner& doc);

  private:
    WorkArea& sel();
    void fillFrom(const char* alias, std::string_view type);
    bool storeRow(const SelectionRow& row, double& amount);

    weighing::DocContext& ctx_;
    const MoneyKind& kind_;
    std::string party_;
    bool open_ = false;
    bool accepted_ = false;
};

// Appends one line to DETAIL for `doc` (a new RECORD key) with the given reference and
// amount; leaves DETAIL on it, WDATA selected.
void appendLine(weighing::DocContext& ctx, const LineOwner& doc, const std::string& type,
                const std::string& ticket, int32_t date, const std::string& time, double amount);

// A new link key for a line or document: access.indent() with DETAIL's scope lifted for the
// look-up and its record kept.
std::string newLinkKey(weighing::DocContext& ctx);

}  // namespace wb::entries
