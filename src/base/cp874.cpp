/*
 * Converts between code page 874 bytes and UTF-8 through two tables built at compile time:
 * kToUnicode gives each byte its code point, and kFromThai inverts it for the Thai block. toUtf8
 * sends each byte through kToUnicode and encodes the result. fromUtf8 and representable decode the
 * UTF-8 one sequence at a time and ask toByte for the matching byte. Bytes the code page leaves
 * undefined go to U+F700 plus the byte, and toByte accepts exactly those back, so toUtf8 followed
 * by fromUtf8 returns any byte string unchanged.
 */
#include "base/cp874.h"

#include <array>

namespace wb::cp874 {
namespace {

constexpr char32_t kPrivate = 0xF700;  // undefined byte b <-> U+F700 + b

// Together with the two Thai ranges and the ten fixed bytes set at the end of makeTable, these
// ranges cover every byte from 0x80 to 0xFF exactly once.
constexpr bool undefinedByte(unsigned b) {
    return (b >= 0x81 && b <= 0x84) || (b >= 0x86 && b <= 0x90) || (b >= 0x98 && b <= 0x9F) ||
           (b >= 0xDB && b <= 0xDE) || b >= 0xFC;
}

// Thai letters run in two unbroken ranges: 0xA1-0xDA gives U+0E01-U+0E3A and 0xDF-0xFB gives
// U+0E3F-U+0E5B. Every other byte of 0x80 and above starts as a private-use code point, and the
// ten fixed punctuation bytes are then overwritten.
constexpr std::array<char32_t, 256> makeTable() {
    std::array<char32_t, 256> t{};
    for (unsigned b = 0; b < 256; ++b) {
        if (b < 0x80) {
            t[b] = b;
        } else if (b >= 0xA1 && b <= 0xDA) {
            t[b] = 0x0E01 + (b - 0xA1);
        } else if (b >= 0xDF && b <= 0xFB) {
            t[b] = 0x0E3F + (b - 0xDF);
        } else {
            t[b] = kPrivate + b;
        }
    }
    t[0x80] = 0x20AC;
    t[0x85] = 0x2026;
    t[0x91] = 0x2018;
    t[0x92] = 0x2019;
    t[0x93] = 0x201C;
    t[0x94] = 0x201D;
    t[0x95] = 0x2022;
    t[0x96] = 0x2013;
    t[0x97] = 0x2014;
    t[0xA0] = 0x00A0;
    return t;
}

constexpr std::array<char32_t, 256> kToUnicode = makeTable();

// Thai block U+0E00-U+0E7F -> byte, 0 where the code page has no place for it.
constexpr std::array<unsigned char, 128> makeThai() {
    std::array<unsigned char, 128> t{};
    // Starting at 0xA1 means no byte placed here is ever 0, so 0 can mark an empty slot; U+0E00,
    // U+0E3B-U+0E3E and U+0E5C-U+0E7F stay empty.
    for (unsigned b = 0xA1; b < 256; ++b) {
        char32_t c = kToUnicode[b];
        if (c >= 0x0E00 && c <= 0x0E7F) t[c - 0x0E00] = static_cast<unsigned char>(b);
    }
    return t;
}

constexpr std::array<unsigned char, 128> kFromThai = makeThai();

// Byte of a code point; -1 when it has none.
int toByte(char32_t c) {
    if (c < 0x80) return static_cast<int>(c);
    if (c >= 0x0E00 && c <= 0x0E7F) {
        unsigned char b = kFromThai[c - 0x0E00];
        return b ? b : -1;
    }
    // Only U+F780-U+F7FF is tried. A code point there is accepted only when its byte is undefined:
    // U+F781 gives 0x81, while U+F7A1 gives -1 because 0xA1 already has a Thai letter and must
    // come from its real code point.
    if (c >= kPrivate + 0x80 && c <= kPrivate + 0xFF) {
        unsigned b = c - kPrivate;
        return undefinedByte(b) ? static_cast<int>(b) : -1;
    }
    switch (c) {
        case 0x20AC:
            return 0x80;
        case 0x2026:
            return 0x85;
        case 0x2018:
            return 0x91;
        case 0x2019:
            return 0x92;
        case 0x201C:
            return 0x93;
        case 0x201D:
            return 0x94;
        case 0x2022:
            return 0x95;
        case 0x2013:
            return 0x96;
        case 0x2014:
            return 0x97;
        case 0x00A0:
            return 0xA0;
        default:
            return -1;
    }
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns -1 for a malformed sequence
// (i then moves past one byte only, so the next byte is tried afresh).
long decode(std::string_view s, size_t& i) {
    unsigned char c0 = static_cast<unsigned char>(s[i]);
    if (c0 < 0x80) {
        ++i;
        return c0;
    }
    int len;
    char32_t cp;
    char32_t min;
    // C0, C1 and F5-FF never start a valid sequence, and lone continuation bytes 80-BF fall to the
    // else branch too. For example, E0 B8 81 builds cp = 0x38, then 0xE01, which is U+0E01.
    if (c0 >= 0xC2 && c0 <= 0xDF) {
        len = 2, cp = c0 & 0x1F, min = 0x80;
    } else if (c0 >= 0xE0 && c0 <= 0xEF) {
        len = 3, cp = c0 & 0x0F, min = 0x800;
    } else if (c0 >= 0xF0 && c0 <= 0xF4) {
        len = 4, cp = c0 & 0x07, min = 0x10000;
    } else {
        ++i;
        return -1;
    }
    // A sequence cut short by the end of the text is rejected before any byte past the end is
    // read.
    if (i + len > s.size()) {
        ++i;
        return -1;
    }
    for (int k = 1; k < len; ++k) {
        unsigned char ck = static_cast<unsigned char>(s[i + k]);
        if ((ck & 0xC0) != 0x80) {
            ++i;
            return -1;
        }
        cp = (cp << 6) | (ck & 0x3F);
    }
    // This rejects overlong forms (E0 80 80 gives 0, which is below 0x800), values above U+10FFFF
    // and UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return -1;
    }
    i += len;
    return static_cast<long>(cp);
}

// No value in kToUnicode reaches U+10000 (the highest is U+F7FF), so at most three bytes are ever
// needed.
void encode(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

char32_t toUnicode(unsigned char byte) {
    return kToUnicode[byte];
}

std::string toUtf8(std::string_view bytes) {
    std::string out;
    // Each byte becomes at most three UTF-8 bytes.
    out.reserve(bytes.size() * 3);
    for (char ch : bytes) encode(kToUnicode[static_cast<unsigned char>(ch)], out);
    return out;
}

std::string fromUtf8(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        long cp = decode(utf8, i);
        // A malformed sequence moves i by one byte, so each bad byte becomes its own '?'.
        int b = cp < 0 ? -1 : toByte(static_cast<char32_t>(cp));
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool representable(std::string_view utf8) {
    for (size_t i = 0; i < utf8.size();) {
        long cp = decode(utf8, i);
        if (cp < 0 || toByte(static_cast<char32_t>(cp)) < 0) return false;
    }
    return true;
}

std::string upper(std::string_view bytes) {
    std::string out(bytes);
    // Bytes of 0x80 and above are never inside 'a'-'z', whether char is signed or not, so Thai
    // text passes through untouched.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace wb::cp874
