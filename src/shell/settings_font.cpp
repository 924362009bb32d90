/*
 * Turns the stored font settings into what the font chooser is offered, then writes its answer
 * back to the program-wide values and all six fonts to the settings file. fontPreset() reads
 * CFONTn, CHEIGHTn and CWIDTHn and divides the height by the ratio. applyToValues() does the
 * reverse: it multiplies by the ratio and makes the height negative. applyFontChoice() sets the
 * fonts' keys while the file is deferred and then flushes it. fontsel() joins chooser, file and
 * prompt; when VARFILE names no file it only updates the values.
 */
#include "shell/settings_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/numfmt.h"
#include "shell/settings.h"

namespace wb::shell {

namespace {

constexpr const char* kTitle = "  ส่วนกำหนดรูปแบบอักษร";

// Accepts a value stored either as a number or as text; a missing value, or one of another kind,
// counts as 0.
double number(const Registry& values, const std::string& name) {
    const Value* v = values.find(name);
    if (!v) return 0;
    if (v->isNumber()) return v->num();
    if (v->isText()) return numfmt::val(v->str()).num();
    return 0;
}

// A stored -2 gives 2 and a stored 0.5 or 0 gives 1, so callers can divide by the result.
double ratio(const Registry& values) {
    return std::max(1.0, std::fabs(number(values, "NFONTRATIO")));
}

// std::lround rounds halves away from zero, so -12.5 gives "-13", with no blanks.
std::string digits(double v) {
    return std::to_string(std::lround(v));
}

std::string name(const char* stem, int n) {
    return stem + std::to_string(n);
}

// A whole number within -limit..limit; 0 for no number.
int bounded(double v, int limit) {
    // A NaN, for instance from a non-numeric stored value, becomes 0 before it reaches clamp and
    // lround.
    if (std::isnan(v)) return 0;
    return static_cast<int>(std::lround(std::clamp(v, -double(limit), double(limit))));
}

// A cancelled choice (nullopt) or a height of 0 leaves every value as it was. With a chosen height
// of 12 or -12 and NFONTRATIO 2, CHEIGHTn becomes "-24".
void applyToValues(Registry& values, int n, const std::optional<FontChoice>& chosen) {
    if (!chosen || chosen->height == 0) return;
    values.set(name("CHEIGHT", n), Value::text(digits(-std::abs(chosen->height) * ratio(values))));
    values.set(name("CWIDTH", n), Value::text(digits(std::abs(chosen->width))));
    values.set(name("CFONT", n), Value::text(chosen->face));
}

}  // namespace

FontChoice fontPreset(const Registry& values, int n) {
    FontChoice f;
    if (const Value* face = values.find(name("CFONT", n)); face && face->isText())
        f.face = face->str();
    // Divides before clamping: CHEIGHTn "-24" with ratio 2 offers a height of -12.
    f.height = bounded(number(values, name("CHEIGHT", n)) / ratio(values), kMaxFontSize);
    f.width = bounded(number(values, name("CWIDTH", n)), kMaxFontSize);
    return f;
}

int screenFontPixels(const Registry& values, std::string* note) {
    const double height = number(values, "CHEIGHT0");
    // Negative is a character height; positive is a cell height, of which 0.8 is the character, so
    // 20 gives 16 pixels.
    double pixels = height < 0 ? -height : height * 0.8;
    if (std::isnan(pixels)) pixels = 0;
    // The half-pixel margin keeps 24.4, which rounds to the maximum, on the quiet path; 24.6 gets
    // the note.
    if (pixels <= kMaxScreenPixels + 0.5)
        return std::max(kMinScreenPixels, bounded(pixels, kMaxScreenPixels));
    if (note) {
        const Value* stored = values.find("CHEIGHT0");
        *note = "[Font] Height0=" + (stored ? numfmt::plain(*stored) : std::string()) +
                " is larger than the dialogs are laid out for; the screen font is " +
                std::to_string(kMaxScreenPixels) + " pixels high";
    }
    return kMaxScreenPixels;
}

bool applyFontChoice(Registry& values, Tini& ini, int n, const std::optional<FontChoice>& chosen,
                     std::string* error) {
    // n is checked before anything is touched, so a bad n changes neither the values nor the file.
    if (n < 1 || n > 6) {
        if (error) *error = "font " + std::to_string(n) + " does not exist (1-6)";
        return false;
    }
    applyToValues(values, n, chosen);
    ini.defer(true);
    // All six fonts are written, not just font n, so even a cancelled choice stores the current
    // values; a font whose program-wide value is missing is left as the file has it.
    for (const char* stem : {"CFONT", "CWIDTH", "CHEIGHT"}) {
        for (int i = 1; i <= 6; ++i) {
            const SettingDef* d = findSetting(name(stem, i));
            if (const Value* v = values.find(d->variable)) ini.set(d->section, d->key, *v);
        }
    }
    ini.defer(false);
    if (ini.flush()) return true;
    if (error) *error = ini.error();
    return false;
}

// The error text is preset for the case of no settings file, because only the branch with a file
// replaces it.
bool fontsel(Registry& values, FontChooser& chooser, Prompt& prompt, int n) {
    if (n < 1 || n > 6) return false;
    std::optional<FontChoice> chosen = chooser.choose(fontPreset(values, n));
    const std::string file = settingsFile(values);
    std::string error = "VARFILE names no settings file";
    // Without a file the choice still takes effect for this run, but the prompt reports it as
    // unsaved and false is returned.
    if (file.empty()) {
        applyToValues(values, n, chosen);
    } else {
        Tini ini(file);
        if (applyFontChoice(values, ini, n, chosen, &error)) return true;
    }
    prompt.stop("บันทึกรูปแบบอักษรลงแฟ้มค่าตัวแปรไม่ได้\n" + error, kTitle);
    return false;
}

}  // namespace wb::shell
