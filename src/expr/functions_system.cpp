// Functions about values and the selected work area, and the report line feed.
#include "expr/functions.h"

namespace wb::expr {

namespace {

Value fEmpty(const Call& c) {
    return Value::logical(c.arg(0).isEmpty());
}
Value fValtype(const Call& c) {
    return Value::text(std::string(1, c.arg(0).typeLetter()));
}

// With no FieldSource the area reads as one with no table open.
const FieldSource& area(const Call& c) {
    static const struct NoTable : FieldSource {
        FieldRef lookup(std::string_view, std::string_view) const override { return {}; }
        bool hasAlias(std::string_view) const override { return false; }
        Value get(FieldRef) const override { return {}; }
        void put(FieldRef, const Value&) override {}
        uint64_t layoutEpoch() const override { return 0; }
    } none;
    if (c.ctx.fields) return *c.ctx.fields;
    return none;
}

Value fDeleted(const Call& c) {
    return Value::logical(area(c).deleted());
}
Value fRecno(const Call& c) {
    return Value::number(area(c).recNo(), 7, 0);
}
Value fEof(const Call& c) {
    return Value::logical(area(c).eof());
}
Value fBof(const Call& c) {
    return Value::logical(area(c).bof());
}
Value fFound(const Call& c) {
    return Value::logical(area(c).found());
}
Value fReccount(const Call& c) {
    return Value::number(area(c).recCount());
}

// REPLINE(n): "" here; the report engine advances its line through Context::lineFeed.
Value fRepline(const Call& c) {
    int n = c.has(0) ? c.integer(0) : 1;
    if (c.ctx.lineFeed) c.ctx.lineFeed(n);
    return Value::text("");
}

constexpr BuiltinSpec kSystem[] = {
    {"EMPTY", 1, 1, fEmpty},     {"VALTYPE", 1, 1, fValtype},   {"DELETED", 0, 0, fDeleted},
    {"RECNO", 0, 0, fRecno},     {"EOF", 0, 0, fEof},           {"BOF", 0, 0, fBof},
    {"FOUND", 0, 0, fFound},     {"RECCOUNT", 0, 0, fReccount}, {"LASTREC", 0, 0, fReccount},
    {"REPLINE", 0, 1, fRepline},
};

}  // namespace

std::span<const BuiltinSpec> systemFunctions() {
    return kSystem;
}

}  // namespace wb::expr
