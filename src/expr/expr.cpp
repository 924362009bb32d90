#include "expr/expr.h"

#include <unordered_map>

#include "expr/errors.h"
#include "expr/node.h"
#include "expr/parser.h"

namespace wb::expr {

namespace {

// Texts compiled so far. Forms, reports and settings use a bounded set of texts; callers
// that build texts with values inside would grow it without end, so it starts afresh when
// it holds too many texts or too many bytes of them (a compiled text takes a few times its
// own size). A text longer than kMaxCachedText is compiled afresh each time: nobody writes
// such a formula twice.
constexpr size_t kMaxCached = 4096;
constexpr size_t kMaxCachedBytes = 8u << 20;
constexpr size_t kMaxCachedText = 64u << 10;
size_t cachedBytes = 0;

// Looked up by string_view, so that evaluate(text) builds no string for a cached text.
struct TextHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using Cache = std::unordered_map<std::string, Compiled, TextHash, std::equal_to<>>;

Cache& cache() {
    static Cache c;
    return c;
}

// Evaluations inside evaluations (a FieldSource or a defined function that evaluates
// another expression) are bounded like the nesting of one expression.
constexpr int kMaxReentry = 32;
int reentry = 0;

struct Reentry {
    Reentry() {
        if (++reentry > kMaxReentry) {
            --reentry;
            raise(EG_SYNTAX, "EXPR", kSubTooDeep,
                  "Expressions evaluated inside each other too deeply");
        }
    }
    ~Reentry() { --reentry; }
};

}  // namespace

Program::Program(std::string text, std::unique_ptr<Node> root)
    : text_(std::move(text)), root_(std::move(root)) {}
Program::~Program() = default;

Compiled compileUncached(std::string_view text) {
    return std::make_shared<const Program>(std::string(text), parse(text));
}

Compiled compile(std::string_view text) {
    Cache& c = cache();
    auto it = c.find(text);
    if (it != c.end()) return it->second;
    Compiled p = compileUncached(text);
    if (text.size() > kMaxCachedText) return p;
    if (c.size() >= kMaxCached || cachedBytes + text.size() > kMaxCachedBytes) clearCache();
    c.emplace(std::string(text), p);
    cachedBytes += text.size();
    return p;
}

void clearCache() {
    cache().clear();
    cachedBytes = 0;
}
size_t cacheSize() {
    return cache().size();
}

Value eval(const Compiled& program, Context& ctx) {
    Reentry guard;
    return program->root().eval(ctx);
}

Value evaluate(std::string_view text, Context& ctx) {
    return eval(compile(text), ctx);
}

void assign(std::string_view name, const Value& v, Context& ctx) {
    Compiled p = compile(name);
    if (!p->root().assignable())
        compileError(EG_SYNTAX, kSubNotAssignable, name, "Not a name that can be assigned");
    Reentry guard;
    p->root().store(ctx, v);
}

}  // namespace wb::expr
