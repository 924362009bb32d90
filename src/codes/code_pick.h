// pickCode: the validation of a code entry field against a code table (POPCODE in pick mode).
//
// The field's current value (cp874, blanks included) is sought in the table. Found at once:
// the target gets the table's CODE, no dialog is shown. Otherwise `dialog` runs the browser
// (the screen shows it modally and attaches its own View; tests drive its controls) and the target
// gets the accepted record's CODE, or keeps its value when the browser closed without accepting.
// Either way the caller's entry field is redisplayed (view.refresh(entryField)) and `returnAlias`
// is made current again when it is open. Returns the field's validation result: true for a code
// found or accepted; false for a cancelled pick or a table that could not be opened.
#pragma once

#include <functional>
#include <string>

#include "base/prompt.h"
#include "base/view.h"
#include "codes/code_browser.h"
#include "storage/table_access.h"

namespace wb::codes {

struct CodePick {
    TableAccess& access;
    Prompt& prompt;
    View& view;               // the caller's screen (the browser's until its dialog attaches)
    int tableNo;              // 1..12
    std::string& target;      // the caller's code value
    std::string entryField;   // the control redisplayed after the target changed
    std::string returnAlias;  // made current again before returning
    bool allowChanges = true;
};

using BrowserDialog = std::function<void(CodeBrowser&)>;

bool pickCode(const CodePick& pick, const BrowserDialog& dialog);

// What a form holds to validate its code fields: its table access, prompt and View, and
// the dialog its screen shows a browser in (a test's lambda drives the browser instead).
//   pick(7, cTruck, "OTRUCK", "WDATA") is pickCode on the vehicle table.
struct CodePicker {
    TableAccess& access;
    Prompt& prompt;
    View& view;
    BrowserDialog dialog;

    bool pick(int tableNo, std::string& target, std::string entryField, std::string returnAlias,
              bool allowChanges = true) const {
        return pickCode({access, prompt, view, tableNo, target, std::move(entryField),
                         std::move(returnAlias), allowChanges},
                        dialog);
    }
};

// BROWADJ: the row of the browse at which the current record (just added) is shown: counting
// back in index order from it while not at the beginning, the key expression still begins
// with `prefix` ("" matches every key) and the count is below `visibleRows`. 1 when it is the
// first record; at most visibleRows. The selected area is left on the record it stood on.
int browadj(Workspace& ws, std::string_view keyExpression, std::string_view prefix,
            int visibleRows);

}  // namespace wb::codes
