// Small readers and writers of the values the document services use: fields of an area's
// current record and program-wide values (screen values and settings), by name.
//
// Numbers read 0 when the value is missing or not a number, texts "" when missing or not
// text. setNumber keeps the width and decimals a screen declared its value with (2 decimals
// for a value not yet declared), so a redraw shows it as before. setting(name, letter) is
// the language's "=" of a setting against a one-letter text: on when the value begins with
// it (either letter case).
// Thread rule: user-interface thread only.
#pragma once

#include <string>
#include <string_view>

#include "base/registry.h"
#include "storage/work_area.h"

namespace wb::weighing {

double fieldNumber(const WorkArea& a, std::string_view field);
std::string fieldText(const WorkArea& a, std::string_view field);

double number(const Registry& r, std::string_view name);
std::string text(const Registry& r, std::string_view name);
void setNumber(Registry& r, std::string_view name, double v);
bool setting(const Registry& r, std::string_view name, char letter);

// Blanks removed from the right end.
std::string trimRight(std::string s);
// Two amounts equal to the cent.
bool sameAmount(double a, double b);

}  // namespace wb::weighing
