#include "expr/parser.h"

#include "expr/errors.h"
#include "expr/functions.h"
#include "expr/lexer.h"
#include "expr/ops.h"

namespace wb::expr {

namespace {

// Binary operators by precedence level, from the loosest binding level up.
enum Level { kRelation, kSum, kProduct, kPower, kLevels };

struct BinaryOp {
    Tok tok;
    Level level;
    BinaryFn fn;
};

constexpr BinaryOp kBinary[] = {
    {Tok::Eq, kRelation, opEq},
    {Tok::ExactEq, kRelation, opExactEq},
    {Tok::NotEq, kRelation, opNotEq},
    {Tok::Less, kRelation, opLess},
    {Tok::LessEq, kRelation, opLessEq},
    {Tok::Greater, kRelation, opGreater},
    {Tok::GreaterEq, kRelation, opGreaterEq},
    {Tok::Dollar, kRelation, opIn},
    {Tok::Plus, kSum, opAdd},
    {Tok::Minus, kSum, opSub},
    {Tok::Star, kProduct, opMul},
    {Tok::Slash, kProduct, opDiv},
    {Tok::Percent, kProduct, opMod},
    {Tok::Power, kPower, opPow},
};

const BinaryOp* binaryOp(Tok t, Level level) {
    for (const BinaryOp& op : kBinary)
        if (op.tok == t && op.level == level) return &op;
    return nullptr;
}

class Parser {
  public:
    explicit Parser(std::string_view text) : lex_(text) { advance(); }

    NodePtr parseAll() {
        if (tok_.kind == Tok::End) syntaxError(lex_.source(), tok_.pos, "empty expression", "");
        NodePtr n = parseAssign();
        if (tok_.kind != Tok::End) fail("unexpected token");
        return n;
    }

  private:
    // Counts nesting while a rule that may recurse into itself runs.
    struct Nest {
        explicit Nest(Parser& p) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) p_.fail("expression nested too deeply");
        }
        ~Nest() { --p_.nesting_; }
        Parser& p_;
    };

    void advance() { tok_ = lex_.next(); }
    [[noreturn]] void fail(const std::string& what) {
        syntaxError(lex_.source(), tok_.pos, what, describe(tok_));
    }
    void expect(Tok t, const char* what) {
        if (tok_.kind != t) fail(std::string("expected ") + what);
        advance();
    }
    NodePtr checked(NodePtr n) {
        if (n->depth() > kMaxTreeDepth) fail("expression too long or nested too deeply");
        return n;
    }

    // assign -> target ':=' assign | or
    NodePtr parseAssign() {
        NodePtr left = parseOr();
        if (tok_.kind != Tok::Assign) return left;
        int pos = tok_.pos;
        if (!left->assignable()) fail("cannot assign to this");
        advance();
        Nest nest(*this);
        NodePtr value = parseAssign();
        return checked(makeAssign(pos, std::move(left), std::move(value)));
    }

    // or -> and { '.OR.' and }
    NodePtr parseOr() {
        NodePtr left = parseAnd();
        while (tok_.kind == Tok::Or) {
            int pos = tok_.pos;
            advance();
            left = checked(makeOr(pos, std::move(left), parseAnd()));
        }
        return left;
    }

    // and -> not { '.AND.' not }
    NodePtr parseAnd() {
        NodePtr left = parseNot();
        while (tok_.kind == Tok::And) {
            int pos = tok_.pos;
            advance();
            left = checked(makeAnd(pos, std::move(left), parseNot()));
        }
        return left;
    }

    // not -> ( '.NOT.' | '!' ) not | relation
    NodePtr parseNot() {
        if (tok_.kind != Tok::Not) return parseBinary(kRelation);
        int pos = tok_.pos;
        advance();
        Nest nest(*this);
        return checked(makeNot(pos, parseNot()));
    }

    // relation, sum, product, power: operand { op operand } at one level of kBinary
    NodePtr parseBinary(Level level) {
        auto operand = [&] {
            return level == kPower ? parseUnary() : parseBinary(static_cast<Level>(level + 1));
        };
        NodePtr left = operand();
        while (const BinaryOp* op = binaryOp(tok_.kind, level)) {
            int pos = tok_.pos;
            advance();
            left = checked(makeBinary(pos, op->fn, std::move(left), operand()));
        }
        return left;
    }

