// FONTSEL: choosing one of the six report and document fonts.
//
// Font n (1-6) is held in CFONTn (face), CHEIGHTn and CWIDTHn (numbers as text; a negative
// height is a character height). The chooser is offered the face, the height divided by
// NFONTRATIO (rounded to a whole number) and the width. When the person confirms a font
// with a height other than 0, the height becomes the absolute chosen height times
// -NFONTRATIO and the width the absolute chosen width, stored as digits without blanks,
// and the face the chosen one. Confirmed or not, Font1-Font6, Width1-Width6 and
// Height1-Height6 are then written from the program-wide values to the settings file
// (VARFILE). NFONTRATIO counts as at least 1 (the larger of 1 and its absolute value).
// Thread rule: user-interface thread only.
#pragma once

#include <optional>
#include <string>

#include "base/inifile_tini.h"
#include "base/prompt.h"
#include "base/registry.h"

namespace wb::shell {

struct FontChoice {
    std::string face;  // code page 874, as the settings hold it
    int height = 0;    // negative: character height
    int width = 0;     // 0: natural width
};

// The platform's font chooser. nullopt when the person cancels.
class FontChooser {
  public:
    virtual ~FontChooser() = default;
    virtual std::optional<FontChoice> choose(const FontChoice& preset) = 0;
};

// What the chooser is offered for font n. REQUIRES: 1 <= n <= 6. Heights and widths are
// kept within +-kMaxFontSize (no font is drawn larger).
FontChoice fontPreset(const Registry& values, int n);
inline constexpr int kMaxFontSize = 1000;

// The screen font (Height0) as a character height in pixels, which the dialogs are laid out
// for: Windows' meaning of the stored height (negative: character height; positive: cell
// height, 0.8 of it the character; 0 or no number: the smallest size) raised to
// kMinScreenPixels, where Thai is still readable, and held to kMaxScreenPixels, where the
// labels of the dialogs still fit. A stored height beyond that is brought into it and
// *note says so, for the log.
inline constexpr int kMinScreenPixels = 13;
inline constexpr int kMaxScreenPixels = 24;
int screenFontPixels(const Registry& values, std::string* note);

// Applies the chooser's answer to font n and writes the six fonts to `ini`. Returns false
// (and says why in *error) when the file cannot be written or n is not 1-6.
bool applyFontChoice(Registry& values, Tini& ini, int n, const std::optional<FontChoice>& chosen,
                     std::string* error = nullptr);

// The whole command: asks the chooser, applies the answer, writes the settings file named
// by VARFILE and reports a failed write through the prompt. True when the file is written.
bool fontsel(Registry& values, FontChooser& chooser, Prompt& prompt, int n);

}  // namespace wb::shell
