// Code page 874 (Windows Thai) <-> UTF-8, through our own 256-entry table.
//
// Every byte survives a round trip: bytes that code page 874 leaves undefined (0x81-0x84,
// 0x86-0x90, 0x98-0x9F, 0xDB-0xDE, 0xFC-0xFF) map to private-use code points U+F700+byte
// and back, so showing a table's text and saving it again never loses a byte.
#pragma once

#include <string>
#include <string_view>

namespace wb::cp874 {

// Code page 874 bytes to UTF-8. Never fails.
std::string toUtf8(std::string_view bytes);
// UTF-8 to code page 874. A character with no place in the code page becomes '?';
// malformed UTF-8 bytes become '?' too.
std::string fromUtf8(std::string_view utf8);
// The Unicode code point of one byte.
char32_t toUnicode(unsigned char byte);
// True when every character of the UTF-8 text has a place in code page 874.
bool representable(std::string_view utf8);
// ASCII letters to upper case; Thai bytes are left alone (Thai has no case).
std::string upper(std::string_view bytes);

}  // namespace wb::cp874

// Thai literals in the source are UTF-8; T("...") turns one into code page 874 bytes.
namespace wb {
inline std::string T(std::string_view utf8) { return cp874::fromUtf8(utf8); }
}  // namespace wb
