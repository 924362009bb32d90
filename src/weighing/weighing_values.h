// The screen values of the weighing form of kinds 1 to 5 and the ticket fields behind them,
// as rows the form reads: which value shows which field (and is written back by a save),
// which controls are entry fields, which code fields are checked against which code table,
// and the recalculation trigger of each other field. Control names are the value names with
// O for C.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "weighing/weighing_kind.h"

namespace wb::weighing {

// The control that shows a value: "CWIN" -> "OWIN".
std::string controlOf(std::string_view value);

struct BoundValue {
    std::string value;  // "CTICKET"
    std::string field;  // "TICKET"
    char type;          // the field's 'C', 'N' or 'D'
    int width, decimals;
};

// Every value loaded from and saved to the ticket, in record order of the kind's fields.
std::vector<BoundValue> boundValues(const WeighingKind& k);
// Values loaded from the ticket but neither shown nor saved: the cheque of weighing for
// hire, which the settlement check still counts.
std::vector<BoundValue> loadedOnlyValues(const WeighingKind& k);
// The empty value of a field's type and size.
Value blankOf(const BoundValue& b);

// Controls shown from the record (disabled by the display).
std::vector<std::string> fieldControls(const WeighingKind& k);
// Controls enabled in every step: codes, grades and remarks.
std::vector<std::string> entryControls(const WeighingKind& k);
// Deductions, price and settlement: enabled at weigh-out or on a finished ticket.
std::vector<std::string> moneyControls();
// The same for a kind: for weighing for hire the fee, cash and on account.
std::vector<std::string> moneyControls(const WeighingKind& k);
// The kind's pay buttons, OPAY1 to OPAY3 (no cheque button for weighing for hire).
std::vector<std::string> payButtonControls(const WeighingKind& k);

struct CodeField {
    std::string value;  // "CPRODUCT"
    int picker;         // code-table number
    std::string name;   // the name value it fills, "" for none
    std::string table;  // the code table's alias
};
// Product, warehouse, unit and the kind's grade codes (the party is the kind's own row);
// none for weighing for hire.
std::vector<CodeField> codeFields(const WeighingKind& k);
// The grade tables of the kind: MOISTURE and MIXTURE, or QUALITY; none without goods.
std::vector<std::string_view> gradeTables(const WeighingKind& k);
// The recalculation trigger of a remark (1-3), weight (4-5), deduction (6-8, 10-12) or the
// price (9); 0 for any other value.
int triggerOf(std::string_view value);

}  // namespace wb::weighing
