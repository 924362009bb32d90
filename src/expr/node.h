// Nodes of a compiled expression and the caches that make a second evaluation cheap.
//
// Every node evaluates itself against a Context; a node that names something assignable
// (a field, a program-wide value, an array element) can also store into it. Caches are
// `mutable` members: a Program is shared and logically constant, and the evaluator runs on
// one thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/value.h"
#include "expr/expr.h"

namespace wb::expr {

class Node {
  public:
    explicit Node(int pos) : pos_(pos) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual Value eval(Context& ctx) const = 0;
    // Assignable nodes override these two.
    virtual bool assignable() const { return false; }
    virtual void store(Context& ctx, const Value& v) const;

    int pos() const { return pos_; }  // 1-based position in the source text
    int depth() const { return depth_; }
    void setDepth(int d) { depth_ = d; }

  private:
    int pos_;
    int depth_ = 1;
};

using NodePtr = std::unique_ptr<Node>;

// A program-wide value looked up once per Registry epoch.
struct VarCache {
    const Registry* reg = nullptr;
    uint64_t epoch = 0;
    Value* slot = nullptr;
};

// The slot of a program-wide value, or nullptr when it is not declared.
inline Value* lookupVar(Context& ctx, VarCache& c, const std::string& name) {
    Registry* r = ctx.values;
    if (!r) return nullptr;
    if (c.reg != r || c.epoch != r->epoch()) {
        c.slot = r->find(name);
        c.reg = r;
        c.epoch = r->epoch();
    }
    return c.slot;
}

// A field looked up once per FieldSource layout epoch.
struct FieldCache {
    const FieldSource* src = nullptr;
    uint64_t epoch = 0;
    FieldRef ref;
};

inline FieldRef lookupField(FieldSource& fs, FieldCache& c, const std::string& alias,
                            const std::string& name) {
    uint64_t e = fs.layoutEpoch();
    if (c.src != &fs || c.epoch != e) {
        c.ref = fs.lookup(alias, name);
        c.src = &fs;
        c.epoch = e;
    }
    return c.ref;
}

// Node factories used by the parser (nodes.cpp).
NodePtr makeConst(int pos, Value v);
NodePtr makeName(int pos, std::string name);                        // bare name
NodePtr makeAliased(int pos, std::string alias, std::string name);  // ALIAS->NAME
NodePtr makeIndex(int pos, NodePtr base, NodePtr index);
NodePtr makeAssign(int pos, NodePtr target, NodePtr value);
NodePtr makeList(int pos, std::vector<NodePtr> items);
NodePtr makeIif(int pos, NodePtr cond, NodePtr a, NodePtr b);
NodePtr makeAnd(int pos, NodePtr a, NodePtr b);
NodePtr makeOr(int pos, NodePtr a, NodePtr b);
NodePtr makeNot(int pos, NodePtr a);
NodePtr makeNegate(int pos, NodePtr a);
NodePtr makeUnaryPlus(int pos, NodePtr a);
// A binary operator applied to both evaluated operands.
using BinaryFn = Value (*)(Value&& a, Value&& b);
NodePtr makeBinary(int pos, BinaryFn fn, NodePtr a, NodePtr b);
NodePtr makeCall(int pos, std::string name, std::vector<NodePtr> args);

}  // namespace wb::expr