    // unary -> ( '-' | '+' ) unary | postfix
    NodePtr parseUnary() {
        if (tok_.kind != Tok::Minus && tok_.kind != Tok::Plus) return parsePostfix();
        bool minus = tok_.kind == Tok::Minus;
        int pos = tok_.pos;
        advance();
        Nest nest(*this);
        NodePtr operand = parseUnary();
        return checked(minus ? makeNegate(pos, std::move(operand))
                             : makeUnaryPlus(pos, std::move(operand)));
    }

    // postfix -> primary { '[' assign { ',' assign } ']' }
    NodePtr parsePostfix() {
        NodePtr n = parsePrimary();
        while (tok_.kind == Tok::LBracket) {
            Nest nest(*this);
            advance();
            for (;;) {
                int pos = tok_.pos;
                n = checked(makeIndex(pos, std::move(n), parseAssign()));
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
            expect(Tok::RBracket, "']'");
        }
        return n;
    }

    NodePtr parsePrimary() {
        Token t = std::move(tok_);
        switch (t.kind) {
            case Tok::Number:
                advance();
                return makeConst(t.pos, Value::number(t.number, t.decimals));
            case Tok::Text:
                advance();
                return makeConst(t.pos, Value::text(std::move(t.text)));
            case Tok::True:
            case Tok::False:
                advance();
                return makeConst(t.pos, Value::logical(t.kind == Tok::True));
            case Tok::LParen: {
                advance();
                Nest nest(*this);
                NodePtr n = parseList(t.pos);
                expect(Tok::RParen, "')'");
                return n;
            }
            case Tok::Not: {
                // A negation where an operand stands ("A = !B"): applies to that operand.
                advance();
                Nest nest(*this);
                return checked(makeNot(t.pos, parseUnary()));
            }
            case Tok::Name:
                break;
            default:
                tok_ = std::move(t);
                fail("unexpected token");
        }
        advance();
        if (tok_.kind == Tok::Arrow) {
            advance();
            if (tok_.kind != Tok::Name) fail("expected a field name after '->'");
            std::string field = std::move(tok_.text);
            advance();
            return makeAliased(t.pos, std::move(t.text), std::move(field));
        }
        if (tok_.kind == Tok::LParen) return parseCall(t);
        return makeName(t.pos, std::move(t.text));
    }

    // list -> assign { ',' assign }
    NodePtr parseList(int pos) {
        std::vector<NodePtr> items;
        items.push_back(parseAssign());
        while (tok_.kind == Tok::Comma) {
            advance();
            items.push_back(parseAssign());
        }
        if (items.size() == 1) return std::move(items.front());
        return checked(makeList(pos, std::move(items)));
    }

    // NAME '(' [assign] { ',' [assign] } ')'
    NodePtr parseCall(const Token& name) {
        Nest nest(*this);
        advance();  // '('
        std::vector<NodePtr> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                if (tok_.kind == Tok::Comma || tok_.kind == Tok::RParen)
                    args.push_back(makeConst(tok_.pos, Value()));
                else
                    args.push_back(parseAssign());
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
        }
        expect(Tok::RParen, "')' or ','");
        const std::string& fn = name.text;
        if (fn == "IIF" || fn == "IF") {
            if (args.size() != 3) argCount(fn);
            return checked(
                makeIif(name.pos, std::move(args[0]), std::move(args[1]), std::move(args[2])));
        }
        if (const FunctionDef* def = FunctionTable::global().find(fn)) {
            int n = static_cast<int>(args.size());
            if (n < def->minArgs || (def->maxArgs >= 0 && n > def->maxArgs)) argCount(fn);
        }
        return checked(makeCall(name.pos, fn, std::move(args)));
    }

    [[noreturn]] void argCount(const std::string& fn) {
        compileError(EG_ARG, kSubArgCount, lex_.source(),
                     "Wrong number of arguments to " + fn + "()");
    }

    Lexer lex_;
    Token tok_;
    int nesting_ = 0;
};

}  // namespace

NodePtr parse(std::string_view text) {
    return Parser(text).parseAll();
}

}  // namespace wb::expr
