// The node classes behind the factories of node.h.
#include <algorithm>
#include <array>
#include <cmath>

#include "base/cp874.h"
#include "expr/errors.h"
#include "expr/functions.h"
#include "expr/node.h"
#include "expr/ops.h"

namespace wb::expr {

void Node::store(Context&, const Value&) const {
    raise(EG_ARG, "EXPR", kSubNotAssignable, "Not assignable", {}, {});
}

namespace {

int depthOf(std::initializer_list<const Node*> kids) {
    int d = 0;
    for (const Node* k : kids)
        if (k) d = std::max(d, k->depth());
    return d + 1;
}

template <class N>
std::unique_ptr<N> withDepth(std::unique_ptr<N> n, std::initializer_list<const Node*> kids) {
    n->setDepth(depthOf(kids));
    return n;
}

bool isMemvarAlias(const std::string& a) {
    return a == "M" || a == "MEMVAR";
}
bool isFieldAlias(const std::string& a) {
    return a == "FIELD" || a == "_FIELD";
}

[[noreturn]] void noVariable(const std::string& name) {
    nameError(EG_NOVAR, kSubNoVar, "Variable does not exist", name);
}

class ConstNode final : public Node {
  public:
    ConstNode(int pos, Value v) : Node(pos), v_(std::move(v)) {}
    Value eval(Context&) const override { return v_; }

  private:
    Value v_;
};

// A bare name: a field of the selected table, else a program-wide value.
class NameNode final : public Node {
  public:
    NameNode(int pos, std::string name) : Node(pos), name_(std::move(name)) {}

    Value eval(Context& ctx) const override {
        if (FieldSource* fs = ctx.fields) {
            FieldRef r = lookupField(*fs, fields_, empty_, name_);
            if (r.valid()) return fs->get(r);
        }
        if (const Value* v = lookupVar(ctx, var_, name_)) return *v;
        noVariable(name_);
    }

    bool assignable() const override { return true; }
    void store(Context& ctx, const Value& v) const override {
        if (FieldSource* fs = ctx.fields) {
            FieldRef r = lookupField(*fs, fields_, empty_, name_);
            if (r.valid()) return fs->put(r, v);
        }
        if (Value* slot = lookupVar(ctx, var_, name_)) {
            *slot = v;
            return;
        }
        if (!ctx.values) noVariable(name_);
        ctx.values->set(name_, v);
    }

  private:
    std::string name_;
    const std::string empty_;
    mutable FieldCache fields_;
    mutable VarCache var_;
};

// M->NAME: a program-wide value only.
class MemvarNode final : public Node {
  public:
    MemvarNode(int pos, std::string name) : Node(pos), name_(std::move(name)) {}
    Value eval(Context& ctx) const override {
        if (const Value* v = lookupVar(ctx, var_, name_)) return *v;
        noVariable(name_);
    }
    bool assignable() const override { return true; }
    void store(Context& ctx, const Value& v) const override {
        if (Value* slot = lookupVar(ctx, var_, name_)) {
            *slot = v;
            return;
        }
        if (!ctx.values) noVariable(name_);
        ctx.values->set(name_, v);
    }

  private:
    std::string name_;
    mutable VarCache var_;
};

// ALIAS->NAME (alias empty: FIELD->NAME, the selected table).
class FieldNode final : public Node {
  public:
    FieldNode(int pos, std::string alias, std::string name)
        : Node(pos), alias_(std::move(alias)), name_(std::move(name)) {}

    Value eval(Context& ctx) const override {
        FieldSource& fs = source(ctx);
        return fs.get(resolve(fs));
    }
    bool assignable() const override { return true; }
    void store(Context& ctx, const Value& v) const override {
        FieldSource& fs = source(ctx);
        fs.put(resolve(fs), v);
    }

