#include "shell/fonts.h"

#include "base/text.h"

namespace wb::shell {

namespace {

// Looped serif faces go to Kinnari and Norasi, plain sans faces to Loma, Garuda and
// Waree, the narrow Cordia to Umpush, the rounded Lily to Sawasdee, typewriter faces to
// the Tlwg monospaced families. The first three follow fontconfig's own aliases.
constexpr FontAlias kAliases[] = {
    {"Angsana New", {"Kinnari", "Norasi", nullptr}},
    {"AngsanaUPC", {"Kinnari", "Norasi", nullptr}},
    {"Cordia New", {"Umpush", "Loma", nullptr}},
    {"CordiaUPC", {"Umpush", "Loma", nullptr}},
    {"Browallia New", {"Garuda", "Loma", nullptr}},
    {"BrowalliaUPC", {"Garuda", "Loma", nullptr}},
    {"EucrosiaUPC", {"Norasi", "Kinnari", nullptr}},
    {"LilyUPC", {"Sawasdee", "Purisa", "Loma"}},
    {"MS Sans Serif", {"Loma", "Garuda", "Waree"}},
    {"Microsoft Sans Serif", {"Loma", "Garuda", "Waree"}},
    {"Tahoma", {"Loma", "Waree", "Garuda"}},
    {"Courier New", {"Tlwg Mono", "Tlwg Typo", nullptr}},
};

}  // namespace

std::span<const FontAlias> fontAliases() {
    return kAliases;
}

std::vector<std::string> thaiFamilies(std::string_view face) {
    face = trimBlanks(face);
    std::vector<std::string> out;
    const FontAlias* fallback = nullptr;
    for (const FontAlias& a : kAliases) {
        if (equalNoCase(a.windowsFace, "MS Sans Serif")) fallback = &a;
        if (!equalNoCase(a.windowsFace, face)) continue;
        for (const char* f : a.families)
            if (f) out.emplace_back(f);
        return out;
    }
    if (!face.empty()) out.emplace_back(face);
    for (const char* f : fallback->families)
        if (f) out.emplace_back(f);
    return out;
}

}  // namespace wb::shell
