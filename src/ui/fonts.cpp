/*
 * Resolves a face name to an installed family that shows Thai and builds a QFont from a
 * Windows-style height.
 */
#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "shell/fonts.h"
#include "ui/qt_text.h"

namespace wb::ui {

bool thaiFontInstalled() {
    return !QFontDatabase::families(QFontDatabase::Thai).isEmpty();
}

QString thaiFamily(std::string_view face) {
    const QStringList thai = QFontDatabase::families(QFontDatabase::Thai);
    for (const std::string& want : shell::thaiFamilies(face))
        for (const QString& f : thai)
            if (f.compare(fromUtf8(want), Qt::CaseInsensitive) == 0) return f;
    // When no listed family is installed, the first Thai family is used, and only without one the
    // trimmed face itself.
    if (!thai.isEmpty()) return thai.front();
    return fromUtf8(face).trimmed();
}

QFont makeFont(std::string_view face, int width, int height, bool bold) {
    (void)width;
    QFont f(thaiFamily(face));
    // For example, -13 gives 13 pixels, 20 gives round(16) = 16 pixels, and 0 keeps the family's
    // default size.
    if (height < 0)
        f.setPixelSize(-height);
    else if (height > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 0.8))));
    f.setBold(bold);
    return f;
}

}  // namespace wb::ui
