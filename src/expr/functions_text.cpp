// Text functions of the library: the usual xBase text operations on code page 874 bytes.
#include <algorithm>
#include <cmath>

#include "base/cp874.h"
#include "base/numfmt.h"
#include "base/text_search.h"
#include "expr/errors.h"
#include "expr/functions.h"

namespace wb::expr {

namespace {

Value text(std::string s) {
    return Value::text(std::move(s));
}
Value count(size_t n) {
    return Value::number(static_cast<double>(n));
}

// Raises EG_ARG with the text-too-long subcode, naming the function and passing along all its
// arguments.
[[noreturn]] void tooLong(const Call& c) {
    raise(EG_ARG, "BASE", kSubTextTooLong, "Text too long", c.name,
          std::vector<Value>(c.args.begin(), c.args.end()));
}

// A text length asked for by a caller: at most the language's longest text.
size_t length(const Call& c, size_t i) {
    // Zero or negative lengths give 0. Anything above kMaxText raises instead of building a huge
    // string.
    int n = c.integer(i);
    if (n <= 0) return 0;
    if (static_cast<size_t>(n) > kMaxText) tooLong(c);
    return static_cast<size_t>(n);
}

bool isBlank(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n';
}

// Strips trailing spaces only, whereas ltrim also strips tabs, CR and LF. ALLTRIM therefore keeps
// trailing tabs.
std::string rtrim(const std::string& s) {
    size_t e = s.size();
    while (e > 0 && s[e - 1] == ' ') --e;
    return s.substr(0, e);
}

std::string ltrim(const std::string& s) {
    size_t b = 0;
    while (b < s.size() && isBlank(s[b])) ++b;
    return s.substr(b);
}

Value fUpper(const Call& c) {
    return text(cp874::upper(c.text(0)));
}

// Folds ASCII A-Z only, and leaves every other byte as it is.
Value fLower(const Call& c) {
    std::string s = c.text(0);
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    return text(std::move(s));
}

Value fTrim(const Call& c) {
    return text(rtrim(c.text(0)));
}
Value fLtrim(const Call& c) {
    return text(ltrim(c.text(0)));
}
Value fAlltrim(const Call& c) {
    return text(ltrim(rtrim(c.text(0))));
}

Value fLeft(const Call& c) {
    const std::string& s = c.text(0);
    int n = c.integer(1);
    // substr stops at the end of the text, so LEFT("AB", 5) gives "AB".
    return text(n <= 0 ? std::string() : s.substr(0, static_cast<size_t>(n)));
}

Value fRight(const Call& c) {
    const std::string& s = c.text(0);
    int n = c.integer(1);
    if (n <= 0) return text("");
    // k caps the count at the text's length, so RIGHT never starts before the first byte.
    size_t k = std::min(s.size(), static_cast<size_t>(n));
    return text(s.substr(s.size() - k));
}

// SUBSTR(s, start[, len]): start counts from 1; a negative start counts from the end.
Value fSubstr(const Call& c) {
    const std::string& s = c.text(0);
    long len = static_cast<long>(s.size());
    // Turns the 1-based or negative start into a 0-based offset. For "ABCDE", start 2 gives offset
    // 1, and start -2 gives offset 3 ("DE").
    long start = c.integer(1);
    if (start > 0) {
        // A start past the end yields "".
        if (start > len) return text("");
        --start;
    } else if (start < 0) {
        // A negative start further back than the length clamps to offset 0.
        start = std::max(0L, len + start);
    }
    long n = len - start;
    // A zero or negative length argument leaves n <= 0, which returns "".
    if (c.has(2)) n = std::min<long>(n, c.integer(2));
    if (n <= 0) return text("");
    return text(s.substr(static_cast<size_t>(start), static_cast<size_t>(n)));
}

Value fLen(const Call& c) {
    const Value& v = c.arg(0);
    if (v.isText()) return count(v.str().size());
    // For an array, LEN counts its items. Any other type fails.
    if (v.isArray()) return count(v.items().size());
    c.fail();
}

Value fSpace(const Call& c) {
    return text(std::string(length(c, 0), ' '));
}

Value fReplicate(const Call& c) {
    const std::string& s = c.text(0);
    int n = c.integer(1);
    // An empty source returns "" at once, whatever the count.
    if (n <= 0 || s.empty()) return text("");
    // Checks the final size before reserving or appending anything.
    if (s.size() * static_cast<size_t>(n) > kMaxText) tooLong(c);
    std::string r;
    r.reserve(s.size() * static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) r += s;
    return text(std::move(r));
}

Value fAt(const Call& c) {
    const std::string& needle = c.text(0);
    const std::string& hay = c.text(1);
    // An empty needle is reported as not found (0) rather than found at position 1.
    if (needle.empty()) return count(0);
    size_t p = TextSearch(needle).find(hay);
    // The 0-based offset from TextSearch becomes a 1-based position, with 0 for none.
    return count(p == std::string::npos ? 0 : p + 1);
}

Value fRat(const Call& c) {
    const std::string& needle = c.text(0);
    const std::string& hay = c.text(1);
    if (needle.empty()) return count(0);
    size_t p = TextSearch(needle).rfind(hay);
    return count(p == std::string::npos ? 0 : p + 1);
}

// The text a PADx function pads: numbers and dates in their plain form.
std::string padSource(const Call& c) {
    const Value& v = c.arg(0);
    if (v.isText()) return v.str();
    // Numbers and dates are padded in numfmt::plain's form, not in their display width.
    if (v.isNumber() || v.isDate()) return numfmt::plain(v);
    c.fail();
}

char padFill(const Call& c) {
    if (!c.has(2)) return ' ';
    const std::string& f = c.text(2);
    // Only the first byte of the fill text is used. An empty fill falls back to a blank.
    return f.empty() ? ' ' : f[0];
}

Value pad(const Call& c, int where) {  // -1 left, 0 centre, 1 right
    std::string s = padSource(c);
    size_t n = length(c, 1);
    char fill = padFill(c);
    if (s.size() >= n) return text(s.substr(0, n));  // too long: cut on the right
    size_t extra = n - s.size();
    // Left padding puts all the extra before, and centring puts the smaller half before.
    // PADC("AB", 5, "*") has extra 3 and before 1, giving "*AB**".
    size_t before = where < 0 ? extra : (where == 0 ? extra / 2 : 0);
    return text(std::string(before, fill) + s + std::string(extra - before, fill));
}

Value fPadl(const Call& c) {
    return pad(c, -1);
}
Value fPadc(const Call& c) {
    return pad(c, 0);
}
Value fPadr(const Call& c) {
    return pad(c, 1);
}

constexpr int kMaxStrWidth = 255;

// STR(n[, width[, decimals]]): with a width and no decimals, none are shown.
Value fStr(const Call& c) {
    const Value& v = c.arg(0);
    if (!v.isNumber()) c.fail();
    // With no width, the number's own width and decimals decide the form.
    if (!c.has(1)) return text(numfmt::str(v));
    int width = c.integer(1);
    int dec = c.has(2) ? c.integer(2) : 0;
    // A width or decimal count above 255 fails with EG_ARG, even when the other is in range.
    if (width > kMaxStrWidth || dec > kMaxStrWidth) c.fail();
    // A zero or negative width gives "". A negative decimal count is treated as 0.
    if (width <= 0) return text("");
    return text(numfmt::str(v.num(), width, std::max(dec, 0)));
}

Value fVal(const Call& c) {
    Value v = numfmt::val(c.text(0));
    // A text whose number does not fit a double raises a numeric overflow, naming VAL.
    if (!std::isfinite(v.num()))
        raise(EG_NUMERR, "BASE", kSubOverflow, "Numeric overflow", "VAL", {c.arg(0)});
    return v;
}

Value fTransform(const Call& c) {
    const Value& v = c.arg(0);
    if (!(v.isText() || v.isNumber() || v.isDate() || v.isLogical())) c.fail();
    return text(numfmt::transform(v, c.text(1)));
}

Value fChr(const Call& c) {
    int n = c.integer(0);
    // Only the low byte is kept: CHR(256) is byte 0 and CHR(-1) is byte 255.
    return text(std::string(1, static_cast<char>(static_cast<unsigned char>(n & 0xFF))));
}

Value fAsc(const Call& c) {
    const std::string& s = c.text(0);
    return count(s.empty() ? 0 : static_cast<unsigned char>(s[0]));
}

Value fStrtran(const Call& c) {
    const std::string& s = c.text(0);
    const std::string& find = c.text(1);
    std::string repl = c.has(2) ? c.text(2) : std::string();
    if (find.empty()) return text(s);
    std::string r;
    size_t at = 0;
    const TextSearch search(find);
    // Scans left to right for matches that do not overlap, each search resuming just past the
    // previous match.
    for (size_t p; (p = search.find(s, at)) != std::string::npos; at = p + find.size()) {
        r.append(s, at, p - at);
        // Checked before each replacement is appended, so the result never exceeds kMaxText, apart
        // from the tail copied after the loop.
        if (r.size() + repl.size() > kMaxText) tooLong(c);
        r += repl;
    }
    r.append(s, at, std::string::npos);
    return text(std::move(r));
}

constexpr BuiltinSpec kText[] = {
    {"UPPER", 1, 1, fUpper},     {"LOWER", 1, 1, fLower},
    {"TRIM", 1, 1, fTrim},       {"RTRIM", 1, 1, fTrim},
    {"LTRIM", 1, 1, fLtrim},     {"ALLTRIM", 1, 1, fAlltrim},
    {"LEFT", 2, 2, fLeft},       {"RIGHT", 2, 2, fRight},
    {"SUBSTR", 2, 3, fSubstr},   {"LEN", 1, 1, fLen},
    {"SPACE", 1, 1, fSpace},     {"REPLICATE", 2, 2, fReplicate},
    {"AT", 2, 2, fAt},           {"RAT", 2, 2, fRat},
    {"PADL", 2, 3, fPadl},       {"PADR", 2, 3, fPadr},
    {"PADC", 2, 3, fPadc},       {"STR", 1, 3, fStr},
    {"VAL", 1, 1, fVal},         {"TRANSFORM", 2, 2, fTransform},
    {"CHR", 1, 1, fChr},         {"ASC", 1, 1, fAsc},
    {"STRTRAN", 2, 3, fStrtran},
};

}  // namespace

std::span<const BuiltinSpec> textFunctions() {
    return kText;
}

}  // namespace wb::expr
