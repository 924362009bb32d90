// FieldSource: how the evaluator reaches table fields, implemented by the workspace.
//
// The evaluator resolves `ALIAS->NAME` and bare names once, through lookup(), and keeps the
// FieldRef it got; it looks again only when layoutEpoch() has changed (a table opened or
// closed, another area selected, a field list changed). get() reads the field at the area's
// current record (the blank record past the last one reads as the empty value of the field's
// type, texts padded to the width). Numbers carry the field's width and decimals, texts are
// padded with blanks to the field's width.
//
// layoutEpoch() values must never repeat across FieldSource objects either (a source built
// where an earlier one was would otherwise inherit its cached refs): take them from
// newEpoch(), one process-wide counter.
//
// The work-area functions of the language (DELETED(), RECNO(), EOF(), BOF(), FOUND(),
// RECCOUNT()) ask the selected area through the state methods below. Their defaults describe
// an area with no table open, so a source that has no record notion need not override them.
// Thread rule: used from the user-interface thread only, like the evaluator.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "base/value.h"

namespace wb {

struct FieldRef {
    int area = -1;   // work-area number, -1 = not found
    int field = -1;  // field index within the area's table
    bool valid() const { return area >= 0 && field >= 0; }
};

class FieldSource {
  public:
    virtual ~FieldSource() = default;
    // alias empty: the selected area. Returns an invalid ref when the alias is not open
    // or has no such field. Names are matched without regard to letter case.
    virtual FieldRef lookup(std::string_view alias, std::string_view name) const = 0;
    // True when an area with this alias is open (to tell "no alias" from "no field").
    virtual bool hasAlias(std::string_view alias) const = 0;
    virtual Value get(FieldRef ref) const = 0;
    // Writes a field of the current record (used by the restore's field assignments).
    // Throws Error on a type mismatch or when the record cannot be written.
    virtual void put(FieldRef ref, const Value& v) = 0;
    virtual uint64_t layoutEpoch() const = 0;
    static uint64_t newEpoch() {
        static std::atomic<uint64_t> counter{0};
        return ++counter;
    }

    // State of the selected area's current record.
    virtual bool deleted() const { return false; }   // DELETED(): record marked deleted
    virtual uint32_t recNo() const { return 0; }     // RECNO(): 1-based; count + 1 past the end
    virtual bool eof() const { return true; }        // EOF(): on the blank record past the end
    virtual bool bof() const { return true; }        // BOF(): a skip went before the first
    virtual bool found() const { return false; }     // FOUND(): the last seek matched
    virtual uint32_t recCount() const { return 0; }  // RECCOUNT(): records in the table
};

}  // namespace wb
