// The expression language: compile a text once, evaluate it many times.
//
// Index keys, relations, formula settings, form files and report definitions keep logic as
// xBase-style expression texts (code page 874 bytes). compile() turns a text into a Program,
// a tree of nodes that eval() runs against a Context: the table fields reachable through
// `fields`, the program-wide values in `values`, and the person at the screen in `prompt`.
// The language offers no function that starts programs, touches files or reaches the
// network: form and report files are written by customers.
//
// Names resolve in this order: `ALIAS->NAME` (alias without regard to case; `FIELD->NAME` is
// the selected table, `M->NAME` a program-wide value), a bare name is a field of the selected
// table when it has one of that name, else a program-wide value, else Error EG_NOVAR; `NAME(`
// is a function. A node keeps what it resolved and resolves again only when the FieldSource's
// layoutEpoch() or the Registry's epoch() has changed.
//
// Numbers carry a display width and decimals the xBase way, so that STR(x) without a width
// gives the expected text: a literal has the decimals it was written with (12.50 has 2);
// + and - keep the larger decimals of their operands; * adds them (at most 9); / gives the
// larger of 2 and the operands' decimals; % keeps the larger; ** gives 0 decimals for whole
// operands and a non-negative exponent, else as /. Widths are 10 integer digits plus the
// point and the decimals (wider for larger values). A division or remainder by zero gives 0.
//
// Errors are thrown as wb::Error: EG_SYNTAX for a text that does not compile (the position
// and the token near it in the description), EG_NOVAR/EG_NOFUNC/EG_NOALIAS/EG_NOFIELD for
// names that resolve to nothing, EG_ARG (subsystem "BASE", the operator or function as the
// operation and the operands as the arguments) for values of the wrong type.
//
// Thread rule: the user-interface thread only. The compile cache, the function table and
// the name caches inside compiled programs are not synchronised.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/registry.h"
#include "base/value.h"
#include "expr/fields.h"

namespace wb {
class Prompt;
}

namespace wb::expr {

struct Context {
    FieldSource* fields = nullptr;  // none: only program-wide values resolve
    Registry* values = &Registry::global();
    Prompt* prompt = nullptr;  // none: EQCHECK shows nothing
    // REPLINE(n): the report engine's line feed (advances its line counter by n). Unset,
    // REPLINE only yields "".
    std::function<void(int n)> lineFeed;
};

class Node;

// A compiled expression. Immutable apart from the name caches of its nodes.
class Program {
  public:
    Program(std::string text, std::unique_ptr<Node> root);
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::string& text() const { return text_; }
    const Node& root() const { return *root_; }

  private:
    std::string text_;
    std::unique_ptr<Node> root_;
};

using Compiled = std::shared_ptr<const Program>;

// Compiles a text, or returns the program compiled earlier for the same text (the cache is
// cleared when it grows past a few thousand texts or 8 MB of them; a text over 64 KB is
// never kept). Throws Error EG_SYNTAX on bad syntax and
// EG_ARG for a library function called with a wrong number of arguments.
Compiled compile(std::string_view text);
// Compiles without looking at or filling the cache.
Compiled compileUncached(std::string_view text);
void clearCache();
size_t cacheSize();

// Evaluates a compiled expression. Throws Error as described above.
Value eval(const Compiled& program, Context& ctx);
// compile() then eval().
Value evaluate(std::string_view text, Context& ctx);

// Writes a value to a name: `ALIAS->FIELD`, a field of the selected table when it has one
// of that name, else a program-wide value (created when it does not exist).
// `NAME[n]` writes an element of a program-wide array.
void assign(std::string_view name, const Value& v, Context& ctx);

// Functions that upper layers add to the language (INDENT(), ...). A later definition of a
// name replaces the earlier one, built-in functions included (IIF and IF excepted, which
// evaluate lazily). maxArgs < 0: any number. Names are matched without regard to case.
using Function = std::function<Value(std::span<const Value> args, Context& ctx)>;
void defineFunction(std::string_view name, int minArgs, int maxArgs, Function fn);

}  // namespace wb::expr
