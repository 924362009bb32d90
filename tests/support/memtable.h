// MemTable: an in-memory workspace of tables for tests, as the evaluator sees one.
//
// Areas hold a table each (fields with xBase types C N D L, widths and decimals, and
// records), are named by alias (without regard to case) and one of them is selected.
// Values read back the way a DBF table gives them: texts padded with blanks to the width,
// numbers with the field's width and decimals, and the blank record past the last one
// reads as empty values. put() converts like a table write and rejects a wrong type.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/value.h"
#include "expr/fields.h"

namespace wb::testing {

struct MemField {
    std::string name;
    char type = 'C';  // C N D L
    int width = 10;
    int decimals = 0;
};

class MemTable : public FieldSource {
  public:
    // Opens a table in a new area under this alias and selects it. Returns its area number.
    int open(std::string_view alias, std::vector<MemField> fields);
    void close(std::string_view alias);
    void select(std::string_view alias);
    // Appends a record to the selected area (values in field order, missing ones empty) and
    // makes it current.
    void append(std::vector<Value> values);
    // Positions the selected area: 1..count, or count + 1 for the blank record.
    void go(uint32_t recno);
    void setDeleted(bool deleted);  // marks the current record of the selected area
    void setFound(bool found);

    FieldRef lookup(std::string_view alias, std::string_view name) const override;
    bool hasAlias(std::string_view alias) const override;
    Value get(FieldRef ref) const override;
    void put(FieldRef ref, const Value& v) override;
    uint64_t layoutEpoch() const override { return epoch_; }
    bool deleted() const override;
    uint32_t recNo() const override;
    bool eof() const override;
    bool bof() const override { return false; }
    bool found() const override;
    uint32_t recCount() const override;

    // How many times get() was called (to show that compiled keys do not look fields up).
    mutable uint64_t reads = 0;
    mutable uint64_t lookups = 0;

  private:
    struct Area {
        std::string alias;  // upper case; empty when closed
        std::vector<MemField> fields;
        std::vector<std::vector<Value>> records;
        std::vector<bool> deleted;
        uint32_t recno = 1;  // 1-based; records.size() + 1 is the blank record
        bool found = false;
    };
    int find(std::string_view alias) const;
    Area& current();
    const Area* selectedArea() const;
    Value normalise(const MemField& f, const Value& v) const;
    static Value empty(const MemField& f);

    std::vector<Area> areas_;
    int selected_ = -1;
    uint64_t epoch_ = newEpoch();
};

}  // namespace wb::testing
