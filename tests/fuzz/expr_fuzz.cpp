// libFuzzer target: arbitrary bytes as an expression (a setting's formula, a form file's
// field). Compiling may only throw wb::Error; a text without a function call is evaluated
// too (calls are left out: some reach files and programs). Anything else - a crash, a hang,
// a sanitizer report, another exception - is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/error.h"
#include "base/registry.h"
#include "expr/expr.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        wb::expr::Compiled program = wb::expr::compileUncached(text);
        if (text.find('(') != std::string_view::npos || text.find('&') != std::string_view::npos)
            return 0;
        wb::Registry values;
        wb::expr::Context ctx;
        ctx.values = &values;
        (void)wb::expr::eval(program, ctx);
    } catch (const wb::Error&) {
    }
    return 0;
}
