#include "storage/ntx_key.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/error.h"

namespace wb::ntx {

namespace {

[[noreturn]] void badKey(const std::string& what) {
    raise(EG_ARG, "DBFNTX", 1002, what, "index key");
}

std::string fit(std::string s, int keyLen) {
    s.resize(static_cast<size_t>(keyLen), ' ');
    return s;
}

// STR(v, width, dec): rounded half away from zero (a value sitting on the half within
// representation noise, like 2.675, rounds up), right-aligned; '*' when it does not fit.
std::string strText(double v, int width, int dec) {
    std::string stars(static_cast<size_t>(width), '*');
    if (!std::isfinite(v) || dec < 0 || dec > 15) return stars;
    double p = std::pow(10.0, dec);
    double s = v * p;
    double t = std::trunc(s);
    double frac = std::fabs(s - t);
    double r = (std::fabs(frac - 0.5) <= 1e-9 * std::max(1.0, std::fabs(s)))
                   ? t + (s < 0 ? -1.0 : 1.0)
                   : std::round(s);
    if (std::fabs(r) >= 9e18) return stars;
    long long n = static_cast<long long>(r);
    unsigned long long a =
        n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
    unsigned long long ip = static_cast<unsigned long long>(p);
    char buf[64];
    if (dec > 0)
        std::snprintf(buf, sizeof buf, "%s%llu.%0*llu", n < 0 ? "-" : "", a / ip, dec, a % ip);
    else
        std::snprintf(buf, sizeof buf, "%s%llu", n < 0 ? "-" : "", a);
    std::string text(buf);
    if (static_cast<int>(text.size()) > width) return stars;
    return std::string(static_cast<size_t>(width) - text.size(), ' ') + text;
}

// Julian day number to the calendar (Fliegel and Van Flandern).
void civil(int32_t jd, int& y, int& m, int& d) {
    long long l = static_cast<long long>(jd) + 68569;
    long long n = 4 * l / 146097;
    l = l - (146097 * n + 3) / 4;
    long long i = 4000 * (l + 1) / 1461001;
    l = l - 1461 * i / 4 + 31;
    long long j = 80 * l / 2447;
    d = static_cast<int>(l - 2447 * j / 80);
    l = j / 11;
    m = static_cast<int>(j + 2 - 12 * l);
    y = static_cast<int>(100 * (n - 49) + i + l);
}

}  // namespace

std::string numberKey(double v, int keyLen, int keyDec) {
    std::string s = strText(v, keyLen, keyDec);
    if (s[0] == '*') return s;
    bool negative = s.find('-') != std::string::npos;
    for (char& c : s) {
        if (c == ' ' || c == '-') c = '0';
    }
    if (negative) {
        for (char& c : s) {
            if (c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
        }
    }
    return s;
}

std::string dateKey(int32_t day) {
    if (day == 0) return std::string(8, ' ');
    int y, m, d;
    civil(day, y, m, d);
    if (y < 0 || y > 9999) return std::string(8, ' ');
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", y, m, d);
    return buf;
}

std::string keyBytes(const Value& v, int keyLen, int keyDec) {
    if (keyLen <= 0 || keyLen > kMaxKeyLen) badKey("bad key length " + std::to_string(keyLen));
    switch (v.type()) {
        case Type::Text:
            return fit(v.str(), keyLen);
        case Type::Number:
            return numberKey(v.num(), keyLen, keyDec);
        case Type::Date:
            return fit(dateKey(v.day()), keyLen);
        case Type::Logical:
            return fit(v.truth() ? "T" : "F", keyLen);
        default:
            badKey("an index key must be text, number, date or logical");
    }
}

int defaultNumericKeyLen(int decimals) {
    return 10 + (decimals > 0 ? decimals + 1 : 0);
}

KeyShape keyShape(const Value& sample, bool plainField) {
    KeyShape k;
    switch (sample.type()) {
        case Type::Text:
            k.len = static_cast<int>(sample.str().size());
            break;
        case Type::Number:
            k.dec = sample.decimals() > 0 ? sample.decimals() : 0;
            k.len = plainField && sample.width() > 0 ? sample.width() : defaultNumericKeyLen(k.dec);
            break;
        case Type::Date:
            k.len = 8;
            break;
        case Type::Logical:
            k.len = 1;
            break;
        default:
            badKey("an index key must be text, number, date or logical");
    }
    if (k.len <= 0 || k.len > kMaxKeyLen)
        badKey("index key length " + std::to_string(k.len) + " is not within 1 to 250");
    return k;
}

}  // namespace wb::ntx
