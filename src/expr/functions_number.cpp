// Number functions of the library, with the money rounding and the Thai amount functions.
#include <algorithm>
#include <cmath>

#include "base/cp874.h"
#include "base/numfmt.h"
#include "base/prompt.h"
#include "base/thai_format.h"
#include "expr/errors.h"
#include "expr/functions.h"
#include "expr/ops.h"

namespace wb::expr {

namespace {

Value number(const Call& c, double v, int decimals) {
    const Value& a = c.arg(0);
    return numberResult(v, std::max(decimals, 0), c.name.c_str(), a, c.arg(1));
}

Value fInt(const Call& c) {
    return number(c, std::trunc(c.number(0)), 0);
}

Value fAbs(const Call& c) {
    const Value& v = c.arg(0);
    if (!v.isNumber()) c.fail();
    return Value::number(std::fabs(v.num()), v.width(), v.decimals());
}

double roundTo(double v, int decimals) {
    if (decimals >= 0) return numfmt::round(v, decimals);
    double scale = std::pow(10.0, -decimals);
    return numfmt::round(v / scale, 0) * scale;
}

Value fRound(const Call& c) {
    int d = std::clamp(c.integer(1), -15, 15);
    return number(c, roundTo(c.number(0), d), d);
}

// MAX and MIN take two numbers, two dates or two texts and return one of them as it is.
Value pick(const Call& c, bool larger) {
    const Value &a = c.arg(0), &b = c.arg(1);
    if (a.type() != b.type()) c.fail();
    bool aFirst;
    switch (a.type()) {
        case Type::Number:
            aFirst = larger ? a.num() >= b.num() : a.num() <= b.num();
            break;
        case Type::Date:
            aFirst = larger ? a.day() >= b.day() : a.day() <= b.day();
            break;
        case Type::Text: {
            int o = compareText(a.str(), b.str());
            aFirst = larger ? o >= 0 : o <= 0;
            break;
        }
        default:
            c.fail();
    }
    return aFirst ? a : b;
}

Value fMax(const Call& c) {
    return pick(c, true);
}
Value fMin(const Call& c) {
    return pick(c, false);
}

// MOD(a, b): the remainder with the sign of the divisor; 0 for a zero divisor.
Value fMod(const Call& c) {
    double a = c.number(0), b = c.number(1);
    int dec = std::max(c.arg(0).decimals(), c.arg(1).decimals());
    if (b == 0) return Value::number(0, dec);
    double r = std::fmod(a, b);
    if (r != 0 && ((r < 0) != (b < 0))) r += b;
    return number(c, r, dec);
}

// SQRT of a negative number is 0.
Value fSqrt(const Call& c) {
    double v = c.number(0);
    return number(c, v > 0 ? std::sqrt(v) : 0.0, std::max(2, c.arg(0).decimals()));
}

// Halves round up unless the setting CDECCOR begins with something other than "Y"; the
// setting's default is "Y", so an undeclared CDECCOR rounds halves up too.
bool halvesUp(const Call& c) {
    static const std::string kName = "CDECCOR";
    const Value* v = lookupVar(c.ctx, c.cache, kName);
    if (!v || !v->isText()) return true;
    return prefixEqual(v->str(), "Y");
}

Value fXround(const Call& c) {
    double v = c.number(0);
    int d = std::clamp(c.integer(1), -15, 15);
    return number(c, thai::xround(v, d, halvesUp(c)), d);
}

Value fStang(const Call& c) {
    return number(c, thai::stang(c.number(0)), 2);
}

Value fZero(const Call& c) {
    double v = c.number(0);
    int w = c.integer(1);
    if (w < 0 || w > 255) c.fail();
    return Value::text(thai::zero(v, w));
}

Value fBaht(const Call& c) {
    return Value::text(thai::baht(c.number(0)));
}

// EQCHECK(message, a, b[, skip]): false, after telling the person, when a and b differ
// once rounded to money.
Value fEqcheck(const Call& c) {
    const std::string& message = c.text(0);
    double a = c.number(1), b = c.number(2);
    bool skip = c.has(3) ? c.logical(3) : false;
    bool up = halvesUp(c);
    if (thai::xround(a, 2, up) == thai::xround(b, 2, up) || skip) return Value::logical(true);
    if (c.ctx.prompt) c.ctx.prompt->info(cp874::toUtf8(message), "  ส่วนตรวจสอบความถูกต้อง");
    return Value::logical(false);
}

constexpr BuiltinSpec kNumber[] = {
    {"INT", 1, 1, fInt},   {"ABS", 1, 1, fAbs},       {"ROUND", 2, 2, fRound},
    {"MAX", 2, 2, fMax},   {"MIN", 2, 2, fMin},       {"MOD", 2, 2, fMod},
    {"SQRT", 1, 1, fSqrt}, {"XROUND", 2, 2, fXround}, {"STANG", 1, 1, fStang},
    {"ZERO", 2, 2, fZero}, {"BAHT", 1, 1, fBaht},     {"EQCHECK", 3, 4, fEqcheck},
};

}  // namespace

std::span<const BuiltinSpec> numberFunctions() {
    return kNumber;
}

}  // namespace wb::expr
