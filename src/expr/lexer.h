// Lexer of the expression language: splits a code page 874 text into tokens.
//
// Names are ASCII letters, digits and '_' (not starting with a digit) and are returned upper
// cased; the dotted words .AND. .OR. .NOT. .T. .F. .Y. .N. are matched without regard to
// case. Numbers are digits with an optional decimal point (".5" and "12." included); texts
// are enclosed in double or single quotes and hold any byte but their own quote. Every
// token carries its 1-based position in the text for error messages.
// next() throws Error EG_SYNTAX on a character that starts no token or an unclosed text.
#pragma once

#include <string>
#include <string_view>

namespace wb::expr {

enum class Tok {
    End,
    Number,
    Text,
    True,
    False,
    Name,
    LParen,
    RParen,
    LBracket,
    RBracket,
    Comma,
    Arrow,   // ->
    Assign,  // :=
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,  // ** or ^
    Eq,     // =
    ExactEq,
    NotEq,  // != <> #
    Less,
    LessEq,
    Greater,
    GreaterEq,
    Dollar,
    And,
    Or,
    Not,  // .NOT. or !
};

struct Token {
    Tok kind = Tok::End;
    int pos = 0;       // 1-based position of the first character
    std::string text;  // name (upper case), text literal contents, or the source spelling
    double number = 0;
    int decimals = 0;
};

class Lexer {
  public:
    explicit Lexer(std::string_view src) : src_(src) {}
    Token next();
    std::string_view source() const { return src_; }

  private:
    [[noreturn]] void fail(size_t at, const std::string& what) const;
    std::string_view src_;
    size_t i_ = 0;
};

// "near 'x'" text of a token for error messages (UTF-8).
std::string describe(const Token& t);

}  // namespace wb::expr
