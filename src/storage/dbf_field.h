// Field bytes <-> Value: how one field of a record is read and written.
//
// Reading never fails: C gives the bytes as stored (code page 874, padded with blanks to
// the width); N gives the number with the field's width and decimals, and 0 when the
// field is blank or holds no number (a '*' overflow mark); D gives the date of the
// yyyymmdd digits, the empty date for blanks or garbage; L is true for T t Y y and false
// for anything else (F, N, '?', blank); M gives the ten bytes of the memo block number.
//
// Writing checks the type: C and M take text, N a number, D a date, L a logical; anything
// else throws Error EG_ARG naming the file and the field. An M field takes only a block
// number (digits, stored right-aligned) or blanks, so that memo readers never meet garbage. A text
// longer than the field is cut; a number is rounded half away from zero to the field's decimals and
// right-aligned, and one that does not fit fills the field with '*'. encodeField() returns false in
// those two cases (something of the value was lost), true otherwise.
#pragma once

#include <string>
#include <string_view>

#include "base/value.h"
#include "storage/dbf_header.h"

namespace wb::dbf {

// REQUIRES: bytes.size() == f.width.
Value decodeField(const Field& f, std::string_view bytes);

// Writes v into out[0 .. f.width). path names the table in errors.
bool encodeField(const Field& f, const Value& v, char* out, const std::string& path);

// v as text right-aligned in width with `decimals` decimals, halves rounded away from
// zero, as STR(v, width, decimals) gives it; '*' * width when it does not fit (fits set
// to false).
std::string formatNumber(double v, int width, int decimals, bool* fits);

// The number in a numeric field's bytes; 0 for blanks or garbage.
double parseNumber(std::string_view bytes);

}  // namespace wb::dbf
