/*
 * Implements the typed argument accessors of a built-in call and the process-wide function table.
 * The table is built on the first call to global() from the four built-in spec tables, in text,
 * number, date, system order. Later define() calls, such as those from defineFunction(), add
 * entries on top. Each define() bumps the epoch, so call nodes that cached a FunctionDef pointer
 * know to look the name up again.
 */
#include "expr/functions.h"

#include <cmath>
#include <limits>

#include "base/registry.h"
#include "expr/errors.h"

namespace wb::expr {

namespace {
const Value kNil;
}

// An index past the supplied arguments reads as the shared NIL value, so builtins with optional
// arguments need no size checks.
const Value& Call::arg(size_t i) const {
    return i < args.size() ? args[i] : kNil;
}

void Call::fail() const {
    argError(kSubFunction, name, std::vector<Value>(args.begin(), args.end()));
}

const std::string& Call::text(size_t i) const {
    const Value& v = arg(i);
    if (!v.isText()) fail();
    return v.str();
}

double Call::number(size_t i) const {
    const Value& v = arg(i);
    if (!v.isNumber()) fail();
    return v.num();
}

// Truncates towards zero before clamping: -2.7 gives -2, and 3e10 gives INT_MAX. NaN fails with
// EG_ARG.
int Call::integer(size_t i) const {
    double d = std::trunc(number(i));
    if (std::isnan(d)) fail();
    if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (d < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(d);
}

int32_t Call::date(size_t i) const {
    const Value& v = arg(i);
    if (!v.isDate()) fail();
    return v.day();
}

bool Call::logical(size_t i) const {
    const Value& v = arg(i);
    if (!v.isLogical()) fail();
    return v.truth();
}

FunctionTable& FunctionTable::global() {
    static FunctionTable t;
    return t;
}

FunctionTable::FunctionTable() {
    for (auto table : {textFunctions(), numberFunctions(), dateFunctions(), systemFunctions()})
        for (const BuiltinSpec& s : table) define({s.name, s.minArgs, s.maxArgs, s.fn, {}});
}

const FunctionDef* FunctionTable::find(std::string_view upperName) const {
    auto it = byName_.find(std::string(upperName));
    return it == byName_.end() ? nullptr : it->second;
}

// The deque keeps earlier elements at fixed addresses when it grows. Redefining a name leaves the
// old entry in place and points the map at the new one, so pointers held by call nodes stay valid.
void FunctionTable::define(FunctionDef def) {
    def.name = Registry::key(def.name);
    defs_.push_back(std::move(def));
    byName_[defs_.back().name] = &defs_.back();
    ++epoch_;
}

void defineFunction(std::string_view name, int minArgs, int maxArgs, Function fn) {
    // External functions carry no Builtin pointer; the std::function in external is the one to
    // call.
    FunctionTable::global().define({std::string(name), minArgs, maxArgs, nullptr, std::move(fn)});
}

}  // namespace wb::expr
