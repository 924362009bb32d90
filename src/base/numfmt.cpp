#include "base/numfmt.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

#include "base/date.h"

namespace wb::numfmt {
namespace {

constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr int kMaxDecimals = 22;
constexpr size_t kValDecimals = 9;  // as many as a number literal keeps
constexpr double kTwo53 = 9007199254740992.0;
// How close to a half (relative) still counts as that half: well above the noise of a
// few operations, well below the 15 significant digits a double carries.
constexpr double kTieTolerance = 1e-14;

double parse(const std::string& s) {
    double r = 0;
    std::from_chars(s.data(), s.data() + s.size(), r);
    return r;
}

// n * 10^-d, the double nearest to that decimal.
double fromDecimal(uint64_t n, int d) {
    return parse(std::to_string(n) + "e" + std::to_string(-d));
}

// |v| rounded to d decimals as the whole number n = |v| * 10^d after rounding.
// False when v is not finite or too large for d decimals to matter.
bool roundedUnits(double v, int d, Half rule, uint64_t& n) {
    double a = std::fabs(v);
    if (!std::isfinite(a)) return false;
    double hi, lo;
    if (d >= 0) {
        double s = kPow10[d];
        hi = a * s;
        lo = std::fma(a, s, -hi);  // exact error of the product
    } else {
        double s = kPow10[-d];
        hi = a / s;
        lo = std::fma(-hi, s, a) / s;
    }
    if (hi >= kTwo53) return false;
    double f = std::floor(hi);
    double frac = (hi - f) + lo;
    if (frac < 0) {
        f -= 1;
        frac += 1;
    } else if (frac >= 1) {
        f += 1;
        frac -= 1;
    }
    uint64_t whole = static_cast<uint64_t>(f);
    // The half between whole and whole + 1, as the double nearest to it.
    double half = parse(std::to_string(whole) + "5e" + std::to_string(-d - 1));
    // Near the limit of precision the relative tolerance would swallow whole hundredths
    // (1e12 is not a half of anything); a tie stays within a thousandth of the last place.
    double unit = d >= 0 ? 1 / kPow10[d] : kPow10[-d];
    bool tie = std::fabs(a - half) <= std::min(half * kTieTolerance, unit * 1e-3);
    bool up = false;
    switch (rule) {
        case Half::AwayFromZero:
            up = tie || a > half;
            break;
        case Half::Down:
            up = !tie && a > half;
            break;
        case Half::UpLoose:
            up = tie || frac >= 0.499999;
            break;
    }
    n = whole + (up ? 1 : 0);
    return true;
}

int clampDecimals(int d) {
    return d < -kMaxDecimals ? -kMaxDecimals : d > kMaxDecimals ? kMaxDecimals : d;
}

// Adds one unit of the last decimal to the digits whole.frac.
void carryOne(std::string& whole, std::string& frac) {
    for (size_t k = frac.size(); k-- > 0;) {
        if (frac[k] != '9') {
            ++frac[k];
            return;
        }
        frac[k] = '0';
    }
    for (size_t k = whole.size(); k-- > 0;) {
        if (whole[k] != '9') {
            ++whole[k];
            return;
        }
        whole[k] = '0';
    }
    whole.insert(0, 1, '1');
}

// Digits of |v| rounded to d >= 0 decimals: whole part and decimals (d characters).
// False for infinite or NaN values.
bool digits(double v, int d, std::string& whole, std::string& frac) {
    uint64_t n;
    if (roundedUnits(v, d, Half::AwayFromZero, n)) {
        std::string s = std::to_string(n);
        if (static_cast<int>(s.size()) <= d)
            s.insert(0, static_cast<size_t>(d) + 1 - s.size(), '0');
        whole = s.substr(0, s.size() - static_cast<size_t>(d));
        frac = s.substr(s.size() - static_cast<size_t>(d));
        return true;
    }
    if (!std::isfinite(v)) return false;
    // Too many digits for whole units: the shortest text that reads back as v holds every
    // digit the double carries (10000.5 keeps its half); that text is rounded to d decimals.
    char buf[400];
    auto end = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::fixed).ptr;
    std::string s(buf, end);
    size_t point = s.find('.');
    whole = s.substr(0, point);
    frac = point == std::string::npos ? std::string() : s.substr(point + 1);
    size_t want = static_cast<size_t>(d);
    if (frac.size() <= want) {
        frac.append(want - frac.size(), '0');
        return true;
    }
    bool up = frac[want] >= '5';
    frac.resize(want);
    if (up) carryOne(whole, frac);
    return true;
}

bool isZeroDigits(const std::string& whole, const std::string& frac) {
    return whole.find_first_not_of('0') == std::string::npos &&
           frac.find_first_not_of('0') == std::string::npos;
}

int defaultWidth(double v, int decimals) {
    return Value::number(v, decimals).width();
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
char upperByte(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
std::string upperText(std::string_view s) {
    std::string r(s);
    for (char& c : r) c = upperByte(c);
    return r;
}

struct Picture {
    bool upper = false;
    bool zeroBlank = false;
    bool left = false;
    std::string_view tmpl;
};

Picture parsePicture(std::string_view p) {
    Picture r;
    if (!p.empty() && p[0] == '@') {
        size_t end = p.find(' ');
        std::string_view flags = p.substr(1, end == std::string_view::npos ? p.npos : end - 1);
        for (size_t i = 0; i < flags.size(); ++i) {
            char f = upperByte(flags[i]);
            if (f == '!') r.upper = true;
            if (f == 'Z') r.zeroBlank = true;
            if (f == 'B') r.left = true;
            if (f == 'S')  // width of the scrolling window: an entry-field matter
                while (i + 1 < flags.size() && isDigit(flags[i + 1])) ++i;
        }
        r.tmpl = end == std::string_view::npos ? std::string_view{} : p.substr(end + 1);
    } else {
        r.tmpl = p;
    }
    return r;
}

bool numericTemplate(std::string_view t) {
    for (char c : t)
        if (c == '9' || c == '#') return true;
    return false;
}

// A text through a template, position by position.
std::string textTemplate(std::string_view text, std::string_view tmpl, bool upper) {
    std::string out;
    out.reserve(tmpl.size());
    size_t i = 0;
    for (char t : tmpl) {
        bool have = i < text.size();
        char c = have ? text[i] : ' ';
        switch (upperByte(t)) {
            case '9':
            case '#':
                if (!isDigit(c) && c != ' ' && !(t == '#' && (c == '-' || c == '+'))) c = ' ';
                out += c;
                i += have;
                break;
            case '!':
                out += upperByte(c);
                i += have;
                break;
            case 'A':
            case 'N':
            case 'X':
                out += upper ? upperByte(c) : c;
                i += have;
                break;
            default:
                // A literal; a text byte equal to it is that literal, not a new character.
                out += t;
                if (have && c == t) ++i;
                break;
        }
    }
    return out;
}

std::string numberTemplate(double v, std::string_view tmpl) {
    size_t point = tmpl.find('.');
    int decimals = 0;
    if (point != std::string_view::npos)
        for (size_t k = point + 1; k < tmpl.size(); ++k)
            if (tmpl[k] == '9' || tmpl[k] == '#') ++decimals;
    // Pictures come from customer-written files; places past the limit show zeros.
    decimals = std::min(decimals, kMaxDecimals);
    std::string whole, frac;
    if (!digits(v, decimals, whole, frac)) return std::string(tmpl.size(), '*');
    bool negative = v < 0 && !isZeroDigits(whole, frac);
    std::string out(tmpl);
    size_t intEnd = point == std::string_view::npos ? tmpl.size() : point;
    // Decimals, left to right after the point.
    size_t fi = 0;
    for (size_t k = intEnd + 1; k < tmpl.size(); ++k)
        if (tmpl[k] == '9' || tmpl[k] == '#') out[k] = fi < frac.size() ? frac[fi++] : '0';
    // Whole part, right to left from the point.
    int wi = static_cast<int>(whole.size()) - 1;
    bool signPlaced = !negative;
    for (size_t k = intEnd; k-- > 0;) {
        char t = tmpl[k];
        if (t == '9' || t == '#') {
            if (wi >= 0) {
                out[k] = whole[static_cast<size_t>(wi--)];
            } else if (!signPlaced) {
                out[k] = '-';
                signPlaced = true;
            } else {
                out[k] = ' ';
            }
        } else if (t == ',') {
            if (wi >= 0) {
                out[k] = ',';
            } else if (!signPlaced) {
                out[k] = '-';
                signPlaced = true;
            } else {
                out[k] = ' ';
            }
        }
    }
    if (wi >= 0 || !signPlaced) return std::string(tmpl.size(), '*');
    return out;
}

std::string leftAlign(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos || b == 0) return s;
    return s.substr(b) + std::string(b, ' ');
}

}  // namespace

double round(double v, int decimals, Half rule) {
    uint64_t n;
    int d = clampDecimals(decimals);
    if (!roundedUnits(v, d, rule, n)) return v;
    if (n == 0) return 0.0;
    double r = fromDecimal(n, d);
    return v < 0 ? -r : r;
}

std::string str(double v, int width, int decimals) {
    if (decimals < 0) decimals = 0;
    if (decimals > kMaxDecimals) decimals = kMaxDecimals;
    if (width < 1) width = defaultWidth(v, decimals);
    std::string whole, frac;
    if (!digits(v, decimals, whole, frac)) return std::string(static_cast<size_t>(width), '*');
    std::string s;
    if (v < 0 && !isZeroDigits(whole, frac)) s += '-';
    s += whole;
    if (decimals > 0) s += '.' + frac;
    if (static_cast<int>(s.size()) > width) return std::string(static_cast<size_t>(width), '*');
    return std::string(static_cast<size_t>(width) - s.size(), ' ') + s;
}

std::string str(const Value& number) {
    return str(number.num(), number.width() > 0 ? number.width() : -1, number.decimals());
}

Value val(std::string_view text) {
    size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return Value::number(0.0, 0);
    size_t start = i;
    bool negative = text[i] == '-';
    if (text[i] == '-' || text[i] == '+') ++i;
    size_t intStart = i, intDigits = 0, decimals = 0;
    while (i < text.size() && isDigit(text[i])) ++i, ++intDigits;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && isDigit(text[i])) ++i, ++decimals;
    }
    if (intDigits + decimals == 0) return Value::number(0.0, 0);
    std::string num(text.substr(start, i - start));
    if (num[0] == '+') num.erase(0, 1);
    if (num.back() == '.') num.pop_back();
    double v = 0;
    if (std::from_chars(num.data(), num.data() + num.size(), v).ec ==
        std::errc::result_out_of_range) {
        // Beyond a double: a whole part that is not zero is too large, anything else too small.
        bool huge =
            text.substr(intStart, intDigits).find_first_not_of('0') != std::string_view::npos;
        v = huge ? (negative ? -HUGE_VAL : HUGE_VAL) : 0.0;
    }
    if (v == 0) v = 0.0;  // no -0
    return Value::number(v, static_cast<int>(std::min(decimals, kValDecimals)));
}

