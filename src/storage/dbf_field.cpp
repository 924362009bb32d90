/*
 * Converts between the raw bytes of one record field and a Value. decodeField picks a reading by
 * the field's type letter and has no error path of its own. encodeField checks the value's type
 * against the field, writes exactly the field's width into the caller's record buffer, and returns
 * false when something of the value was lost. Both share the blank trimming helper, and type or
 * range errors go out through fail() with the table's path.
 */
#include "storage/dbf_field.h"

#include <charconv>
#include <cstring>

#include "base/date.h"
#include "base/error.h"
#include "base/numfmt.h"

namespace wb::dbf {

namespace {

// Strips blanks and NUL bytes from both ends, so a field padded either way reads as empty when it
// holds nothing else.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.remove_suffix(1);
    return s;
}

// Copies at most width bytes and pads the rest with blanks. The result is false only when a cut
// byte is not a blank, so "AB  " put into width 2 still counts as fitting.
bool copyText(const std::string& text, int width, char* out) {
    size_t n = std::min(text.size(), static_cast<size_t>(width));
    std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(width) - n);
    for (size_t i = n; i < text.size(); ++i)
        if (text[i] != ' ') return false;
    return true;
}

}  // namespace

double parseNumber(std::string_view bytes) {
    std::string_view s = trimBlanks(bytes);
    // std::from_chars does not accept a leading '+', so it is dropped first. A text that does not
    // start with a number fails the parse and reads as 0, the same as blanks.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return 0;
    double v = 0;
    auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (r.ec != std::errc()) return 0;
    return v;
}

std::string formatNumber(double v, int width, int decimals, bool* fits) {
    // Exactly STR(v, width, decimals), so that a key built from the value matches the bytes.
    std::string s = numfmt::str(v, width, decimals);
    // fits is false only when the text holds nothing but '*', the form a value too wide for the
    // field takes.
    if (fits) *fits = s.find_first_not_of('*') != std::string::npos;
    return s;
}

Value decodeField(const Field& f, std::string_view bytes) {
    switch (f.type) {
        case 'N':
            return Value::number(parseNumber(bytes), f.width, f.decimals);
        case 'D':
            return Value::date(date::stod(bytes));
        case 'L': {
            // An empty byte string reads as a blank, which is false.
            char c = bytes.empty() ? ' ' : bytes[0];
            return Value::logical(c == 'T' || c == 't' || c == 'Y' || c == 'y');
        }
        default:
            return Value::text(std::string(bytes));
    }
}

bool encodeField(const Field& f, const Value& v, char* out, const std::string& path) {
    // A memo field stores its block number as text, so it takes a C value.
    char want = f.type == 'M' ? 'C' : f.type;
    if (v.typeLetter() != want)
        fail(EG_ARG, kSubArg, path,
             "type mismatch: field " + f.name + " is " + std::string(1, f.type) +
                 ", the value is " + std::string(1, v.typeLetter()));
    switch (f.type) {
        case 'N': {
            bool fits = true;
            std::string s = formatNumber(v.num(), f.width, f.decimals, &fits);
            std::memcpy(out, s.data(), s.size());
            return fits;
        }
        case 'D': {
            const int32_t day = v.day();
            // A date past 9999 or before year 1 has no eight-digit form; cutting it would store
            // another date and report success.
            if (day != date::kEmpty && (day < date::kFirstDay || day > date::kLastDay))
                fail(EG_ARG, kSubArg, path, "date out of range for field " + f.name);
            // The empty date is written as eight blanks, any other day in range as its eight
            // digits.
            std::string s = day == date::kEmpty ? std::string(8, ' ') : date::dtos(day);
            std::memcpy(out, s.data(), 8);
            return true;
        }
        case 'L':
            out[0] = v.truth() ? 'T' : 'F';
            return true;
        case 'M': {
            // Blanks trim to an empty number, which leaves the field all blanks. Otherwise the
            // digits end at the field's last byte, so "42" in width 10 becomes eight blanks
            // followed by 42.
            std::string_view n = trimBlanks(v.str());
            if (n.size() > static_cast<size_t>(f.width) ||
                n.find_first_not_of("0123456789") != std::string_view::npos)
                fail(EG_ARG, kSubArg, path,
                     "field " + f.name + " holds a memo block number, not '" + v.str() + "'");
            std::memset(out, ' ', static_cast<size_t>(f.width));
            std::memcpy(out + f.width - n.size(), n.data(), n.size());
            return true;
        }
        default:
            // Text (C) fields: cut or padded to the width by copyText.
            return copyText(v.str(), f.width, out);
    }
}

}  // namespace wb::dbf
