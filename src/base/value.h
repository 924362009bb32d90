// Value: one value of the expression language and of the program-wide registry.
//
// A Value is text (code page 874 bytes, trailing blanks significant), a number (double
// with a display width and a count of decimals, as STR shows it), a date (day number,
// 0 = the empty date), a logical, an array (shared, so copies alias like the language's
// arrays do) or nil. Values are cheap to copy except long texts.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

enum class Type : uint8_t { Nil, Text, Number, Date, Logical, Array };

class Value;
using Array = std::vector<Value>;

class Value {
public:
    Value() = default;  // nil
    static Value text(std::string bytes);
    static Value text(std::string_view bytes) { return text(std::string(bytes)); }
    static Value text(const char* bytes) { return text(std::string(bytes)); }
    // A number with an explicit display width and decimals.
    static Value number(double v, int width, int decimals);
    // A number whose width and decimals follow the usual defaults: 10 integer
    // digits, plus the point and the decimals when there are any.
    static Value number(double v, int decimals = 0);
    static Value date(int32_t day) {
        Value r;
        r.type_ = Type::Date;
        r.i_ = day;
        return r;
    }
    static Value logical(bool b) {
        Value r;
        r.type_ = Type::Logical;
        r.i_ = b ? 1 : 0;
        return r;
    }
    static Value array(size_t n);
    static Value array(Array items);

    Type type() const { return type_; }
    bool isNil() const { return type_ == Type::Nil; }
    bool isText() const { return type_ == Type::Text; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isDate() const { return type_ == Type::Date; }
    bool isLogical() const { return type_ == Type::Logical; }
    bool isArray() const { return type_ == Type::Array; }

    // REQUIRES: the value has that type (checked with assert in debug builds).
    const std::string& str() const;
    std::string& str();
    double num() const;
    int width() const { return width_; }
    int decimals() const { return dec_; }
    int32_t day() const;
    bool truth() const;
    Array& items() const;

    // The type letter of the language: C N D L A U.
    char typeLetter() const;
    // The empty value of this value's type (EMPTY() of it is true).
    bool isEmpty() const;

private:
    Type type_ = Type::Nil;
    int16_t width_ = 0;
    int16_t dec_ = 0;
    int32_t i_ = 0;  // day number or logical
    double d_ = 0;
    std::string s_;
    std::shared_ptr<Array> a_;
};

}  // namespace wb
