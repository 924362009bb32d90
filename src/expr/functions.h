// The function table of the language: the built-in library and the functions that upper
// layers define. A call node looks its function up once and again only when the table
// changed (epoch()).
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "base/value.h"
#include "expr/expr.h"
#include "expr/node.h"

namespace wb::expr {

// What a built-in function receives. arg(i) of an omitted argument is NIL.
struct Call {
    std::span<const Value> args;
    Context& ctx;
    VarCache& cache;  // one cached program-wide lookup per call site (XROUND's CDECCOR)
    const std::string& name;

    const Value& arg(size_t i) const;
    bool has(size_t i) const { return i < args.size() && !args[i].isNil(); }
    // Typed access; a wrong type raises EG_ARG naming the function with all its arguments.
    const std::string& text(size_t i) const;
    double number(size_t i) const;
    int integer(size_t i) const;  // number truncated towards zero, clamped to int
    int32_t date(size_t i) const;
    bool logical(size_t i) const;
    [[noreturn]] void fail() const;
};

using Builtin = Value (*)(const Call&);

struct FunctionDef {
    std::string name;
    int minArgs = 0;
    int maxArgs = 0;  // < 0: any
    Builtin builtin = nullptr;
    Function external;
};

class FunctionTable {
  public:
    static FunctionTable& global();
    const FunctionDef* find(std::string_view upperName) const;
    void define(FunctionDef def);
    uint64_t epoch() const { return epoch_; }

  private:
    FunctionTable();
    std::deque<FunctionDef> defs_;  // never shrinks: call nodes keep pointers
    std::unordered_map<std::string, const FunctionDef*> byName_;
    uint64_t epoch_ = 1;
};

// The built-in library, one table per area (functions_*.cpp).
struct BuiltinSpec {
    const char* name;
    int minArgs;
    int maxArgs;
    Builtin fn;
};
std::span<const BuiltinSpec> textFunctions();
std::span<const BuiltinSpec> numberFunctions();
std::span<const BuiltinSpec> dateFunctions();
std::span<const BuiltinSpec> systemFunctions();

}  // namespace wb::expr
