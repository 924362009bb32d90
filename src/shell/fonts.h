// The Windows font faces that settings files hold, and the Thai families installed here
// that stand for them (from fonts-thai-tlwg), so that Thai never shows as boxes.
//
// fontconfig aliases only "Angsana New", "Cordia New" and "Browallia New"; the others
// ("EucrosiaUPC", "LilyUPC", "MS Sans Serif", "Tahoma") would fall to a Latin face with
// Thai taken from wherever. The screen layer offers the families of a face in order and
// uses the first one installed.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace wb::shell {

struct FontAlias {
    const char* windowsFace;
    const char* families[3];  // preferred first; unused places are nullptr
};

// The table, for the screen layer to install as font substitutions.
std::span<const FontAlias> fontAliases();

// The families for a face, preferred first (matched without regard to ASCII case and
// blanks around it). A face not in the table gives itself followed by the families of
// "MS Sans Serif", so a family installed under that name still wins and Thai still has a
// face to fall back on.
std::vector<std::string> thaiFamilies(std::string_view face);

}  // namespace wb::shell
