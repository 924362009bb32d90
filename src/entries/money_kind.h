// What sets the four money documents apart, one row per kind: 1 payments to suppliers,
// 2 receipts from customers, 3 loans and advances given, 4 borrowing. The row names the
// document, line and balance tables, the party (its code table, picker number, screen
// values and label), the weighing tables a payment or receipt settles with their line types,
// the find list, the form printed, the captions and the method buttons' tool tips.
// moneyKind(k) gives nullptr outside 1..4. Texts are UTF-8.
#pragma once

#include <string_view>

namespace wb::entries {

struct MoneyKind {
    int kind;
    std::string_view code;         // "MON01": running number, posting and audit prefix
    std::string_view lineCode;     // "MON_1"; "" for loans
    std::string_view docFile;      // "MONEY1", opened as WDATA
    std::string_view docName;      // shown when it cannot be opened
    std::string_view partyTable;   // "FARMER" or "COMPANY"
    int partyPicker;               // code-table number of the party table
    std::string_view partyValue;   // "CFARMER" or "CCOMPANY"
    std::string_view partyName;    // "CFARNAME" or "CCOMNAME"
    std::string_view partyLabel;   // "จ่ายให้"
    std::string_view balanceFile;  // "APACC" or "ARACC", opened as ACCOUNT
    std::string_view detailFile;   // "DETAIL1"; "" for loans
    std::string_view detailName;   // shown when it cannot be opened
    std::string_view data1File;    // tickets settled by data1Type lines, opened as DATA1
    std::string_view data2File;    // tickets settled by data2Type lines, opened as DATA2
    std::string_view data1Type;    // "REC" or "INV"
    std::string_view data2Type;    // "CAN" or "RET"
    int findMode;                  // PROCMOVE's list: 6 supplier, 7 customer documents
    std::string_view title;        // the dialog's caption
    std::string_view payTips[3];   // method buttons: cash, loan deduction, cheque
    int paymentScreen;             // PAYMENT / PAYBUTTON screen: 1, or 3 without deduction

    bool lines() const { return !detailFile.empty(); }
    // Payments and receipts refuse add and exit while the payment split is wrong.
    bool payGuard() const { return lines(); }
};

const MoneyKind* moneyKind(int kind);

// The form printed for a document of the kind: "Money1".."Money4".
inline std::string_view printForm(int kind) {
    static constexpr std::string_view forms[] = {"Money1", "Money2", "Money3", "Money4"};
    return forms[kind - 1];
}

}  // namespace wb::entries
