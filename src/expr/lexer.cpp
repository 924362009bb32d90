/*
 * Splits expression text into tokens, one per call to next(). Each call skips blanks and records
 * the 1-based position, then tries names, numbers, quoted texts, dotted words and operator
 * spellings, in that order. Names and dotted words are upper-cased with cp874, so later stages
 * match them without regard to case. Any text that fits none of these raises a syntax error
 * through fail(), which reports the position and up to ten bytes of the text from there.
 */
#include "expr/lexer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/cp874.h"
#include "base/numfmt.h"
#include "expr/errors.h"

namespace wb::expr {

namespace {

bool isNameStart(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool isNameChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

struct Dotted {
    const char* word;  // between the dots, upper case
    Tok kind;
};
// .Y. and .N. are accepted as true and false alongside .T. and .F.
constexpr Dotted kDotted[] = {{"AND", Tok::And}, {"OR", Tok::Or},   {"NOT", Tok::Not},
                              {"T", Tok::True},  {"F", Tok::False}, {"Y", Tok::True},
                              {"N", Tok::False}};

// Operators by spelling, longest first so that "**" wins over "*".
struct Spelling {
    const char* text;
    Tok kind;
};
// Scanned in order, first match wins, so each two-character spelling must come before its
// one-character prefix.
constexpr Spelling kOperators[] = {
    {"->", Tok::Arrow},  {":=", Tok::Assign}, {"**", Tok::Power},   {"==", Tok::ExactEq},
    {"!=", Tok::NotEq},  {"<>", Tok::NotEq},  {"<=", Tok::LessEq},  {">=", Tok::GreaterEq},
    {"+", Tok::Plus},    {"-", Tok::Minus},   {"*", Tok::Star},     {"/", Tok::Slash},
    {"%", Tok::Percent}, {"^", Tok::Power},   {"=", Tok::Eq},       {"#", Tok::NotEq},
    {"<", Tok::Less},    {">", Tok::Greater}, {"$", Tok::Dollar},   {"!", Tok::Not},
    {"(", Tok::LParen},  {")", Tok::RParen},  {"[", Tok::LBracket}, {"]", Tok::RBracket},
    {",", Tok::Comma},
};

}  // namespace

void Lexer::fail(size_t at, const std::string& what) const {
    std::string near(src_.substr(at, 10));
    syntaxError(src_, static_cast<int>(at) + 1, what, "'" + cp874::toUtf8(near) + "'");
}

Token Lexer::next() {
    while (i_ < src_.size() &&
           (src_[i_] == ' ' || src_[i_] == '\t' || src_[i_] == '\r' || src_[i_] == '\n'))
        ++i_;
    Token t;
    t.pos = static_cast<int>(i_) + 1;
    // At the end of the text the token keeps its default kind, with pos one past the last byte.
    if (i_ >= src_.size()) return t;
    const size_t start = i_;
    const char c = src_[i_];

    if (isNameStart(c)) {
        while (i_ < src_.size() && isNameChar(src_[i_])) ++i_;
        t.kind = Tok::Name;
        t.text = cp874::upper(src_.substr(start, i_ - start));
        return t;
    }

    // A leading dot followed by a digit starts a number, so ".5" is the number 0.5.
    if (isDigit(c) || (c == '.' && i_ + 1 < src_.size() && isDigit(src_[i_ + 1]))) {
        while (i_ < src_.size() && isDigit(src_[i_])) ++i_;
        int decimals = 0;
        // "1.AND." is the number 1 followed by .AND., not 1. followed by AND.
        if (i_ < src_.size() && src_[i_] == '.' &&
            !(i_ + 1 < src_.size() && isNameStart(src_[i_ + 1]))) {
            // Only a dot not followed by a name-start character is taken as the decimal point.
            // "1.5" gets one decimal, but in "1.AND." the dot is left for the operator.
            ++i_;
            while (i_ < src_.size() && isDigit(src_[i_])) ++i_, ++decimals;
        }
        // A name character right after the digits, as in "12AB", is rejected instead of being
        // split into two tokens.
        if (i_ < src_.size() && isNameChar(src_[i_])) fail(start, "malformed number");
        // Read as one decimal, correctly rounded; a fraction of any length stays finite.
        double number = numfmt::val(src_.substr(start, i_ - start)).num();
        if (!std::isfinite(number)) fail(start, "number too large");
        t.kind = Tok::Number;
        t.number = number;
        t.decimals = std::min(decimals, 9);  // as many as arithmetic keeps
        t.text = std::string(src_.substr(start, i_ - start));
        return t;
    }

    if (c == '"' || c == '\'') {
        // Texts have no escapes: they end at the next quote of the same kind, so 'a"b' is a
        // three-byte text.
        size_t end = src_.find(c, i_ + 1);
        if (end == std::string_view::npos) fail(start, "unclosed text");
        t.kind = Tok::Text;
        t.text = std::string(src_.substr(i_ + 1, end - i_ - 1));
        i_ = end + 1;
        return t;
    }

    if (c == '.') {
        size_t j = i_ + 1;
        while (j < src_.size() && isNameChar(src_[j])) ++j;
        // Only a word closed by a second dot can be a dotted operator. ".X." and a lone "." both
        // fail.
        if (j < src_.size() && src_[j] == '.') {
            std::string word = cp874::upper(src_.substr(i_ + 1, j - i_ - 1));
            for (const Dotted& d : kDotted) {
                if (word == d.word) {
                    t.kind = d.kind;
                    t.text = std::string(src_.substr(start, j + 1 - start));
                    i_ = j + 1;
                    return t;
                }
            }
        }
        fail(start, "unknown operator");
    }

    for (const Spelling& s : kOperators) {
        std::string_view sp(s.text);
        if (src_.substr(i_, sp.size()) == sp) {
            t.kind = s.kind;
            t.text = std::string(sp);
            i_ += sp.size();
            return t;
        }
    }
    fail(start, "unexpected character");
}

std::string describe(const Token& t) {
    switch (t.kind) {
        case Tok::End:
            return "end of text";
        case Tok::Text:
            // Texts are quoted and cut to their first 20 bytes for the message.
            return "'\"" + cp874::toUtf8(t.text.substr(0, 20)) + "\"'";
        default:
            return "'" + cp874::toUtf8(t.text) + "'";
    }
}

}  // namespace wb::expr
