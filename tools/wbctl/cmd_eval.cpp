// wbctl eval [--set NAME=EXPR]... EXPR
//
// Evaluates an expression and prints its value on one line: a text as UTF-8 exactly as it
// stands (trailing blanks kept, no quotes), a logical as .T./.F., a number as STR of it
// without leading blanks, a date as dd/mm/yyyy. Each --set evaluates its expression and
// stores the value as a program-wide value first. Arguments are UTF-8 and become code page
// 874 before they are compiled. A compile or run-time error prints the one-line error
// message on stderr and exits with 1; bad usage exits with 2.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "base/cp874.h"
#include "base/error.h"
#include "base/numfmt.h"
#include "base/prompt.h"
#include "commands.h"
#include "expr/expr.h"
#include "stderr_prompt.h"

namespace wbctl {

namespace {

int usage() {
    std::fprintf(stderr, "usage: wbctl eval [--set NAME=EXPR]... EXPR\n");
    return 2;
}

std::string shown(const wb::Value& v) {
    if (v.isNumber()) {
        std::string s = wb::numfmt::str(v);
        size_t b = s.find_first_not_of(' ');
        return b == std::string::npos ? std::string() : s.substr(b);
    }
    return wb::numfmt::plain(v);
}

}  // namespace

int cmdEval(int argc, char** argv) {
    std::vector<std::pair<std::string, std::string>> sets;
    const char* expression = nullptr;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--set") == 0) {
            if (i + 1 >= argc) return usage();
            std::string s = argv[++i];
            size_t eq = s.find('=');
            if (eq == std::string::npos || eq == 0) return usage();
            sets.emplace_back(s.substr(0, eq), s.substr(eq + 1));
        } else if (expression) {
            return usage();
        } else {
            expression = argv[i];
        }
    }
    if (!expression) return usage();

    StderrPrompt prompt;
    wb::expr::Context ctx;
    ctx.prompt = &prompt;
    try {
        for (const auto& [name, expr] : sets) {
            wb::Value v = wb::expr::evaluate(wb::cp874::fromUtf8(expr), ctx);
            wb::expr::assign(wb::cp874::fromUtf8(name), v, ctx);
        }
        wb::Value v = wb::expr::evaluate(wb::cp874::fromUtf8(expression), ctx);
        std::string out = wb::cp874::toUtf8(shown(v));
        std::fwrite(out.data(), 1, out.size(), stdout);
        std::fputc('\n', stdout);
    } catch (const wb::Error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace wbctl
