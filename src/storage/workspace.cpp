/*
 * Keeps the numbered work areas in a fixed array indexed by area number, with slot 0 never filled,
 * and acts as the evaluator's field source for the selected area. use() and close() replace slots
 * and renew two epochs: epoch_ on any open, close or change of selection, and openEpoch_ only on
 * open or close. Each opened area gets a moved hook that calls relate(). relate() evaluates that
 * area's relation expressions through ParentView, where bare names read the parent's fields, and
 * positions each child by seek or goTo. setRelation() refuses a link whose child already reaches
 * the parent, so the relation graph stays acyclic and the recursion in reaches() ends.
 */
#include "storage/workspace.h"

#include <exception>
#include <utility>

#include "base/error.h"
#include "base/text.h"

namespace wb {

namespace {

// Changes only ASCII a to z; every other byte, including those above 127, is kept as it is.
std::string upperAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return r;
}

// The default alias of a table file: its name without folder and extension.
std::string aliasOfPath(std::string_view path) {
    // Both slash kinds count as separators, and the dot > 0 test keeps a leading dot as part of
    // the name: "data\\Cust.dbf" gives "CUST", "a/b.x.y" gives "B.X", and "/x/.hidden" gives
    // ".HIDDEN".
    size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    size_t dot = name.rfind('.');
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return upperAscii(name);
}

}  // namespace

// The workspace as a relation expression sees it: the parent area stands in for the
// selected one, so bare names are the parent's fields.
class Workspace::ParentView : public FieldSource {
  public:
    explicit ParentView(const Workspace& ws) : ws_(ws) {}

    // A fresh layout epoch is taken only when the parent number differs from the last call or a
    // table was opened or closed since then (openEpoch_ moved); repeated relates from the same
    // parent with the same tables keep the same epoch.
    void setParent(int n) {
        if (n == parent_ && seen_ == ws_.openEpoch_) return;
        parent_ = n;
        seen_ = ws_.openEpoch_;
        epoch_ = newEpoch();
    }

    FieldRef lookup(std::string_view alias, std::string_view name) const override {
        // A qualified name is resolved by the workspace as usual; only bare names are redirected
        // to the parent area, and an unknown bare name gives an empty FieldRef.
        if (!alias.empty()) return ws_.lookup(alias, name);
        const WorkArea* a = ws_.area(parent_);
        int i = a ? a->fieldIndex(name) : -1;
        return i < 0 ? FieldRef{} : FieldRef{parent_, i};
    }
    bool hasAlias(std::string_view alias) const override { return ws_.hasAlias(alias); }
    Value get(FieldRef ref) const override { return ws_.get(ref); }
    // Relation expressions are read-only: any assignment through this view raises EG_WRITE.
    void put(FieldRef, const Value&) override {
        raise(EG_WRITE, "DBFNTX", 1025, "a relation cannot write fields", "relation");
    }
    uint64_t layoutEpoch() const override { return epoch_; }
    // These record-state calls go to the parent area and raise EG_NOALIAS if it is no longer open.
    bool deleted() const override { return ws_.requireArea(parent_).deleted(); }
    uint32_t recNo() const override { return ws_.requireArea(parent_).recno(); }
    bool eof() const override { return ws_.requireArea(parent_).eof(); }
    bool bof() const override { return ws_.requireArea(parent_).bof(); }
    bool found() const override { return ws_.requireArea(parent_).found(); }
    uint32_t recCount() const override { return ws_.requireArea(parent_).recCount(); }

  private:
    const Workspace& ws_;
    int parent_ = 0;
    uint64_t seen_ = 0;
    uint64_t epoch_ = newEpoch();
};

Workspace::Workspace(Registry& values)
    : values_(values), view_(std::make_unique<ParentView>(*this)) {}

// Each area is closed with WorkArea::close directly, not Workspace::close, so relation lists are
// not pruned; an exception from close is swallowed and the slot is still reset, destroying the
// WorkArea.
Workspace::~Workspace() {
    for (int n = 1; n <= kMaxAreas; ++n) {
        if (!areas_[static_cast<size_t>(n)]) continue;
        try {
            areas_[static_cast<size_t>(n)]->close();
        } catch (...) {
            // Going away: the file is closed below whatever the write did.
        }
        areas_[static_cast<size_t>(n)].reset();
    }
}

// Function-local static: built on first call with the default Registry::global() and destroyed at
// program exit.
Workspace& Workspace::global() {
    static Workspace ws;
    return ws;
}

// ---- areas ----------------------------------------------------------------------------

WorkArea* Workspace::area(int n) {
    // Numbers outside 1..255, including 0, return nullptr instead of indexing the array.
    return n >= 1 && n <= kMaxAreas ? areas_[static_cast<size_t>(n)].get() : nullptr;
}

const WorkArea* Workspace::area(int n) const {
    return n >= 1 && n <= kMaxAreas ? areas_[static_cast<size_t>(n)].get() : nullptr;
}

WorkArea* Workspace::area(std::string_view alias) {
    return area(areaNumber(alias));
}

