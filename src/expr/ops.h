// The operators of the language on evaluated values.
//
// Each returns the result or throws Error EG_ARG ("BASE", the operator as the operation,
// both operands as the arguments) when the operand types do not fit. Number results follow
// the width and decimals rules stated in expr.h; a non-finite result (overflow) throws
// EG_NUMERR. A division or remainder by zero gives 0.
#pragma once

#include "base/value.h"

namespace wb::expr {

Value opAdd(Value&& a, Value&& b);  // numbers; texts (joined); date + number; number + date
Value opSub(Value&& a, Value&& b);  // numbers; date - number; date - date (days); texts
Value opMul(Value&& a, Value&& b);
Value opDiv(Value&& a, Value&& b);
Value opMod(Value&& a, Value&& b);
Value opPow(Value&& a, Value&& b);
Value opEq(Value&& a, Value&& b);       // = : texts by prefix, others by value
Value opExactEq(Value&& a, Value&& b);  // ==
Value opNotEq(Value&& a, Value&& b);    // != <> #
Value opLess(Value&& a, Value&& b);
Value opLessEq(Value&& a, Value&& b);
Value opGreater(Value&& a, Value&& b);
Value opGreaterEq(Value&& a, Value&& b);
Value opIn(Value&& a, Value&& b);  // $ : left occurs in right

// The comparisons as plain functions, for the library (MAX, MIN) and for callers that
// compare keys. prefixEqual is "=" on texts: true when b is empty or a begins with b.
bool prefixEqual(const std::string& a, const std::string& b);
// Byte order of code page 874; a prefix is smaller than the longer text. <0, 0, >0.
int compareText(const std::string& a, const std::string& b);

// A number result with the default width for its decimals; throws EG_NUMERR when not finite.
Value numberResult(double v, int decimals, const char* op, const Value& a, const Value& b);

// Appends b to a, refusing texts longer than the language allows.
void appendText(std::string& a, const std::string& b, const char* op);

}  // namespace wb::expr
