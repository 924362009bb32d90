// PCANCEL: gives up the step in progress: plays sound 11, returns WDATA to the record the
// step began on (CPOS; the new-record position when CPOS is not a record) and sets CSTEP to
// 0. WDATA stays selected; the caller redisplays.
// Thread rule: user-interface thread only.
#pragma once

#include "weighing/doc_context.h"

namespace wb::weighing {

inline constexpr int kCancelSound = 11;

void pcancel(DocContext& ctx);

}  // namespace wb::weighing
