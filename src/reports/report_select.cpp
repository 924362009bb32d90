/*
 * Moves a browse area for the report chooser: to the top, to the bottom, or forward by a text
 * search. The search tests an expression evaluated on each record; when nothing matches, it
 * restores the earlier position and tells the person.
 */
#include "reports/report_select.h"

#include "base/cp874.h"
#include "base/text.h"
#include "expr/expr.h"

namespace wb::reports {

bool saction(Workspace& ws, const std::string& alias, int action, const std::string& text,
             const std::string& expression, Prompt& prompt) {
    WorkArea* a = ws.area(alias);
    if (!a) return true;
    const uint32_t remembered = a->recno();
    if (action == 1) a->top();
    if (action == 2) a->bottom();
    // Any action other than 1, 2 and 3 leaves the area as it is.
    if (action != 3) return true;
    const std::string wanted = cp874::upper(std::string(trimBlanks(text)));
    const expr::Compiled program = expr::compile(expression);
    ws.select(alias);
    // Starts after the current record, so pressing Find again goes on to the next match.
    for (a->skip(); !a->eof(); a->skip()) {
        expr::Context ctx = ws.context(&prompt);
        const Value v = expr::eval(program, ctx);
        if (v.isText() && cp874::upper(v.str()).find(wanted) != std::string::npos) return true;
    }
    // No match: back to the record held before the search.
    a->goTo(remembered);
    prompt.info("ไม่พบข้อความที่ระบุ", "  ส่วนค้นหาข้อมูล");
    return true;
}

}  // namespace wb::reports
