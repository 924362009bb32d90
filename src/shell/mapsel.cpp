/*
 * Maps picture clicks to hot-spot entry points and places the 600x400 picture centred across, a
 * third of the spare height down.
 */
#include "shell/mapsel.h"

#include <algorithm>

namespace wb::shell {

const users::EntryPoint* mapselEntry(int row, int column) {
    return users::hotSpotAt(row, column);
}

PicturePlace picturePlace(int screenWidth, int screenHeight) {
    return {std::max(0, (screenWidth - kPictureWidth) / 2),
            std::max(0, (screenHeight - kPictureHeight) / 3)};
}

}  // namespace wb::shell
