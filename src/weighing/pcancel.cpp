#include "weighing/pcancel.h"

#include "weighing/doc_values.h"

namespace wb::weighing {

void pcancel(DocContext& ctx) {
    ctx.prompt.sound(kCancelSound);
    ctx.ws().select("WDATA");
    const double pos = number(ctx.values(), "CPOS");
    // CPOS is -1 before any step: goTo(0) is the new-record position, as for any non-record.
    const uint32_t recno = pos >= 1 && pos <= 4294967295.0 ? static_cast<uint32_t>(pos) : 0;
    ctx.ws().current()->goTo(recno);
    setNumber(ctx.values(), "CSTEP", 0);
}

}  // namespace wb::weighing
