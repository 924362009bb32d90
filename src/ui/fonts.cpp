#include "ui/fonts.h"

#include <QFontDatabase>
#include <QStringList>
#include <cmath>
#include <cstdlib>

#include "ui/qt_text.h"

namespace wb::ui {

namespace {

struct Mapping {
    const char* face;
    const char* families;  // preferred Thai families, comma separated
};

// Sans faces to sans families, serif-looking UPC faces to serif ones.
const Mapping kMap[] = {
    {"ms sans serif", "Loma,Garuda,Waree,Umpush,Sawasdee"},
    {"microsoft sans serif", "Loma,Garuda,Waree,Umpush"},
    {"tahoma", "Loma,Garuda,Waree,Umpush"},
    {"arial", "Loma,Garuda,Waree"},
    {"ms serif", "Norasi,Kinnari,Laksaman"},
    {"times new roman", "Norasi,Kinnari,Laksaman"},
    {"courier new", "Tlwg Typo,Tlwg Mono,Tlwg Typewriter"},
    {"angsana new", "Kinnari,Laksaman,Norasi"},
    {"angsanaupc", "Kinnari,Laksaman,Norasi"},
    {"cordia new", "Umpush,Loma,Garuda"},
    {"cordiaupc", "Umpush,Loma,Garuda"},
    {"browallia new", "Garuda,Loma,Umpush"},
    {"browalliaupc", "Garuda,Loma,Umpush"},
    {"eucrosiaupc", "Laksaman,Kinnari,Norasi"},
    {"lilyupc", "Sawasdee,Purisa,Loma"},
    {"dilleniaupc", "Laksaman,Kinnari,Norasi"},
    {"freesiaupc", "Umpush,Loma,Garuda"},
    {"irisupc", "Umpush,Loma,Garuda"},
    {"jasmineupc", "Kinnari,Norasi,Laksaman"},
    {"kodchiangupc", "Norasi,Kinnari,Laksaman"},
};

QStringList thaiFamilies() {
    return QFontDatabase::families(QFontDatabase::Thai);
}

}  // namespace

bool thaiFontInstalled() {
    return !thaiFamilies().isEmpty();
}

QString thaiFamily(std::string_view face) {
    const QString name = fromUtf8(face).trimmed();
    const QStringList thai = thaiFamilies();
    for (const QString& f : thai)
        if (f.compare(name, Qt::CaseInsensitive) == 0) return f;
    const QString lower = name.toLower();
    for (const Mapping& m : kMap) {
        if (lower != QLatin1String(m.face)) continue;
        for (const QString& want : QString::fromLatin1(m.families).split(QLatin1Char(',')))
            for (const QString& f : thai)
                if (f.compare(want, Qt::CaseInsensitive) == 0) return f;
    }
    for (const char* fallback : {"Loma", "Garuda", "Waree", "Umpush"})
        for (const QString& f : thai)
            if (f.compare(QLatin1String(fallback), Qt::CaseInsensitive) == 0) return f;
    if (!thai.isEmpty()) return thai.front();
    return name;
}

QFont makeFont(std::string_view face, int width, int height, bool bold) {
    (void)width;
    QFont f(thaiFamily(face));
    if (height < 0)
        f.setPixelSize(-height);
    else if (height > 0)
        f.setPixelSize(std::max(1, static_cast<int>(std::lround(height * 0.8))));
    f.setBold(bold);
    return f;
}

}  // namespace wb::ui
