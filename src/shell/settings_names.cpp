/*
 * Gives the captions and formulas a site keeps in its settings file, with built-in captions for
 * keys the file lacks. caption() prefers the file's value and only otherwise converts the table's
 * UTF-8 default to code page 874; formula() has no table of defaults.
 */
#include "shell/settings_names.h"

#include "base/cp874.h"
#include "base/text.h"

namespace wb::shell {

namespace {

struct Caption {
    const char* key;
    const char* text;
};

// Keys not listed default to "" (Remark12, Remark13, Remark212, ...).
constexpr Caption kCaptions[] = {
    {"Remark11", "หมายเหตุ"},     {"Remark21", "หมายเหตุ"},   {"Remark31", "หมายเหตุ 1"},
    {"Remark32", "หมายเหตุ 2"},   {"Remark33", "หมายเหตุ 3"}, {"Remark34", "หมายเหตุ 4"},
    {"Remark41", "หมายเหตุ 1"},   {"Remark42", "หมายเหตุ 2"}, {"Remark43", "หมายเหตุ 3"},
    {"Remark44", "หมายเหตุ 4"},   {"Remark51", "หมายเหตุ"},   {"Adjust11", "หักความชื้น"},
    {"Adjust12", "หักสิ่งเจือปน"},   {"Adjust13", "หักน้ำหนัก"},   {"Adjust14", "หักค่าชั่ง"},
    {"Adjust15", "หักเบิกล่วงหน้า"}, {"Adjust16", "หักอื่นๆ"},     {"Adjust21", "หักความชื้น"},
    {"Adjust22", "หักสิ่งเจือปน"},   {"Adjust23", "หักน้ำหนัก"},   {"Adjust24", "หักค่าชั่ง"},
    {"Adjust25", "หักเบิกล่วงหน้า"}, {"Adjust26", "หักอื่นๆ"},     {"Adjust31", "หักน้ำหนัก 1"},
    {"Adjust32", "หักน้ำหนัก 2"},   {"Adjust33", "หักน้ำหนัก 3"}, {"Adjust34", "หักเงิน 1"},
    {"Adjust35", "หักเงิน 2"},     {"Adjust36", "หักเงิน 3"},   {"Adjust41", "หักน้ำหนัก 1"},
    {"Adjust42", "หักน้ำหนัก 2"},   {"Adjust43", "หักน้ำหนัก 3"}, {"Adjust44", "หักเงิน 1"},
    {"Adjust45", "หักเงิน 2"},     {"Adjust46", "หักเงิน 3"},   {"Remark211", "หมายเหตุ"},
    {"Remark221", "หมายเหตุ"},    {"Remark231", "หมายเหตุ"},  {"Remark241", "หมายเหตุ"},
    {"Remark311", "หมายเหตุ"},
};

}  // namespace

// Blanks are trimmed and case is ignored, so " remark11 " finds Remark11; keys not in the table
// give an empty view.
std::string_view nameDefault(std::string_view key) {
    key = trimBlanks(key);
    for (const Caption& c : kCaptions)
        if (equalNoCase(c.key, key)) return c.text;
    return {};
}

std::string caption(const IniFile& ini, std::string_view key) {
    // Whether the key is present decides, not whether it is empty: a key present with an empty
    // value gives that value, not the default.
    if (ini.has("Name", key)) return ini.get("Name", key);
    return cp874::fromUtf8(nameDefault(key));
}

std::string formula(const IniFile& ini, std::string_view key) {
    return ini.get("Variable", key);
}

}  // namespace wb::shell