std::string transform(const Value& v, std::string_view picture) {
    if (picture.empty()) return plain(v);
    Picture p = parsePicture(picture);
    switch (v.type()) {
        case Type::Text: {
            if (p.tmpl.empty()) return p.upper ? upperText(v.str()) : v.str();
            return textTemplate(v.str(), p.tmpl, p.upper);
        }
        case Type::Number: {
            std::string s;
            if (p.tmpl.empty())
                s = str(v);
            else if (numericTemplate(p.tmpl))
                s = numberTemplate(v.num(), p.tmpl);
            else
                s = textTemplate(plain(v), p.tmpl, p.upper);
            if (p.zeroBlank && v.num() == 0) return std::string(s.size(), ' ');
            return p.left ? leftAlign(s) : s;
        }
        case Type::Date: {
            std::string s = date::dtoc(v.day());
            return p.tmpl.empty() ? s : textTemplate(s, p.tmpl, p.upper);
        }
        case Type::Logical: {
            bool yn = !p.tmpl.empty() && upperByte(p.tmpl[0]) == 'Y';
            return std::string(1, v.truth() ? (yn ? 'Y' : 'T') : (yn ? 'N' : 'F'));
        }
        default:
            return plain(v);
    }
}

std::string plain(const Value& v) {
    switch (v.type()) {
        case Type::Text:
            return v.str();
        case Type::Number: {
            std::string s = str(v);
            size_t b = s.find_first_not_of(' ');
            return b == std::string::npos ? s : s.substr(b);
        }
        case Type::Date:
            return date::dtoc(v.day());
        case Type::Logical:
            return v.truth() ? ".T." : ".F.";
        case Type::Array:
            return "{...}";
        case Type::Nil:
            break;
    }
    return "NIL";
}

}  // namespace wb::numfmt