  private:
    FieldSource& source(Context& ctx) const {
        if (!ctx.fields) missing(nullptr);
        return *ctx.fields;
    }
    FieldRef resolve(FieldSource& fs) const {
        FieldRef r = lookupField(fs, cache_, alias_, name_);
        if (!r.valid()) missing(&fs);
        return r;
    }
    [[noreturn]] void missing(const FieldSource* fs) const {
        std::string shown = (alias_.empty() ? std::string("FIELD") : alias_) + "->" + name_;
        if (!alias_.empty() && (!fs || !fs->hasAlias(alias_)))
            nameError(EG_NOALIAS, kSubNoAlias, "Alias does not exist", shown);
        nameError(EG_NOFIELD, kSubNoField, "Field does not exist", shown);
    }

    std::string alias_;
    std::string name_;
    mutable FieldCache cache_;
};

// base[index]: an element of an array, 1-based.
class IndexNode final : public Node {
  public:
    IndexNode(int pos, NodePtr base, NodePtr index)
        : Node(pos), base_(std::move(base)), index_(std::move(index)) {}

    Value eval(Context& ctx) const override {
        Value a = base_->eval(ctx);
        return element(a, index_->eval(ctx));
    }
    bool assignable() const override { return true; }
    void store(Context& ctx, const Value& v) const override {
        Value a = base_->eval(ctx);
        element(a, index_->eval(ctx)) = v;  // arrays are shared: this writes the original
    }

  private:
    static Value& element(const Value& a, const Value& i) {
        if (!a.isArray() || !i.isNumber()) argError(kSubIndex, "array access", {a, i});
        Array& items = a.items();
        double n = std::trunc(i.num());
        if (n < 1 || n > static_cast<double>(items.size()))
            raise(EG_BOUND, "BASE", kSubBound, "Bound error", "array access", {a, i});
        return items[static_cast<size_t>(n) - 1];
    }

    NodePtr base_, index_;
};

class AssignNode final : public Node {
  public:
    AssignNode(int pos, NodePtr target, NodePtr value)
        : Node(pos), target_(std::move(target)), value_(std::move(value)) {}
    Value eval(Context& ctx) const override {
        Value v = value_->eval(ctx);
        target_->store(ctx, v);
        return v;
    }

  private:
    NodePtr target_, value_;
};

// (a, b, c): each in turn, the value of the last.
class ListNode final : public Node {
  public:
    ListNode(int pos, std::vector<NodePtr> items) : Node(pos), items_(std::move(items)) {}
    Value eval(Context& ctx) const override {
        for (size_t i = 0; i + 1 < items_.size(); ++i) items_[i]->eval(ctx);
        return items_.back()->eval(ctx);
    }

  private:
    std::vector<NodePtr> items_;
};

bool truthOf(const Value& v, int subCode, const char* op, const Value* other = nullptr) {
    if (!v.isLogical()) {
        std::vector<Value> args{v};
        if (other) args.push_back(*other);
        argError(subCode, op, std::move(args));
    }
    return v.truth();
}

class IifNode final : public Node {
  public:
    IifNode(int pos, NodePtr c, NodePtr a, NodePtr b)
        : Node(pos), c_(std::move(c)), a_(std::move(a)), b_(std::move(b)) {}
    Value eval(Context& ctx) const override {
        return truthOf(c_->eval(ctx), kSubFunction, "IIF") ? a_->eval(ctx) : b_->eval(ctx);
    }

  private:
    NodePtr c_, a_, b_;
};

// .AND. / .OR.: the right side only when the left does not decide.
class LogicNode final : public Node {
  public:
    LogicNode(int pos, bool isAnd, NodePtr a, NodePtr b)
        : Node(pos), and_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
    Value eval(Context& ctx) const override {
        const char* op = and_ ? ".AND." : ".OR.";
        int sub = and_ ? kSubAnd : kSubOr;
        Value l = a_->eval(ctx);
        bool left = truthOf(l, sub, op);
        if (left != and_) return Value::logical(left);
        return Value::logical(truthOf(b_->eval(ctx), sub, op, &l));
    }

