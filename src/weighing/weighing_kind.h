// What sets the weighing kinds 1 to 5 apart on the weighing form, one row per kind: the
// ticket table, the party (its table, code-picker number, screen values and label), the
// balance table opened as ACCOUNT, whether goods are weighed (kind 5, weighing for hire, has
// no product, warehouse, unit, grades, price or deductions and moves no stock), the grade
// codes on the form, whether purchase orders are used, the document code, the form's title
// and the settlement fields. weighingKind(k) gives nullptr outside 1..5. Texts are UTF-8.
#pragma once

#include <string_view>

namespace wb::weighing {

struct WeighingKind {
    int kind;
    std::string_view code;          // "TRK01": running number, posting and audit prefix
    std::string_view ticketFile;    // "WDATA1"
    std::string_view partyTable;    // "FARMER" or "COMPANY"
    int partyPicker;                // code-table number of the party table
    std::string_view partyValue;    // "CFARMER" or "CCOMPANY"
    std::string_view partyName;     // "CFARNAME" or "CCOMNAME"
    std::string_view partyLabel;    // "ผู้ขาย" or "ลูกค้า"
    std::string_view balanceTable;  // "APACC" or "ARACC", opened as ACCOUNT
    bool goods;                     // product, warehouse, unit, price, deductions, stock
    bool moistureGrades;            // moisture and impurity; else quality and remark 4
    bool orders;                    // ORACC opened as ORDER
    bool orderWarning;  // "ยอดขายเกินกว่าจำนวนสั่ง" at save
    std::string_view title;
    std::string_view payTips[3];  // the pay buttons' tool tips
    int payButtons;               // 3, or 2 without a cheque field
    int paymentScreen;            // PAYMENT's screen number: 1, or 2 without a cheque field
    int payButtonScreen;          // PAYBUTTON's: 1, or 5 for weighing for hire
};

const WeighingKind* weighingKind(int kind);

}  // namespace wb::weighing