const WorkArea* Workspace::area(std::string_view alias) const {
    return area(areaNumber(alias));
}

// Linear scan of areas 1..255 with a case-insensitive match; the first hit wins, and an empty
// alias or no match returns 0, which area() then turns into nullptr.
int Workspace::areaNumber(std::string_view alias) const {
    if (alias.empty()) return 0;
    for (int n = 1; n <= kMaxAreas; ++n) {
        const WorkArea* a = areas_[static_cast<size_t>(n)].get();
        if (a && equalNoCase(a->alias(), alias)) return n;
    }
    return 0;
}

int Workspace::freeArea() const {
    for (int n = 1; n <= kMaxAreas; ++n)
        if (!areas_[static_cast<size_t>(n)]) return n;
    return 0;
}

// Used wherever a missing area must be an error rather than nullptr; raises EG_NOALIAS with the
// number in the message.
WorkArea& Workspace::requireArea(int n) const {
    WorkArea* a = n >= 1 && n <= kMaxAreas ? areas_[static_cast<size_t>(n)].get() : nullptr;
    if (!a)
        raise(EG_NOALIAS, "DBFNTX", 1026, "work area " + std::to_string(n) + " is not in use",
              "workspace");
    return *a;
}

// select(0) is resolved to the lowest free area before the range check, and a free area may be
// selected. epoch_ changes only when the selection actually moves, so selecting the current area
// again leaves layoutEpoch() as it was.
void Workspace::select(int n) {
    if (n == 0) {
        n = freeArea();
        if (n == 0) raise(EG_ARG, "DBFNTX", 1027, "every work area is in use", "select");
    }
    if (n < 1 || n > kMaxAreas)
        raise(EG_ARG, "DBFNTX", 1027, "no work area " + std::to_string(n), "select",
              {Value::number(n)});
    if (n != selected_) {
        selected_ = n;
        changed();
    }
}

// Only an area that holds a table under that alias can be selected by name.
void Workspace::select(std::string_view alias) {
    int n = areaNumber(alias);
    if (n == 0)
        raise(EG_NOALIAS, "DBFNTX", 1026, "alias does not exist: " + std::string(alias), "select",
              {Value::text(alias)});
    select(n);
}

dbf::OpenStatus Workspace::use(const std::string& path, dbf::OpenMode mode, std::string alias,
                               dbf::Access access) {
    // Explicit aliases are upper-cased too, so alias "cust" and the default from "Cust.dbf" both
    // become "CUST".
    std::string name = alias.empty() ? aliasOfPath(path) : upperAscii(alias);
    int other = areaNumber(name);
    // Reopening under the alias the selected area already has is allowed, because that area is
    // closed next; a clash with any other area is raised before anything is closed.
    if (other != 0 && other != selected_)
        raise(EG_ARG, "DBFNTX", 1028, "alias already in use: " + name, "use", {Value::text(name)});
    // The old table is closed before the open is tried, so a Busy or NotFound result leaves the
    // selected area free and the relations into it gone.
    close(selected_);
    dbf::DbfTable table;
    dbf::OpenStatus st = table.open(path, mode, access);
    if (st != dbf::OpenStatus::Ok) return st;
    auto a = std::make_unique<WorkArea>(selected_, name, std::move(table));
    // Every move of the new area runs relate() on it, which is how children follow their parent.
    a->setMovedHook([this](WorkArea& moved) { relate(moved); });
    areas_[static_cast<size_t>(selected_)] = std::move(a);
    // Both epochs change: openEpoch_ makes ParentView take a new epoch, and epoch_ is what
    // layoutEpoch() reports.
    openEpoch_ = FieldSource::newEpoch();
    changed();
    return dbf::OpenStatus::Ok;
}

void Workspace::close(int n) {
    if (!area(n)) return;
    // The slot is emptied and relations into n are dropped before the table's own close, so even
    // if close() throws, area n is free and no relation points at it.
    std::unique_ptr<WorkArea> a = std::move(areas_[static_cast<size_t>(n)]);
    for (auto& other : areas_) {
        if (!other) continue;
        auto& rel = other->relations();
        std::erase_if(rel, [n](const Relation& r) { return r.child == n; });
    }
    openEpoch_ = FieldSource::newEpoch();
    changed();
    a->close();
}

void Workspace::close(std::string_view alias) {
    close(areaNumber(alias));
}

// Every area is tried even after a failure; the first exception is rethrown after the loop and
// later ones are dropped.
void Workspace::closeAll() {
    std::exception_ptr first;
    for (int n = 1; n <= kMaxAreas; ++n) {
        try {
            close(n);
        } catch (...) {
            if (!first) first = std::current_exception();
        }
    }
    if (first) std::rethrow_exception(first);
}

void Workspace::commitAll() {
    for (auto& a : areas_)
        if (a) a->commit();
}

void Workspace::unlockAll() {
    for (auto& a : areas_)
        if (a) a->unlock();
}

// ---- relations ------------------------------------------------------------------------

