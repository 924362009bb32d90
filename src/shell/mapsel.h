// MAPSEL and SAYTEXT: the main picture's click and paint rules, apart from any widget.
//
// The picture is kPictureWidth x kPictureHeight pixels; a click's row and column count from
// its top-left corner. The hot-spot that holds the point (bounds inclusive, the first one
// wins) is users::hotSpotAt's; mapselEntry() gives it, nullptr outside all six.
// sayText() is what SAYTEXT writes over the picture each time it is painted.
#pragma once

#include "users/entry_points.h"

namespace wb::shell {

inline constexpr int kPictureWidth = 600, kPictureHeight = 400;

const users::EntryPoint* mapselEntry(int row, int column);

struct SayText {
    const char* text;  // UTF-8
    int left, top;     // pixels from the picture's left and top
    int colour;        // 0x00BBGGRR
};
SayText sayText();

// Where the picture goes on a screen of that size: centred across, at a third of the free
// height down (never off the top or left edge).
struct PicturePlace {
    int left, top;
};
PicturePlace picturePlace(int screenWidth, int screenHeight);

}  // namespace wb::shell
