// Entry points: every menu command, tool-bar button and main-picture hot-spot of the main
// window, with the rights position that guards it, as data.
//
// A guarded entry point (position 1..33) opens its screen only when AUTHCHK(position, 1)
// allows it; when `passesLevel` is set, the screen is called with the user's level at that
// same position. Position 0 marks the entry points nobody is refused: printer set-up, the
// calculator, the text editor and exit. Pull-down menus themselves are not listed.
//
// `routine` names what the entry point starts, as the program names it ("TRPROC1",
// "POPCODE", "FGBACKUP", ...; "PRINTSETUP", "CALC", "NOTEPAD" and "EXIT" for the unguarded
// ones); `argument` is its numeric argument (code table 1-12, backup or restore set 1-2,
// font 1-6), 0 when it takes none besides the level.
//
// Hot-spots cover rectangles of the 600 x 400 main picture, bounds inclusive, in pixels
// from the picture's top-left corner; the first that holds a point wins.
#pragma once

#include <optional>
#include <span>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"

namespace wb::users {

enum class Place { Menu, ToolBar, HotSpot };

struct HotSpotArea {
    int left = 0, right = 0;  // columns
    int top = 0, bottom = 0;  // rows
};

struct EntryPoint {
    Place place;
    // Menu: the path ("1.1", "6.2.1"); tool bar: the button's picture ("Report2.bmp");
    // hot-spot: its number "1" to "6" in the order they are tried.
    std::string_view id;
    // Menu: the caption; tool bar: the tool tip; hot-spot: "". UTF-8.
    std::string_view caption;
    int position;  // 0: not guarded
    std::string_view routine;
    int argument;
    bool passesLevel;
    HotSpotArea area = {};  // hot-spots only
};

// All entry points: the menu commands in menu order, then the tool-bar buttons from left to
// right, then the hot-spots in the order they are tried.
std::span<const EntryPoint> entryPoints();

// The entry point at a place with that id; nullptr when there is none.
const EntryPoint* findEntryPoint(Place place, std::string_view id);

// The hot-spot that holds the point (row and column in pixels from the picture's top and
// left); nullptr outside all six.
const EntryPoint* hotSpotAt(int row, int column);

// The check an entry point makes before it starts its routine: nullopt when AUTHCHK
// refused it (the refusal has been shown); otherwise the level to pass, which is the
// user's level at its position (0 for an unguarded entry point).
std::optional<int> enter(const EntryPoint& entry, Prompt& prompt,
                         const Registry& values = Registry::global());

}  // namespace wb::users
