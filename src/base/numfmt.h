// Numbers as text: STR, VAL and TRANSFORM with the entry-field pictures.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"

namespace wb::numfmt {

// Rounds to `decimals` decimals, halves away from zero, absorbing representation noise
// (2.675 with 2 decimals gives 2.68).
double round(double v, int decimals);

// STR(v, width, decimals): right-aligned in width; a value that does not fit fills the
// width with '*'. width < 0 means the default (the value's own width and decimals).
std::string str(double v, int width, int decimals);
std::string str(const Value& number);  // with the value's own width and decimals

// VAL(text): the number at the start of the text (leading blanks skipped, sign and
// decimal point allowed); 0 when there is none. Decimals = the digits after the point.
Value val(std::string_view text);

// TRANSFORM(value, picture): the value formatted with an entry-field picture:
// "@!" and "@!Snn" (upper case), "!" and "9" templates, numeric templates with ',' and '.'
// ("999,999,999.99"), "99:99:99", "99/99/9999" and the port-setting template
// "99999,!,9,9,999,999,999". Texts, numbers, dates and logicals are accepted; an
// empty picture gives the value's plain text form.
std::string transform(const Value& v, std::string_view picture);

// The plain text form of a value (as ? prints it): text as is, number as str() trimmed,
// date as dtoc, logical ".T."/".F.", nil "NIL", array "{...}".
std::string plain(const Value& v);

}  // namespace wb::numfmt
