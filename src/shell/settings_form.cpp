/*
 * Keeps the settings dialog's fields as a fixed table and applies their checks and clean-ups to
 * the program-wide values they are bound to. open() pads the path fields for editing. valid()
 * checks one field and may complete a path. canClose() runs valid() over the fields in table
 * order. closed() trims and normalises the values before SAVEINI writes them. After each value the
 * form rewrites, the view is refreshed so its control shows the new text.
 */
#include "shell/settings_form.h"

#include "base/cp874.h"
#include "base/text.h"
#include "shell/settings.h"
#include "shell/settings_paths.h"

namespace wb::shell {

namespace {

using C = VarsetCheck;
constexpr const char* kPortPicture = "99999,!,9,9,999,999,999";

constexpr const char* kPages[] = {"&Path", "&Communicate", "&Miscellaneous"};

// Table order is the order of rows on each page and decides which failing field canClose() focuses
// first.
constexpr VarsetField kFields[] = {
    {0, "&ตารางรหัส", "CDRV1", "@S30", C::Path},
    {0, "โ&ปรแกรม", "CDRV2", "@S30", C::Path},
    {0, "&สำเนา", "CDRV3", "@S30", C::Path},
    {0, "&ทำงาน", "CDRV4", "@S30", C::Path},
    {1, "Port#&1", "CCPORT1", kPortPicture, C::None},
    {1, "Port#&2", "CCPORT2", kPortPicture, C::None},
    {1, "Port#&3", "CCPORT3", kPortPicture, C::None},
    {1, "Port#&4", "CCPORT4", kPortPicture, C::None},
    {1, "เครื่อง&ชั่ง", "CCPORT", "9", C::Scale},
    {1, "I/O &Port", "CIOADDR", "99999", C::None},
    {1, "Line &Feed", "CPLENGHT", "99999", C::None},
    {1, "อุปกรณ์ 1", "CDEVICE1", "@S30", C::Device},
    {1, "อุปกรณ์ 2", "CDEVICE2", "@S30", C::Device},
    {1, "อุปกรณ์ 3", "CDEVICE3", "@S30", C::Device},
    {1, "อุปกรณ์ 4", "CDEVICE4", "@S30", C::Device},
    {2, "เ&สียงพูด", "CSYSSOUND", "!", C::YesNo},
    {2, "&บรรทัด", "CPAGEL", "99999", C::None},
    {2, "&บันทึกแก้ไข", "CAUDITR", "!", C::YesNo},
    {2, "Preview", "CPRINTER", "!", C::YesNo},
};

// Matching ignores case, and a name that is not in the table gives nullptr, which valid() lets
// pass.
const VarsetField* findField(std::string_view variable) {
    for (const VarsetField& f : kFields)
        if (equalNoCase(f.variable, variable)) return &f;
    return nullptr;
}

}  // namespace

std::span<const char* const> VarsetForm::pages() {
    return kPages;
}
std::span<const VarsetField> VarsetForm::fields() {
    return kFields;
}

// CDRV1 gives ODRV1; an empty name gives an empty control name rather than "O".
std::string VarsetForm::control(std::string_view variable) {
    return variable.empty() ? std::string() : "O" + std::string(variable.substr(1));
}

VarsetForm::VarsetForm(Registry& values, View& view, Prompt& prompt)
    : values_(values), view_(view), prompt_(prompt) {}

void VarsetForm::open() {
    for (const VarsetField& f : kFields) {
        if (f.check != C::Path) continue;
        const Value* v = values_.find(f.variable);
        std::string text = v && v->isText() ? v->str() : std::string();
        // Padding to kPathWidth (60) gives the entry blanks to type into; a longer path is kept
        // whole, and a missing or non-text value becomes 60 blanks.
        if (text.size() < kPathWidth) text.resize(kPathWidth, ' ');
        values_.set(f.variable, Value::text(std::move(text)));
        view_.refresh(control(f.variable));
    }
    prompt_.sound(kOpenSound);
}

bool VarsetForm::valid(std::string_view variable) {
    const VarsetField* f = findField(variable);
    if (!f) return true;
    const Value* v = values_.find(f->variable);
    const std::string text = v && v->isText() ? v->str() : std::string();
    // The checks use the trimmed text, while a path completion below works from the untrimmed
    // text, so leading blanks stay.
    const std::string_view given = trimBlanks(text);
    switch (f->check) {
        case C::Path: {
            if (given.empty()) {
                prompt_.alert(kNoPath, kTitle);
                return false;
            }
            // endsWithSeparator ignores trailing blanks, so a padded "data/" passes unchanged.
            if (endsWithSeparator(text)) return true;
            // A folder typed without its final separator gets it, in the style typed.
            std::string fixed(text.substr(0, text.find_last_not_of(' ') + 1));
            // '\' is used only when the path has '\' and no '/': "C:\DATA" gives "C:\DATA\", but
            // "a\b/c" gives "a\b/c/".
            fixed += fixed.find('/') == std::string::npos && fixed.find('\\') != std::string::npos
                         ? '\\'
                         : '/';
            if (fixed.size() < kPathWidth) fixed.resize(kPathWidth, ' ');
            values_.set(f->variable, Value::text(std::move(fixed)));
            view_.refresh(control(f->variable));
            return true;
        }
        case C::YesNo:
            // No message is shown here; a bad switch only keeps the focus in its field.
            return equalNoCase(given, "Y") || equalNoCase(given, "N");
        case C::Scale:
            // Exactly one character from '1' to '4'; "01" or "5" fails.
            if (given.size() == 1 && given[0] >= '1' && given[0] <= '4') return true;
            prompt_.alert(kBadScale, kTitle);
            return false;
        case C::Device:
            if (!given.empty()) return true;
            prompt_.alert(kNoDevice, kTitle);
            return false;
        case C::None:
            break;
    }
    return true;
}

void VarsetForm::ok() {
    view_.close();
}

bool VarsetForm::canClose() {
    for (const VarsetField& f : kFields) {
        // Stops at the first failing field. Fields before it have already run valid(), so their
        // paths may already be completed.
        if (valid(f.variable)) continue;
        view_.focus(control(f.variable));
        return false;
    }
    return true;
}

// Values that are missing or not text are skipped.
bool VarsetForm::closed() {
    const std::string file = settingsFile(values_);
    for (const VarsetField& f : kFields) {
        const Value* v = values_.find(f.variable);
        if (!v || !v->isText()) continue;
        // normalisePath uses VARFILE's path, so a blank or drive-letter path becomes its default
        // folder.
        if (f.check == C::Path)
            values_.set(f.variable, Value::text(normalisePath(v->str(), f.variable, file)));
        else if (f.check == C::Device || f.check == C::Scale)
            values_.set(f.variable, Value::text(std::string(trimBlanks(v->str()))));
        else if (f.check == C::YesNo)
            values_.set(f.variable, Value::text(cp874::upper(trimBlanks(v->str()))));
    }
    std::string error;
    // On a failed write the cleaned values stay in memory, and the stop box gives the reason.
    if (saveini(values_, &error)) return true;
    prompt_.stop("บันทึกค่าตัวแปรลงแฟ้มไม่ได้\n" + error, kTitle);
    return false;
}

}  // namespace wb::shell
