/*
 * Keeps test tables in memory as areas, each with a key-form alias, typed fields, rows of values,
 * deleted flags, a current record number and a found flag. open adds an area and selects it, and
 * close blanks its slot; each open, close or select renews epoch_. lookup turns an alias and a
 * field name into a FieldRef of area and field index, which get and put then use on that area's
 * current record. A record number past the last row is the blank record: reads give the field's
 * empty value and writes raise EG_WRITE.
 */
#include "support/memtable.h"

#include <cmath>

#include "base/error.h"
#include "base/registry.h"

namespace wb::testing {

// Compares in Registry::key form, the form open stores, and skips closed slots, whose alias is
// empty.
int MemTable::find(std::string_view alias) const {
    std::string key = Registry::key(alias);
    for (size_t i = 0; i < areas_.size(); ++i)
        if (!areas_[i].alias.empty() && areas_[i].alias == key) return static_cast<int>(i);
    return -1;
}

int MemTable::open(std::string_view alias, std::vector<MemField> fields) {
    Area a;
    a.alias = Registry::key(alias);
    // Field names are stored in key form too, so lookup can match them against a name given in any
    // form.
    for (MemField& f : fields) f.name = Registry::key(f.name);
    a.fields = std::move(fields);
    areas_.push_back(std::move(a));
    selected_ = static_cast<int>(areas_.size()) - 1;
    epoch_ = newEpoch();
    return selected_;
}

void MemTable::close(std::string_view alias) {
    int i = find(alias);
    if (i < 0) return;
    // The slot stays in areas_ instead of being erased, so the indexes of later areas do not
    // shift.
    areas_[i] = Area{};
    if (selected_ == i) selected_ = -1;
    epoch_ = newEpoch();
}

void MemTable::select(std::string_view alias) {
    int i = find(alias);
    if (i < 0) raise(EG_NOALIAS, "DBCMD", 1002, "Alias does not exist", std::string(alias));
    selected_ = i;
    epoch_ = newEpoch();
}

MemTable::Area& MemTable::current() {
    // Before any open, or after the selected area is closed, no area is current.
    if (selected_ < 0) raise(EG_NOALIAS, "DBCMD", 2001, "Workarea not in use");
    return areas_[selected_];
}

const MemTable::Area* MemTable::selectedArea() const {
    return selected_ < 0 ? nullptr : &areas_[selected_];
}

// Zero with the field's width and decimals, the zero date, false, or, for text and any other type,
// spaces as wide as the field.
Value MemTable::empty(const MemField& f) {
    switch (f.type) {
        case 'N':
            return Value::number(0, f.width, f.decimals);
        case 'D':
            return Value::date(0);
        case 'L':
            return Value::logical(false);
        default:
            return Value::text(std::string(f.width, ' '));
    }
}

Value MemTable::normalise(const MemField& f, const Value& v) const {
    // Nil becomes the field's empty value. Otherwise the value's kind must match the field type,
    // so a field of any other type rejects every non-nil value.
    if (v.isNil()) return empty(f);
    bool fits = (f.type == 'C' && v.isText()) || (f.type == 'N' && v.isNumber()) ||
                (f.type == 'D' && v.isDate()) || (f.type == 'L' && v.isLogical());
    if (!fits) raise(EG_ARG, "DBFNTX", 1020, "Data type error", f.name, {v});
    switch (f.type) {
        case 'C': {
            std::string s = v.str();
            // Text is padded with spaces or cut to the field width: with width 5, ABC gains two
            // trailing spaces.
            s.resize(f.width, ' ');
            return Value::text(std::move(s));
        }
        case 'N': {
            // Numbers round to the field's decimals: with 1 decimal, 12.345 scales to 123.45,
            // rounds to 123 and comes back as 12.3.
            double scale = std::pow(10.0, f.decimals);
            return Value::number(std::round(v.num() * scale) / scale, f.width, f.decimals);
        }
        default:
            return v;
    }
}

void MemTable::append(std::vector<Value> values) {
    Area& a = current();
    std::vector<Value> rec;
    for (size_t i = 0; i < a.fields.size(); ++i)
        rec.push_back(normalise(a.fields[i], i < values.size() ? values[i] : Value()));
    a.records.push_back(std::move(rec));
    a.deleted.push_back(false);
    a.recno = static_cast<uint32_t>(a.records.size());
}

void MemTable::go(uint32_t recno) {
    Area& a = current();
    // Any number outside 1..count, 0 included, lands on the blank record: with 3 records, go(99)
    // gives 4.
    a.recno = (recno >= 1 && recno <= a.records.size())
                  ? recno
                  : static_cast<uint32_t>(a.records.size() + 1);
}

void MemTable::setDeleted(bool d) {
    Area& a = current();
    // The blank record has no flag to set, so nothing changes there.
    if (a.recno <= a.records.size()) a.deleted[a.recno - 1] = d;
}

void MemTable::setFound(bool f) {
    current().found = f;
}

FieldRef MemTable::lookup(std::string_view alias, std::string_view name) const {
    ++lookups;
    // An empty alias means the selected area. An unknown area or field gives a default FieldRef.
    int ai = alias.empty() ? selected_ : find(alias);
    if (ai < 0) return {};
    std::string key = Registry::key(name);
    const Area& a = areas_[ai];
    for (size_t i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].name == key) return {ai, static_cast<int>(i)};
    return {};
}

bool MemTable::hasAlias(std::string_view alias) const {
    return find(alias) >= 0;
}

Value MemTable::get(FieldRef ref) const {
    ++reads;
    const Area& a = areas_.at(ref.area);
    const MemField& f = a.fields.at(ref.field);
    // at throws std::out_of_range for a ref outside the areas or fields. Past the last row the
    // field's empty value is returned.
    if (a.recno > a.records.size()) return empty(f);
    return a.records[a.recno - 1][ref.field];
}

void MemTable::put(FieldRef ref, const Value& v) {
    Area& a = areas_.at(ref.area);
    const MemField& f = a.fields.at(ref.field);
    // Because the value is normalised first, a type error is raised even on the blank record,
    // before the no-record check.
    Value n = normalise(f, v);
    if (a.recno > a.records.size())
        raise(EG_WRITE, "DBFNTX", 1025, "Write error: no current record", f.name);
    a.records[a.recno - 1][ref.field] = std::move(n);
}

bool MemTable::deleted() const {
    const Area* a = selectedArea();
    return a && a->recno <= a->records.size() && a->deleted[a->recno - 1];
}

uint32_t MemTable::recNo() const {
    const Area* a = selectedArea();
    return a ? a->recno : 0;
}

bool MemTable::eof() const {
    const Area* a = selectedArea();
    // With no area selected, eof is true while deleted and found are false and the counts are 0.
    return !a || a->recno > a->records.size();
}

bool MemTable::found() const {
    const Area* a = selectedArea();
    return a && a->found;
}

uint32_t MemTable::recCount() const {
    const Area* a = selectedArea();
    return a ? static_cast<uint32_t>(a->records.size()) : 0;
}

}  // namespace wb::testing
