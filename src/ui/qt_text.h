// Text and colours at the Qt boundary.
//
// Data is code page 874 bytes; Qt shows QString. Each cp874 byte maps to exactly one UTF-16
// unit (Thai, a few punctuation marks, and private-use points for the undefined bytes), so a
// byte offset in the data is the same number as a character offset in the QString: entry
// fields rely on it for their cursor. Colours of the screens are 24-bit values stored with
// red in the low byte (255 is red, 65535 yellow), as the screens' colour rules give them.
#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>

namespace wb::ui {

// Code page 874 bytes to a QString; never fails.
QString fromCp874(std::string_view bytes);
// A QString to code page 874 bytes; a character with no place in the code page becomes '?'.
std::string toCp874(const QString& text);
// UTF-8 (source literals, messages) to QString and back.
QString fromUtf8(std::string_view utf8);
std::string toUtf8(const QString& text);

// A colour value of the screens (0x00BBGGRR) as a QColor.
QColor colour(uint32_t bgr);

}  // namespace wb::ui
