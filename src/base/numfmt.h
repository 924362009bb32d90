// Numbers as text: STR, VAL and TRANSFORM with the entry-field pictures, and decimal rounding.
//
// Rounding works on the decimal the double stands for: a value within a few units of the
// last place of a half (2.675, 1.005, -2.345 are all stored a hair off their half) is
// treated as that exact half. Decimals are limited to -22..22.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace wb::numfmt {

// What an exact half (or a value within representation noise of one) does.
enum class Half {
    AwayFromZero,  // 2.675 -> 2.68, -2.345 -> -2.35
    Down,          // 0.125 -> 0.12; only a fraction clearly above the half goes up
    UpLoose,       // as AwayFromZero, and a fraction of 0.499999 or more counts as a half
};

// Rounds |v| to `decimals` decimals by the rule, keeping the sign. Infinite and NaN values,
// and values too large to carry such decimals, are returned unchanged. Never gives -0.
double round(double v, int decimals, Half rule);
// Rounds to `decimals` decimals, halves away from zero, absorbing representation noise
// (2.675 with 2 decimals gives 2.68).
inline double round(double v, int decimals) {
    return round(v, decimals, Half::AwayFromZero);
}

// STR(v, width, decimals): right-aligned in width; a value that does not fit (and an
// infinite or NaN value) fills the width with '*'. width < 1 means the default: 10
// integer positions, plus the point and the decimals when there are any, wider when the
// whole part needs it. decimals < 0 counts as 0.
std::string str(double v, int width, int decimals);
std::string str(const Value& number);  // with the value's own width and decimals

// VAL(text): the number at the start of the text (leading blanks skipped, sign and
// decimal point allowed), the double nearest to it; 0 when there is none. A number too
// large for a double gives an infinity of its sign, one too small 0. Decimals = the digits
// after the point, at most 9; the width is the default for those decimals.
Value val(std::string_view text);

// TRANSFORM(value, picture). A picture is an optional function part ("@" and flags, up to
// a blank) and a template.
// Flags: "!" upper case (ASCII letters; Thai bytes are kept as they are), "Snn" only scrolls
// an entry field and does not cut the text, "Z" blanks for a zero number, "B" a number
// left-aligned; other flags are ignored.
// Texts, position by position over the template: '9' and '#' keep a digit ('#' also a sign;
// other characters become a blank, a blank stays), '!' upper-cases, 'A' 'N' 'X' keep the
// byte; any other template character is a literal and is inserted, except that a text
// byte equal to that literal is taken as it (so "12:30:00" and "123000" both give
// "12:30:00" with "99:99:99"). Past the end of the text the positions are blanks; text
// beyond the template is cut.
// Numbers with a template: right-aligned in the template, rounded to its decimals after
// '.', ',' shown only between digits, a '-' before the first digit, other characters as
// literals; a number that does not fit fills the template's width with '*'.
// Numbers without a template: str() with the value's own width and decimals.
// Dates: the "dd/mm/yyyy" text through the text rules ("99/99/9999" gives it unchanged).
// Logicals: "Y"/"N" when the template starts with 'Y', else "T"/"F".
// An empty picture gives plain(v).
std::string transform(const Value& v, std::string_view picture);

// The plain text form of a value (as ? prints it): text as is, number as str() trimmed,
// date as dtoc, logical ".T."/".F.", nil "NIL", array "{...}".
std::string plain(const Value& v);

}  // namespace wb::numfmt
