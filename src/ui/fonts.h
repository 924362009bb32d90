// Fonts of the screens (TFONT): a face name as the settings file holds it, mostly a Windows
// name, turned into an installed family that shows Thai.
//
// The families to try for a face come from the shell's table of Windows faces
// (shell/fonts.h); the first one installed with Thai wins, else the first installed Thai
// family, else the face as given. Height as Windows gives it: negative is the character
// height in pixels, positive the cell height, 0 the default size. The width is ignored
// (Qt chooses it from the height).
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
