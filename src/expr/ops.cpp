#include "expr/ops.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/date.h"
#include "base/text_search.h"
#include "expr/errors.h"

namespace wb::expr {

namespace {

constexpr int kMaxDecimals = 9;

[[noreturn]] void bad(int subCode, const char* op, const Value& a, const Value& b) {
    argError(subCode, op, {a, b});
}

// A date moved by a number of days; the empty date stays empty. A day before 01/01/0001 or
// after 31/12/9999 has no dd/mm/yyyy form nor an eight-digit stored form, so it is an error.
Value moveDate(int32_t day, double days, const char* op, const Value& a, const Value& b) {
    if (day == date::kEmpty) return Value::date(date::kEmpty);
    double moved = static_cast<double>(day) + std::trunc(days);
    if (!(moved >= date::kFirstDay && moved <= date::kLastDay))
        raise(EG_NUMERR, "BASE", kSubDateRange, "Date out of range", op, {a, b});
    return Value::date(static_cast<int32_t>(moved));
}

// Order of two values of one comparable type; raises for others.
int order(const Value& a, const Value& b, int subCode, const char* op) {
    if (a.type() != b.type()) bad(subCode, op, a, b);
    switch (a.type()) {
        case Type::Text:
            return compareText(a.str(), b.str());
        case Type::Number:
            return a.num() < b.num() ? -1 : (a.num() > b.num() ? 1 : 0);
        case Type::Date:
            return a.day() < b.day() ? -1 : (a.day() > b.day() ? 1 : 0);
        case Type::Logical:
            return static_cast<int>(a.truth()) - static_cast<int>(b.truth());
        default:
            bad(subCode, op, a, b);
    }
}

// "=" and its negation: texts by prefix, numbers, dates and logicals by value, NIL equal
// only to NIL.
bool looseEqual(const Value& a, const Value& b, int subCode, const char* op) {
    if (a.isNil() || b.isNil()) return a.isNil() && b.isNil();
    if (a.type() != b.type()) bad(subCode, op, a, b);
    switch (a.type()) {
        case Type::Text:
            return prefixEqual(a.str(), b.str());
        case Type::Number:
            return a.num() == b.num();
        case Type::Date:
            return a.day() == b.day();
        case Type::Logical:
            return a.truth() == b.truth();
        case Type::Array:
            return &a.items() == &b.items();
        case Type::Nil:
            break;
    }
    return true;
}

}  // namespace

bool prefixEqual(const std::string& a, const std::string& b) {
    return b.size() <= a.size() && std::memcmp(a.data(), b.data(), b.size()) == 0;
}

int compareText(const std::string& a, const std::string& b) {
    size_t n = std::min(a.size(), b.size());
    int c = n ? std::memcmp(a.data(), b.data(), n) : 0;  // memcmp compares unsigned bytes
    if (c != 0) return c;
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

Value numberResult(double v, int decimals, const char* op, const Value& a, const Value& b) {
    if (!std::isfinite(v)) raise(EG_NUMERR, "BASE", kSubOverflow, "Numeric overflow", op, {a, b});
    return Value::number(v, std::min(decimals, kMaxDecimals));
}

void appendText(std::string& a, const std::string& b, const char* op) {
    if (a.size() + b.size() > kMaxText)
        raise(EG_ARG, "BASE", kSubTextTooLong, "Text too long", op,
              {Value::number(static_cast<double>(a.size() + b.size()))});
    a += b;
}

Value opAdd(Value&& a, Value&& b) {
    if (a.isNumber() && b.isNumber())
        return numberResult(a.num() + b.num(), std::max(a.decimals(), b.decimals()), "+", a, b);
    if (a.isText() && b.isText()) {
        appendText(a.str(), b.str(), "+");
        return std::move(a);
    }
    if (a.isDate() && b.isNumber()) return moveDate(a.day(), b.num(), "+", a, b);
    if (a.isNumber() && b.isDate()) return moveDate(b.day(), a.num(), "+", a, b);
    bad(kSubPlus, "+", a, b);
}

Value opSub(Value&& a, Value&& b) {
    if (a.isNumber() && b.isNumber())
        return numberResult(a.num() - b.num(), std::max(a.decimals(), b.decimals()), "-", a, b);
    if (a.isDate() && b.isNumber()) return moveDate(a.day(), -b.num(), "-", a, b);
    if (a.isDate() && b.isDate()) return Value::number(static_cast<double>(a.day() - b.day()));
    if (a.isText() && b.isText()) {
        // The left text's trailing blanks move to the end of the result.
        std::string& s = a.str();
        size_t keep = s.find_last_not_of(' ');
        keep = keep == std::string::npos ? 0 : keep + 1;
        size_t blanks = s.size() - keep;
        s.resize(keep);
        appendText(s, b.str(), "-");
        s.append(blanks, ' ');
        return std::move(a);
    }
    bad(kSubMinus, "-", a, b);
}

Value opMul(Value&& a, Value&& b) {
    if (!a.isNumber() || !b.isNumber()) bad(kSubTimes, "*", a, b);
    return numberResult(a.num() * b.num(), a.decimals() + b.decimals(), "*", a, b);
}

Value opDiv(Value&& a, Value&& b) {
    if (!a.isNumber() || !b.isNumber()) bad(kSubDivide, "/", a, b);
    int dec = std::max({2, a.decimals(), b.decimals()});
    if (b.num() == 0) return Value::number(0, dec);
    return numberResult(a.num() / b.num(), dec, "/", a, b);
}

Value opMod(Value&& a, Value&& b) {
    if (!a.isNumber() || !b.isNumber()) bad(kSubModulus, "%", a, b);
    int dec = std::max(a.decimals(), b.decimals());
    if (b.num() == 0) return Value::number(0, dec);
    return numberResult(std::fmod(a.num(), b.num()), dec, "%", a, b);
}

Value opPow(Value&& a, Value&& b) {
    if (!a.isNumber() || !b.isNumber()) bad(kSubPower, "**", a, b);
    int dec = (a.decimals() == 0 && b.decimals() == 0 && b.num() >= 0)
                  ? 0
                  : std::max({2, a.decimals(), b.decimals()});
    return numberResult(std::pow(a.num(), b.num()), dec, "**", a, b);
}

Value opEq(Value&& a, Value&& b) {
    return Value::logical(looseEqual(a, b, kSubEq, "="));
}

Value opNotEq(Value&& a, Value&& b) {
    return Value::logical(!looseEqual(a, b, kSubNotEq, "<>"));
}

Value opExactEq(Value&& a, Value&& b) {
    if (a.isNil() || b.isNil()) return Value::logical(a.isNil() && b.isNil());
    if (a.type() != b.type()) bad(kSubExactEq, "==", a, b);
    if (a.isText()) return Value::logical(a.str() == b.str());
    return Value::logical(looseEqual(a, b, kSubExactEq, "=="));
}

Value opLess(Value&& a, Value&& b) {
    return Value::logical(order(a, b, kSubLess, "<") < 0);
}
Value opLessEq(Value&& a, Value&& b) {
    return Value::logical(order(a, b, kSubLessEq, "<=") <= 0);
}
Value opGreater(Value&& a, Value&& b) {
    return Value::logical(order(a, b, kSubGreater, ">") > 0);
}
Value opGreaterEq(Value&& a, Value&& b) {
    return Value::logical(order(a, b, kSubGreaterEq, ">=") >= 0);
}

Value opIn(Value&& a, Value&& b) {
    if (!a.isText() || !b.isText()) bad(kSubIn, "$", a, b);
    // An empty text occurs nowhere, as AT("", x) is 0.
    return Value::logical(!a.str().empty() && findText(b.str(), a.str()) != std::string::npos);
}

}  // namespace wb::expr
