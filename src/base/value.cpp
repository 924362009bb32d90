/*
 * Factory functions start from a nil Value and set only the fields of the chosen type, and the
 * accessors assert the type before returning the stored field. Dates and logicals share i_, and
 * arrays hold a shared_ptr, so copies of an array Value share one vector.
 */
#include "base/value.h"

#include <cassert>
#include <cmath>

namespace wb {

Value Value::text(std::string bytes) {
    Value r;
    r.type_ = Type::Text;
    r.s_ = std::move(bytes);
    return r;
}

Value Value::number(double v, int width, int decimals) {
    Value r;
    r.type_ = Type::Number;
    r.d_ = v;
    // Width and decimals are narrowed to int16_t.
    r.width_ = static_cast<int16_t>(width);
    r.dec_ = static_cast<int16_t>(decimals);
    return r;
}

Value Value::number(double v, int decimals) {
    // With 2 decimals the default width is 13; with 0 or fewer it is 10.
    int width = 10 + (decimals > 0 ? decimals + 1 : 0);
    // A whole part wider than ten digits widens the display, as STR shows it.
    double a = std::fabs(v);
    // A NaN fails the comparison, and an infinity fails isfinite, so both keep the default width.
    if (a >= 1e10 && std::isfinite(a)) {
        // -12345678901 with 2 decimals: floor(log10) 10, plus 1, plus 1 for the sign, gives 12
        // digits and width 15.
        int digits = static_cast<int>(std::floor(std::log10(a))) + 1 + (v < 0 ? 1 : 0);
        width = digits + (decimals > 0 ? decimals + 1 : 0);
    }
    return number(v, width, decimals);
}

Value Value::array(size_t n) {
    Value r;
    r.type_ = Type::Array;
    r.a_ = std::make_shared<Array>(n);
    return r;
}

Value Value::array(Array items) {
    Value r;
    r.type_ = Type::Array;
    r.a_ = std::make_shared<Array>(std::move(items));
    return r;
}

const std::string& Value::str() const {
    assert(type_ == Type::Text);
    return s_;
}
std::string& Value::str() {
    assert(type_ == Type::Text);
    return s_;
}
double Value::num() const {
    assert(type_ == Type::Number);
    return d_;
}
int32_t Value::day() const {
    assert(type_ == Type::Date);
    return i_;
}
bool Value::truth() const {
    assert(type_ == Type::Logical);
    // Any non-zero i_ is true, though logical() stores only 0 or 1.
    return i_ != 0;
}
Array& Value::items() const {
    assert(type_ == Type::Array);
    return *a_;
}

char Value::typeLetter() const {
    switch (type_) {
        case Type::Text: return 'C';
        case Type::Number: return 'N';
        case Type::Date: return 'D';
        case Type::Logical: return 'L';
        case Type::Array: return 'A';
        case Type::Nil: break;
    }
    // Nil falls through to 'U'.
    return 'U';
}

bool Value::isEmpty() const {
    switch (type_) {
        case Type::Nil: return true;
        // A text of only blanks, tabs, CR and LF counts as empty, and so does "".
        case Type::Text: return s_.find_first_not_of(" \t\r\n") == std::string::npos;
        case Type::Number: return d_ == 0;
        case Type::Date: return i_ == 0;
        case Type::Logical: return i_ == 0;
        case Type::Array: return a_->empty();
    }
    return true;
}

}  // namespace wb