bool Workspace::reaches(int from, int target) const {
    // Depth-first walk over relation children. Example: with a relation from A into B,
    // setRelation(B, A) calls reaches(A, B), finds B as A's child and is refused.
    if (from == target) return true;
    const WorkArea* a = area(from);
    if (!a) return false;
    for (const Relation& r : a->relations())
        if (reaches(r.child, target)) return true;
    return false;
}

void Workspace::setRelation(std::string_view parent, std::string_view child,
                            std::string_view expression) {
    // Both aliases must be open; a parent equal to its child fails the cycle test, since
    // reaches(c, c) is true.
    int p = areaNumber(parent), c = areaNumber(child);
    if (p == 0 || c == 0)
        raise(EG_NOALIAS, "DBFNTX", 1026,
              "alias does not exist: " + std::string(p == 0 ? parent : child), "setRelation");
    if (reaches(c, p))
        raise(EG_ARG, "DBFNTX", 1029,
              "a relation from " + std::string(parent) + " into " + std::string(child) +
                  " would close a cycle",
              "setRelation");
    Relation r;
    r.expression = std::string(expression);
    // The expression is compiled once here and kept together with its text, which is what
    // describe() prints.
    r.program = expr::compile(expression);
    r.child = c;
    WorkArea& pa = requireArea(p);
    pa.relations().push_back(std::move(r));
    // The child is positioned at once from the parent's current record, not only on the parent's
    // next move.
    relate(pa);
}

void Workspace::clearRelations(std::string_view parent) {
    if (WorkArea* a = area(parent)) a->relations().clear();
}

void Workspace::relate(WorkArea& parent) {
    for (const Relation& r : parent.relations()) {
        WorkArea* child = area(r.child);
        if (!child) continue;
        // Set again for every relation because positioning a child can run relate() for that child
        // through its moved hook, which points view_ at the child.
        view_->setParent(parent.number());
        expr::Context ctx;
        ctx.fields = view_.get();
        ctx.values = &values_;
        Value v = expr::eval(r.program, ctx);
        // A child with a controlling index is sought on the value whatever its type; without one,
        // the value must be a number and is used as a record number.
        if (child->order() > 0) {
            child->seek(v);
        } else if (v.isNumber()) {
            double d = v.num();
            // Numbers are truncated toward zero, and values below 1 or beyond the 32-bit range
            // become 0: 12.9 goes to record 12, while -3 or 5e9 go to 0.
            child->goTo(d >= 1 && d <= 4294967295.0 ? static_cast<uint32_t>(d) : 0);
        } else {
            raise(EG_ARG, "DBFNTX", 1030,
                  "relation into " + child->alias() + " without an index needs a record number",
                  "relation", {v});
        }
    }
}

// ---- evaluation -----------------------------------------------------------------------

expr::Context Workspace::context(Prompt* prompt) {
    expr::Context ctx;
    // Unlike relate(), this context resolves bare names in the selected area, because the
    // workspace itself is the field source.
    ctx.fields = this;
    ctx.values = &values_;
    ctx.prompt = prompt;
    return ctx;
}

Value Workspace::evaluate(std::string_view text, Prompt* prompt) {
    expr::Context ctx = context(prompt);
    return expr::evaluate(text, ctx);
}

// ---- FieldSource ----------------------------------------------------------------------

FieldRef Workspace::lookup(std::string_view alias, std::string_view name) const {
    // An empty alias means the selected area; an unknown alias, a free area or an unknown field
    // name each yield an empty FieldRef.
    int n = alias.empty() ? selected_ : areaNumber(alias);
    const WorkArea* a = area(n);
    if (!a) return {};
    int i = a->fieldIndex(name);
    return i < 0 ? FieldRef{} : FieldRef{n, i};
}

bool Workspace::hasAlias(std::string_view alias) const {
    return areaNumber(alias) != 0;
}

// ref.area is checked again here, so a reference kept after its table was closed raises
// EG_NOALIAS.
Value Workspace::get(FieldRef ref) const {
    return requireArea(ref.area).get(ref.field);
}

void Workspace::put(FieldRef ref, const Value& v) {
    requireArea(ref.area).replace(ref.field, v);
}

// With no table in the selected area, each of these state queries falls back to the FieldSource
// default.
bool Workspace::deleted() const {
    const WorkArea* a = current();
    return a ? a->deleted() : FieldSource::deleted();
}

uint32_t Workspace::recNo() const {
    const WorkArea* a = current();
    return a ? a->recno() : FieldSource::recNo();
}

bool Workspace::eof() const {
    const WorkArea* a = current();
    return a ? a->eof() : FieldSource::eof();
}

bool Workspace::bof() const {
    const WorkArea* a = current();
    return a ? a->bof() : FieldSource::bof();
}

bool Workspace::found() const {
    const WorkArea* a = current();
    return a ? a->found() : FieldSource::found();
}

uint32_t Workspace::recCount() const {
    return current() ? requireArea(selected_).recCount() : FieldSource::recCount();
}

}  // namespace wb