  private:
    bool and_;
    NodePtr a_, b_;
};

class UnaryNode final : public Node {
  public:
    enum Kind { Not, Negate, Plus };
    UnaryNode(int pos, Kind k, NodePtr a) : Node(pos), k_(k), a_(std::move(a)) {}
    Value eval(Context& ctx) const override {
        Value v = a_->eval(ctx);
        switch (k_) {
            case Not:
                return Value::logical(!truthOf(v, kSubNot, ".NOT."));
            case Negate:
                if (!v.isNumber()) argError(kSubNegate, "-", {v});
                return Value::number(-v.num(), v.width(), v.decimals());
            case Plus:
                if (!v.isNumber()) argError(kSubPlus, "+", {v});
                return v;
        }
        return v;
    }

  private:
    Kind k_;
    NodePtr a_;
};

class BinaryNode final : public Node {
  public:
    BinaryNode(int pos, BinaryFn fn, NodePtr a, NodePtr b)
        : Node(pos), fn_(fn), a_(std::move(a)), b_(std::move(b)) {}
    Value eval(Context& ctx) const override {
        Value l = a_->eval(ctx);
        return fn_(std::move(l), b_->eval(ctx));
    }

  private:
    BinaryFn fn_;
    NodePtr a_, b_;
};

// A call of a library or defined function. The arguments of the common small arities live
// in a fixed array on the stack: a key or formula evaluation allocates nothing for them.
class CallBase : public Node {
  public:
    CallBase(int pos, std::string name) : Node(pos), name_(std::move(name)) {}

  protected:
    Value invoke(std::span<const Value> args, Context& ctx) const {
        const FunctionDef& f = function(args.size());
        if (f.builtin) {
            Call call{args, ctx, cache_, name_};
            return f.builtin(call);
        }
        return f.external(args, ctx);
    }

  private:
    const FunctionDef& function(size_t argc) const {
        FunctionTable& t = FunctionTable::global();
        if (!def_ || epoch_ != t.epoch()) {
            def_ = t.find(name_);
            epoch_ = t.epoch();
        }
        if (!def_) nameError(EG_NOFUNC, kSubNoFunc, "Undefined function", name_);
        int n = static_cast<int>(argc);
        if (n < def_->minArgs || (def_->maxArgs >= 0 && n > def_->maxArgs))
            raise(EG_ARG, "EXPR", kSubArgCount, "Wrong number of arguments", name_, {});
        return *def_;
    }

    std::string name_;
    mutable const FunctionDef* def_ = nullptr;
    mutable uint64_t epoch_ = 0;
    mutable VarCache cache_;
};

template <size_t N>
class FixedCallNode final : public CallBase {
  public:
    FixedCallNode(int pos, std::string name, std::vector<NodePtr> args)
        : CallBase(pos, std::move(name)) {
        for (size_t i = 0; i < N; ++i) args_[i] = std::move(args[i]);
    }
    Value eval(Context& ctx) const override {
        std::array<Value, N> a;
        for (size_t i = 0; i < N; ++i) a[i] = args_[i]->eval(ctx);
        return invoke(std::span<const Value>(a.data(), N), ctx);
    }

  private:
    std::array<NodePtr, N> args_;
};

class CallNode final : public CallBase {
  public:
    CallNode(int pos, std::string name, std::vector<NodePtr> args)
        : CallBase(pos, std::move(name)), args_(std::move(args)) {}
    Value eval(Context& ctx) const override {
        std::vector<Value> a(args_.size());
        for (size_t i = 0; i < args_.size(); ++i) a[i] = args_[i]->eval(ctx);
        return invoke(a, ctx);
    }

