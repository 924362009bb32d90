/*
 * Binds an index key expression to one table's record buffer. TableFields answers the compiled
 * expression's field lookups from that table alone and refuses writes. TableKey compiles the text
 * once, fixes a key shape (from a record or from a stored index), then turns each buffered record
 * into key bytes of that shape.
 */
#include "storage/table_key.h"

#include "base/error.h"
#include "base/registry.h"
#include "base/text.h"

namespace wb {

TableFields::TableFields(const dbf::DbfTable& table, std::string alias)
    : table_(table), alias_(std::move(alias)), epoch_(FieldSource::newEpoch()) {}

bool TableFields::ownAlias(std::string_view alias) const {
    // An empty alias, FIELD, or the table's own alias (when one was given) names this table;
    // comparisons ignore case, and every other alias resolves to nothing.
    return alias.empty() || equalNoCase(alias, "FIELD") ||
           (!alias_.empty() && equalNoCase(alias, alias_));
}

FieldRef TableFields::lookup(std::string_view alias, std::string_view name) const {
    if (!ownAlias(alias)) return {};
    int i = table_.fieldIndex(name);
    return i < 0 ? FieldRef{} : FieldRef{0, i};
}

bool TableFields::hasAlias(std::string_view alias) const {
    return ownAlias(alias);
}

Value TableFields::get(FieldRef ref) const {
    return table_.get(ref.field);
}

void TableFields::put(FieldRef, const Value&) {
    raise(EG_WRITE, "DBFNTX", 1025, "Key expressions cannot write fields", "TableFields::put");
}

TableKey::TableKey(const dbf::DbfTable& table, std::string_view keyExpr)
    : fields_(table), text_(keyExpr) {
    ctx_.fields = &fields_;
    program_ = expr::compile(text_);
    // A key that is just a field name (or FIELD->name) keeps the field's width and decimals.
    std::string_view t = trimBlanks(keyExpr);
    // A text that is exactly "FIELD->" is not stripped, so it is looked up as a field name as it
    // stands.
    if (t.size() > 7 && equalNoCase(t.substr(0, 7), "FIELD->")) t = trimBlanks(t.substr(7));
    plainField_ = table.fieldIndex(t) >= 0;
}

Value TableKey::value() {
    return expr::eval(program_, ctx_);
}

ntx::KeyShape TableKey::shapeFromRecord() {
    shape_ = ntx::keyShape(value(), plainField_);
    return shape_;
}

std::string TableKey::key() {
    return ntx::keyBytes(value(), shape_.len, shape_.dec);
}

}  // namespace wb
