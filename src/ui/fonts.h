// Fonts of the screens (TFONT): a face name as the settings file holds it, mostly a Windows
// name, turned into an installed family that shows Thai.
//
// A face that is installed and has Thai is used as it is. The Windows faces the settings
// files carry ("MS Sans Serif", "Tahoma", "EucrosiaUPC", "LilyUPC", "Angsana New", ...) map
// to the Thai families of the Thai font package, sans faces to sans families and the UPC
// and "New" faces to their look-alikes; any other face falls back to the first installed
// Thai family, then to the face as given. Height as Windows gives it: negative is the
// character height in pixels, positive the cell height, 0 the default. The width is
// ignored (Qt chooses it from the height).
#pragma once

#include <QFont>
#include <QString>
#include <string_view>

namespace wb::ui {

// True when some installed family has Thai letters (without one Thai shows as boxes).
bool thaiFontInstalled();
// The installed family used for a face name.
QString thaiFamily(std::string_view face);
QFont makeFont(std::string_view face, int width, int height, bool bold);

}  // namespace wb::ui
