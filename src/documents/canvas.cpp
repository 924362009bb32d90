/*
 * Aligns text on any Canvas: trailing blanks are dropped, and the width is measured only for right
 * or centred text.
 */
#include "documents/canvas.h"

#include <algorithm>

namespace wb::documents {

void placeText(Canvas& canvas, int y, int x, std::string_view text, const Font& font, Align align) {
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.empty()) return;
    int left = x;
    if (align != Align::Left) {
        int w = canvas.textWidth(text, font);
        // Example: x=100, width 30 gives 70 for Right and 85 for Center.
        left = align == Align::Right ? x - w : x - w / 2;
    }
    canvas.text(y, std::max(0, left), text, font);
}

}  // namespace wb::documents
