// Rights: the user's rights string, its levels, and the checks every entry point makes.
//
// The rights string (EMPLOYEE TRUSTEE, kept for the run in CTRUSTEE) holds one level digit
// per area of the program: position k (from 1) is the level of area k. Positions 1 to 33
// are assigned to areas (areaLabel); 34 to 42 are carried along and saved, never read.
// level() reads a position: a position that is missing, blank or not a digit counts as 0,
// any digit counts as its value (the editor stores only 0 to 6).
//
// Levels: 0 no right, 1 view/search, 2 + print, 3 + record new, 4 + edit, 5 + delete,
// 6 full right (the actions screens reserve for it).
//
// authchk(position, required) is the check before an area opens: true when the logged-in
// user's level there is at least `required`; otherwise it shows the refusal (information
// box, in Thai) and returns false.
//
// Program-wide values: CUSER (the logged-in user's code, trimmed; "" before the login) and
// CTRUSTEE (his rights string as stored), both code page 874 text.
// Thread rule: user-interface thread only (they read the program-wide values).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"

namespace wb::users {

inline constexpr const char* kUserValue = "CUSER";
inline constexpr const char* kRightsValue = "CTRUSTEE";

inline constexpr int kRightsPositions = 42;  // characters of a rights string
inline constexpr int kAssignedPositions = 33;
inline constexpr int kFullRight = 6;

inline constexpr const char* kRightsTitle = "  ส่วนการกำหนดอำนาจ";
inline constexpr const char* kNoRight = "คุณไม่มีอำนาจที่จะใช้คำสั่งนี้";

// Declares CUSER and CTRUSTEE as empty texts (start-up, before the login).
void declareUserValues(Registry& values = Registry::global());
// CUSER / CTRUSTEE as stored; "" when not declared or not text.
std::string currentUser(const Registry& values = Registry::global());
std::string currentRights(const Registry& values = Registry::global());

// The level at a 1-based position of a rights string (see the top of the file).
int level(std::string_view rights, int position);
// The logged-in user's level at a position (from CTRUSTEE).
int userLevel(int position, const Registry& values = Registry::global());

// AUTHCHK. See the top of the file.
bool authchk(int position, int required, Prompt& prompt,
             const Registry& values = Registry::global());

// The 42 values of the rights editor: every character that is not one of "0123456"
// (letters, blanks, 7 to 9, missing positions) becomes "0". Always 42 characters.
std::string normaliseRights(std::string_view rights);

// TRUSCHK's test of one entry of the rights editor: exactly one of the digits 0 to 6.
bool validLevelEntry(std::string_view entry);

// The label of an assigned position in the rights editor (UTF-8); "" outside 1..33.
std::string_view areaLabel(int position);

// The level legend: seven lines (UTF-8), one per level, padded with blanks to one width.
inline constexpr const char* kLegendTitle = "  การกำหนดระดับอำนาจ";
std::array<std::string, 7> levelLegend();

// What a level allows of the common action buttons of a screen.
struct ActionRights {
    bool print = false;
    bool add = false;  // record new
    bool edit = false;
    bool remove = false;  // delete
    bool operator==(const ActionRights&) const = default;
};
ActionRights actionRights(int level);

// The control names of a screen's action buttons; an empty name is a button the screen
// does not have (the status screens and the code-table browser have no print button).
struct ActionButtons {
    std::string print, add, edit, remove;
};
// The common button rule: disables each button the level does not allow. It never enables
// a button, so a screen enables what its own state allows first and then applies the rule.
void applyButtonRule(View& view, int level, const ActionButtons& buttons);

}  // namespace wb::users
