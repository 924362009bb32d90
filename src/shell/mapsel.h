// MAPSEL and SAYTEXT: the main picture's click and paint rules, apart from any widget.
//
// The picture is kPictureWidth x kPictureHeight pixels; a click's row and column count from
// its top-left corner. The hot-spot that holds the point (bounds inclusive, the first one
// wins) is users::hotSpotAt's; mapselEntry() gives it, nullptr outside all six.
#pragma once

#include "users/entry_points.h"

namespace wb::shell {

inline constexpr int kPictureWidth = 600, kPictureHeight = 400;

const users::EntryPoint* mapselEntry(int row, int column);

// Where the picture goes on a screen of that size: centred across, at a third of the free
// height down (never off the top or left edge).
struct PicturePlace {
    int left, top;
};
PicturePlace picturePlace(int screenWidth, int screenHeight);

}  // namespace wb::shell
