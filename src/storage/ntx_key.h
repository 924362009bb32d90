// Index key bytes: how a value of a key expression becomes the fixed-length byte string
// stored in an NTX index, ordered byte by byte (code page 874, no national collation).
//
// - text: the bytes, padded with blanks to the key length or cut to it;
// - number: STR(v, keyLen, keyDec) with every leading blank turned into '0'; a negative
//   value also turns its '-' into '0' and each digit d into the byte 0x2C - d, so that byte
//   order equals numeric order ("-499.00" in 13,2 -> ",,,,,,,(##.,,"); a value too wide
//   for the key gives keyLen '*' as STR does;
// - date: "yyyymmdd", eight blanks for the empty date (so it sorts first);
// - logical: "T" or "F".
// The result is always exactly keyLen bytes. A nil or array value throws Error (EG_ARG).
#pragma once

#include <cstdint>
#include <string>

#include "base/value.h"

namespace wb::ntx {

constexpr int kMaxKeyLen = 250;

std::string keyBytes(const Value& v, int keyLen, int keyDec);
std::string numberKey(double v, int keyLen, int keyDec);
std::string dateKey(int32_t day);  // 8 bytes

// Key length of a numeric expression that is not a plain field: ten integer digits, plus
// the point and the decimals when there are any (13 for 2 decimals).
int defaultNumericKeyLen(int decimals);

struct KeyShape {
    int len = 0;
    int dec = 0;
};
// The key length and decimals an index on this sample key value gets. A plain numeric
// field keeps its own width and decimals; any other numeric expression gets the default
// length with the value's decimals. Text keys take the text's length. Throws Error
// (EG_ARG) for nil/array values and for a length of 0 or above kMaxKeyLen.
KeyShape keyShape(const Value& sample, bool plainField);

}  // namespace wb::ntx
