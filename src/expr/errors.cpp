/*
 * Each helper builds its description and raises it under "EXPR" or "BASE", with names and
 * expression text converted from code page 874 to UTF-8.
 */
#include "expr/errors.h"

#include "base/cp874.h"

namespace wb::expr {

void syntaxError(std::string_view src, int pos, const std::string& what, const std::string& near) {
    // For example, "Syntax error: <what> at position 7 near <near>"; the near part is left out
    // when near is empty.
    std::string d = "Syntax error: " + what + " at position " + std::to_string(pos);
    if (!near.empty()) d += " near " + near;
    compileError(EG_SYNTAX, kSubSyntax, src, d);
}

void compileError(int genCode, int subCode, std::string_view src, const std::string& description) {
    raise(genCode, "EXPR", subCode, description, cp874::toUtf8(src), {Value::text(src)});
}

void argError(int subCode, const std::string& operation, std::vector<Value> args) {
    raise(EG_ARG, "BASE", subCode, "Argument error", operation, std::move(args));
}

void nameError(int genCode, int subCode, const std::string& description, const std::string& name) {
    raise(genCode, "EXPR", subCode, description, cp874::toUtf8(name), {});
}

}  // namespace wb::expr