  private:
    std::vector<NodePtr> args_;
};

}  // namespace

NodePtr makeConst(int pos, Value v) {
    return std::make_unique<ConstNode>(pos, std::move(v));
}

NodePtr makeName(int pos, std::string name) {
    return std::make_unique<NameNode>(pos, std::move(name));
}

NodePtr makeAliased(int pos, std::string alias, std::string name) {
    if (isMemvarAlias(alias)) return std::make_unique<MemvarNode>(pos, std::move(name));
    if (isFieldAlias(alias)) alias.clear();
    return std::make_unique<FieldNode>(pos, std::move(alias), std::move(name));
}

NodePtr makeIndex(int pos, NodePtr base, NodePtr index) {
    const Node *b = base.get(), *i = index.get();
    return withDepth(std::make_unique<IndexNode>(pos, std::move(base), std::move(index)), {b, i});
}

NodePtr makeAssign(int pos, NodePtr target, NodePtr value) {
    const Node *t = target.get(), *v = value.get();
    return withDepth(std::make_unique<AssignNode>(pos, std::move(target), std::move(value)),
                     {t, v});
}

NodePtr makeList(int pos, std::vector<NodePtr> items) {
    int d = 0;
    for (const NodePtr& n : items) d = std::max(d, n->depth());
    auto n = std::make_unique<ListNode>(pos, std::move(items));
    n->setDepth(d + 1);
    return n;
}

NodePtr makeIif(int pos, NodePtr cond, NodePtr a, NodePtr b) {
    const Node *c = cond.get(), *x = a.get(), *y = b.get();
    return withDepth(std::make_unique<IifNode>(pos, std::move(cond), std::move(a), std::move(b)),
                     {c, x, y});
}

NodePtr makeAnd(int pos, NodePtr a, NodePtr b) {
    const Node *x = a.get(), *y = b.get();
    return withDepth(std::make_unique<LogicNode>(pos, true, std::move(a), std::move(b)), {x, y});
}

NodePtr makeOr(int pos, NodePtr a, NodePtr b) {
    const Node *x = a.get(), *y = b.get();
    return withDepth(std::make_unique<LogicNode>(pos, false, std::move(a), std::move(b)), {x, y});
}

NodePtr makeNot(int pos, NodePtr a) {
    const Node* x = a.get();
    return withDepth(std::make_unique<UnaryNode>(pos, UnaryNode::Not, std::move(a)), {x});
}

NodePtr makeNegate(int pos, NodePtr a) {
    const Node* x = a.get();
    return withDepth(std::make_unique<UnaryNode>(pos, UnaryNode::Negate, std::move(a)), {x});
}

NodePtr makeUnaryPlus(int pos, NodePtr a) {
    const Node* x = a.get();
    return withDepth(std::make_unique<UnaryNode>(pos, UnaryNode::Plus, std::move(a)), {x});
}

NodePtr makeBinary(int pos, BinaryFn fn, NodePtr a, NodePtr b) {
    const Node *x = a.get(), *y = b.get();
    return withDepth(std::make_unique<BinaryNode>(pos, fn, std::move(a), std::move(b)), {x, y});
}

NodePtr makeCall(int pos, std::string name, std::vector<NodePtr> args) {
    int d = 0;
    for (const NodePtr& n : args) d = std::max(d, n->depth());
    NodePtr n;
    switch (args.size()) {
        case 0:
            n = std::make_unique<FixedCallNode<0>>(pos, std::move(name), std::move(args));
            break;
        case 1:
            n = std::make_unique<FixedCallNode<1>>(pos, std::move(name), std::move(args));
            break;
        case 2:
            n = std::make_unique<FixedCallNode<2>>(pos, std::move(name), std::move(args));
            break;
        case 3:
            n = std::make_unique<FixedCallNode<3>>(pos, std::move(name), std::move(args));
            break;
        default:
            n = std::make_unique<CallNode>(pos, std::move(name), std::move(args));
            break;
    }
    n->setDepth(d + 1);
    return n;
}

}  // namespace wb::expr
