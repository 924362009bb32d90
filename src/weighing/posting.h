// UPSTATUS: a document's effect on the running totals, applied with sign +1 and taken back
// with -1. The document is the current record of WDATA (for the line codes, of DETAIL).
//
//   TRK01..TRK04  STOCK (PRODUCT+WHOUSE) BALANCE += QTY x stock sign; ACCOUNT (COMPANY)
//                 BALANCE += (DRCR - CLEAR) x party sign when that is not 0; the ticket's
//                 ACCOUNT flag "1" when DRCR - CLEAR is 0, else " "; for TRK03/TRK04 with
//                 CORCTRL "1" and REMARK4 not empty, ORDER (COMPANY+PRODUCT+REMARK4[1..10])
//                 WEIGHT += QTY x party sign, AMOUNT += AMOUNT x party sign, or a message
//                 when that order is missing. Signs per code: postingRule().
//   TRK05         ACCOUNT BALANCE += (DRCR - CLEAR) x sign when AMOUNT - CASH - CHEQUE is not
//                 0; the ticket's ACCOUNT flag as above.
//   MON01, MON02  ACCOUNT BALANCE += -(CASH + CHEQUE + DRCR) x sign, BORROW += -DRCR x sign.
//   MON03, MON04  ACCOUNT BORROW += (CASH + CHEQUE) x sign.
//   MON_1, MON_2  for line TYPE REC/INV (DATA1) or CAN/RET (DATA2): the ticket found in order
//                 2 by DTOS(DATE)+TIME+TICKET gets CLEAR := max(0, CLEAR + AMOUNT x sign)
//                 and its ACCOUNT flag; a message when it is missing; the table is left in
//                 order 3.
//   STK_1         STOCK (CODE+WHOUSE) BALANCE += QTY x the UNIT's RATE (1 when 0) x sign.
//   other codes   the message "ไม่พบเงื่อนไข : " + code; returns false.
//
// Every total is changed under its record's lock (waiting without limit): lock, read the
// total as it is now, add, commit, unlock, one record at a time, so that stations posting
// at once never lose an addition. A missing STOCK or ACCOUNT record is created with its key
// fields under the table's file lock after a second look, so two stations never create the
// same one twice. Posting never refuses: missing orders and tickets are reported and the
// rest goes on.
//
// With sign -1, deleting false and CAUDITR "Y", every audited field of the code whose
// stored value differs from the screen value is first written to the audit log under the
// key code + "-" + WDATA's TICKET (users/audit.h).
//
// Ends with WDATA selected (DETAIL for the line codes). Throws Error EG_NOALIAS when a table
// the code needs is not open.
// Thread rule: user-interface thread only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "weighing/doc_context.h"

namespace wb::weighing {

bool upstatus(DocContext& ctx, std::string_view code, int sign, bool deleting);

// The signs of the weighing kinds 1 to 4: stock and party sign per +1, and whether the
// kind delivers against purchase orders.
struct PostingRule {
    std::string_view code;
    int stockSign;
    int partySign;
    bool orders;
};
std::optional<PostingRule> postingRule(std::string_view code);

// Adds to totals of the current record of area `alias` under its lock, reading each total
// after the lock is granted. Waits without limit.
struct Delta {
    std::string_view field;
    double amount;
};
void addToTotals(DocContext& ctx, std::string_view alias, std::initializer_list<Delta> deltas);

// Puts the area `alias` on the record of `key` in its controlling index, creating it (with
// the `create` fields) when missing. See the top of the file.
struct FieldValue {
    std::string_view field;
    std::string value;
};
void findOrCreate(DocContext& ctx, std::string_view alias, const std::string& key,
                  std::initializer_list<FieldValue> create);

}  // namespace wb::weighing
