/*
 * Builds the fixed-length key bytes for each value type, and picks the key length and decimals for
 * a new index from a sample value. keyBytes checks the length, then dispatches on the type;
 * numberKey rewrites STR text so that byte order follows numeric order. A bad type or length
 * raises EG_ARG through badKey.
 */
#include "storage/ntx_key.h"

#include "base/date.h"
#include "base/error.h"
#include "base/numfmt.h"

namespace wb::ntx {

namespace {

[[noreturn]] void badKey(const std::string& what) {
    raise(EG_ARG, "DBFNTX", 1002, what, "index key");
}

// Pads with blanks or cuts, so text, date and logical keys are always exactly keyLen bytes.
std::string fit(std::string s, int keyLen) {
    s.resize(static_cast<size_t>(keyLen), ' ');
    return s;
}

}  // namespace

std::string numberKey(double v, int keyLen, int keyDec) {
    // The same text STR() gives, so a key built from STR(...) and a numeric key agree.
    std::string s = numfmt::str(v, keyLen, keyDec);
    // An overflow result of asterisks is returned before any rewriting.
    if (s[0] == '*') return s;
    bool negative = s.find('-') != std::string::npos;
    for (char& c : s) {
        if (c == ' ' || c == '-') c = '0';
    }
    // For example, -2 gives a last byte of 0x2A and -1 gives 0x2B, so -2 sorts first. The decimal
    // point is left unchanged.
    if (negative) {
        for (char& c : s) {
            if (c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
        }
    }
    return s;
}

std::string dateKey(int32_t day) {
    return date::dtos(day);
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
            // The length is the sample's own length, so an empty text gives 0 and is rejected
            // below.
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
