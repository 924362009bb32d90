/*
 * Converts between code page 874 bytes, UTF-8 and QString, and reads the screens' colour values as
 * QColor.
 */
#include "ui/qt_text.h"

#include "base/cp874.h"

namespace wb::ui {

QString fromCp874(std::string_view bytes) {
    QString out;
    out.reserve(static_cast<qsizetype>(bytes.size()));
    // Each byte appends exactly one UTF-16 unit, so reserving the byte count is enough.
    for (unsigned char b : bytes) out.append(QChar(static_cast<char16_t>(cp874::toUnicode(b))));
    return out;
}

std::string toCp874(const QString& text) {
    return cp874::fromUtf8(text.toStdString());
}

QString fromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string toUtf8(const QString& text) {
    return text.toStdString();
}

// Example: 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor colour(uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

}  // namespace wb::ui
