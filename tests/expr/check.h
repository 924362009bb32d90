// Helpers shared by the evaluator tests: comparing values and evaluating a text through
// each path the program uses (compiled uncached, compiled through the cache, evaluate()).
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "base/date.h"
#include "base/error.h"
#include "base/value.h"
#include "expr/expr.h"

namespace wb::testing {

// Values of the four types, short for the tables of cases.
inline Value N(double v, int dec = 0) {
    return Value::number(v, dec);
}
inline Value C(const std::string& s) {
    return Value::text(s);
}
inline Value L(bool b) {
    return Value::logical(b);
}
inline Value D(int y, int m, int d) {
    return Value::date(date::fromYmd(y, m, d));
}

// Same type and value; numbers also the same decimals (the width follows from them).
inline ::testing::AssertionResult sameValue(const Value& got, const Value& want) {
    if (got.type() != want.type())
        return ::testing::AssertionFailure()
               << "type " << got.typeLetter() << ", expected " << want.typeLetter();
    switch (got.type()) {
        case Type::Text:
            if (got.str() != want.str())
                return ::testing::AssertionFailure()
                       << "text [" << got.str() << "], expected [" << want.str() << "]";
            break;
        case Type::Number:
            if (std::fabs(got.num() - want.num()) > 1e-9 || got.decimals() != want.decimals())
                return ::testing::AssertionFailure()
                       << "number " << got.num() << " with " << got.decimals()
                       << " decimals, expected " << want.num() << " with " << want.decimals();
            break;
        case Type::Date:
            if (got.day() != want.day())
                return ::testing::AssertionFailure()
                       << "day " << got.day() << ", expected " << want.day();
            break;
        case Type::Logical:
            if (got.truth() != want.truth())
                return ::testing::AssertionFailure() << "logical " << got.truth();
            break;
        default:
            break;
    }
    return ::testing::AssertionSuccess();
}

// Evaluates through all three paths, requires them to agree, and returns the value.
inline Value evalAllWays(const std::string& text, expr::Context& ctx) {
    Value fresh = expr::eval(expr::compileUncached(text), ctx);
    expr::Compiled cached = expr::compile(text);
    Value first = expr::eval(cached, ctx);
    Value again = expr::eval(cached, ctx);
    Value direct = expr::evaluate(text, ctx);
    EXPECT_TRUE(sameValue(first, fresh)) << "cached vs fresh: " << text;
    EXPECT_TRUE(sameValue(again, fresh)) << "second evaluation: " << text;
    EXPECT_TRUE(sameValue(direct, fresh)) << "evaluate() vs fresh: " << text;
    return fresh;
}

// The error an evaluation raises (genCode 0 when it raises none).
inline ErrorInfo errorOf(const std::string& text, expr::Context& ctx) {
    try {
        expr::evaluate(text, ctx);
    } catch (const Error& e) {
        return e.info();
    }
    return {};
}

}  // namespace wb::testing
