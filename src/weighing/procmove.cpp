/*
 * Moves WDATA's record pointer for the navigation buttons, or for modes 5 to 8 hands a FindList to
 * the dialog. After the dialog returns, list.finish() settles where WDATA stands. WDATA is
 * selected before moving and again at the end, whatever the dialog selected.
 */
#include "weighing/procmove.h"

#include "weighing/find_list.h"

namespace wb::weighing {

void procmove(DocContext& ctx, int mode, const FindDialog& dialog) {
    ctx.ws().select("WDATA");
    WorkArea& a = *ctx.ws().current();
    switch (mode) {
        case 1:
            a.skip(1);
            // Skipping past the last record sets eof, so one step back returns to the last
            // document.
            if (a.eof()) a.skip(-1);
            break;
        case 2:
            a.skip(-1);  // on the first record this sets bof and stays there
            break;
        case 3:
            a.bottom();
            break;
        case 4:
            a.top();
            break;
        case 5:
        case 6:
        case 7:
        case 8:
            if (dialog) {
                FindList list(ctx, mode);
                dialog(list);
                list.finish();
            }
            break;
        default:
            break;
    }
    ctx.ws().select("WDATA");
}

}  // namespace wb::weighing
