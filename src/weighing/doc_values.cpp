/*
 * Typed readers and writers over work-area fields and registry values; a missing or mistyped value
 * reads as 0 or an empty string rather than failing.
 */
#include "weighing/doc_values.h"

#include <cmath>

#include "base/text.h"

namespace wb::weighing {

double fieldNumber(const WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    return v.isNumber() ? v.num() : 0.0;
}

std::string fieldText(const WorkArea& a, std::string_view field) {
    const Value v = a.get(field);
    return v.isText() ? v.str() : std::string();
}

double number(const Registry& r, std::string_view name) {
    const Value* v = r.find(name);
    return v && v->isNumber() ? v->num() : 0.0;
}

std::string text(const Registry& r, std::string_view name) {
    const Value* v = r.find(name);
    return v && v->isText() ? v->str() : std::string();
}

void setNumber(Registry& r, std::string_view name, double v) {
    const Value* old = r.find(name);
    // A value already declared as a number keeps its width and decimals; anything else becomes a
    // two-decimal number.
    if (old && old->isNumber())
        r.set(name, Value::number(v, old->width(), old->decimals()));
    else
        r.set(name, Value::number(v, 2));
}

bool setting(const Registry& r, std::string_view name, char letter) {
    const std::string s = text(r, name);
    return !s.empty() && upperAscii(s[0]) == upperAscii(letter);
}

std::string trimRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

bool sameAmount(double a, double b) {
    // Both sides are rounded to whole cents: 2.341 and 2.339 both give 234 and so count as equal.
    return std::llround(a * 100.0) == std::llround(b * 100.0);
}

}  // namespace wb::weighing
