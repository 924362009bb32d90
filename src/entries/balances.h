// Running totals of an installation: as the status tables hold them, and as the documents
// say they should be, with the differences between the two.
//
// Stored: BALANCE of STOCK per product and warehouse, BALANCE and BORROW of APACC
// (suppliers) and ARACC (customers) per party; records marked deleted count (posting finds
// them too), two records of one key are added up.
//
// Recomputed by the posting rules from what the documents hold now:
//   weighing tickets WDATA1..WDATA4, finished (STAT "2"): stock += QTY x the kind's stock
//     sign (+ for 1 and 4, - for 2 and 3), live tickets only; the party (suppliers for 1-2,
//     customers for 3-4) += DRCR x the party sign (+ for 1 and 3, - for 2 and 4) for a live
//     ticket, CLEAR x that sign for a marked one (marking took back only the unsettled
//     part; the settled part stays, as the payment that settled it does);
//   weighing for hire WDATA5, finished, with AMOUNT - CASH - CHEQUE not 0: the customer
//     += DRCR (live) or CLEAR (marked);
//   live payments MONEY1 (suppliers) and receipts MONEY2 (customers): BALANCE -= CASH +
//     CHEQUE + DRCR, BORROW -= DRCR; live loans MONEY3 (suppliers), MONEY4 (customers):
//     BORROW += CASH + CHEQUE;
//   live production lines DETAIL3: stock += QTY x the RATE of the line's unit in UNIT (1
//     when 0 or missing).
// Each addition is rounded to the stored field's decimals, as posting rounds it.
// Also the settled amount CLEAR of every weighing ticket of kinds 1-4 against the sum of
// the live settlement lines that name it (DETAIL1: REC on WDATA1, CAN on WDATA2; DETAIL2:
// INV on WDATA3, RET on WDATA4; by DTOS(DATE)+TIME+TICKET).
//
// readBalances() reads every table it needs with the whole-file lock of each held at once
// (taken all together, or released and tried again, for up to `lockSeconds`), so stations
// wait for the few seconds of the read and the figures belong to one moment. It throws
// wb::Error (EG_OPEN naming the file) when a table is missing or stays busy.
// Thread rule: any one thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace wb::entries {

// Amounts in units of the stored field's last decimal (cents for 2 decimals).
struct PartyTotal {
    int64_t balance = 0;
    int64_t borrow = 0;
};

struct Totals {
    std::map<std::pair<std::string, std::string>, int64_t> stock;  // (product, warehouse)
    std::map<std::string, PartyTotal> suppliers, customers;
};

struct TicketClear {
    int kind;            // 1..4
    std::string ticket;  // number
    int64_t stored = 0, fromLines = 0;
};

struct BalanceReport {
    Totals stored, computed;
    int stockDecimals = 2, partyDecimals = 2;
    std::vector<TicketClear> clears;  // only the tickets whose CLEAR disagrees
};

// Codes are code page 874 with trailing blanks removed.
BalanceReport readBalances(const std::string& codesDir, const std::string& dataDir,
                           int lockSeconds = 10);

// One disagreement, in a line for a person (UTF-8): what, stored, from the documents.
std::vector<std::string> differences(const BalanceReport& r);

// An amount in units of 10^-decimals as text ("-1234.50").
std::string amountText(int64_t units, int decimals);

}  // namespace wb::entries
