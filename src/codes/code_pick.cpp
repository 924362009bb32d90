/*
 * Picks a code through a browser in pick mode, and finds the list row of a newly added record.
 * Both put back what they moved: the return alias, or the record.
 */
#include "codes/code_pick.h"

namespace wb::codes {

namespace {

void backTo(Workspace& ws, const std::string& alias) {
    // An alias is reselected only when one is given and its area is open.
    if (!alias.empty() && ws.areaNumber(alias) != 0) ws.select(alias);
}

}  // namespace

bool pickCode(const CodePick& pick, const BrowserDialog& dialog) {
    Workspace& ws = pick.access.workspace();
    CodeBrowser browser(pick.access, pick.prompt, pick.view, Mode::Pick, pick.tableNo,
                        pick.allowChanges);
    if (!browser.open()) {
        backTo(ws, pick.returnAlias);
        return false;
    }
    bool ok = true;
    // When start() does not call for browsing, no dialog runs and ok stays true.
    if (browser.start(pick.target) == Start::Browse) {
        if (dialog) dialog(browser);
        ok = browser.finish();
    }
    // A cancelled pick leaves the target unchanged.
    if (ok) pick.target = browser.picked();
    pick.view.refresh(pick.entryField);
    backTo(ws, pick.returnAlias);
    return ok;
}

int browadj(Workspace& ws, std::string_view keyExpression, std::string_view prefix,
            int visibleRows) {
    WorkArea* a = ws.current();
    // With no current area, or at end of file, the row is 1.
    if (!a || a->eof()) return 1;
    const uint32_t added = a->recno();
    int row = 1;
    while (row < visibleRows) {
        a->skip(-1);
        if (a->bof()) break;
        const Value key = ws.evaluate(keyExpression);
        if (!key.isText() || !key.str().starts_with(prefix)) break;
        ++row;
    }
    // Returns to the added record after counting.
    a->goTo(added);
    return row;
}

}  // namespace wb::codes
