// Evaluating an index key expression against the record in one table's buffer.
//
// TableFields is the FieldSource of a single table: bare names and `FIELD->NAME` (or the
// table's own alias) are its fields in the record buffer; any other alias resolves to
// nothing. It serves index builds, checks and key maintenance, where a key must read its
// own table whatever area is selected.
//
// TableKey compiles a key expression once and turns the buffer's record into the key bytes
// of an index (ntx_key.h): shape() fixes the key length and decimals from the first record
// (or from the index header when the index exists), then key() gives exactly that many
// bytes per record. Errors of the expression (does not compile, unknown field, wrong
// types) are thrown as Error naming the expression.
#pragma once

#include <string>
#include <string_view>

#include "expr/expr.h"
#include "storage/dbf.h"
#include "storage/ntx_key.h"

namespace wb {

class TableFields : public FieldSource {
public:
    explicit TableFields(const dbf::DbfTable& table, std::string alias = {});
    FieldRef lookup(std::string_view alias, std::string_view name) const override;
    bool hasAlias(std::string_view alias) const override;
    Value get(FieldRef ref) const override;
    void put(FieldRef ref, const Value& v) override;
    uint64_t layoutEpoch() const override { return epoch_; }
    bool deleted() const override { return table_.deleted(); }
    uint32_t recNo() const override { return table_.recno(); }
    bool eof() const override { return table_.recno() == 0; }
    bool bof() const override { return false; }

private:
    bool ownAlias(std::string_view alias) const;
    const dbf::DbfTable& table_;
    std::string alias_;
    uint64_t epoch_;
};

class TableKey {
public:
    // Throws Error EG_SYNTAX when the text does not compile.
    TableKey(const dbf::DbfTable& table, std::string_view keyExpr);

    const std::string& text() const { return text_; }
    // The expression's value for the record in the buffer.
    Value value();
    // Fixes the key's length and decimals from the buffer's record (a plain numeric field
    // keeps its width and decimals).
    ntx::KeyShape shapeFromRecord();
    void setShape(ntx::KeyShape s) { shape_ = s; }
    const ntx::KeyShape& shape() const { return shape_; }
    // The key bytes of the buffer's record. REQUIRES: a shape was set.
    std::string key();

private:
    TableFields fields_;
    expr::Context ctx_;
    expr::Compiled program_;
    std::string text_;
    bool plainField_ = false;
    ntx::KeyShape shape_;
};

}  // namespace wb
