/*
 * Holds the settings table (file section and key, registry variable, default, kind, whether saved)
 * and moves values between the settings file and the registry. loadSettings() reads every entry,
 * normalises paths against the file's location and turns Number entries into numbers once all are
 * read. saveini() writes back only the saved entries, to the file that VARFILE names.
 * settingText() and settingDefault() give single values without touching the registry.
 */
#include "shell/settings.h"

#include <algorithm>
#include <cmath>

#include "base/cp874.h"
#include "base/numfmt.h"
#include "base/text.h"
#include "shell/settings_paths.h"

namespace wb::shell {

namespace {

using K = SettingKind;
// Entries marked kRead are loaded into the registry but never written back by saveini().
constexpr bool kSaved = true;
constexpr bool kRead = false;

// This is the shared default of the four port entries; kLine is shared by Modem and Connect.
constexpr const char* kPort = "09600,E,7,1,002,005,005";
constexpr const char* kLine = "COM2:9600,N,8,1";

// Path defaults are the Windows ones, kept for reference; on this platform they are
// folders beside the settings file (settings_paths.h).
constexpr SettingDef kSettings[] = {
    {"Data", "Name", "CHLINE", "บริษัท ริเจล จำกัด", K::Text, kSaved},
    {"Data", "Address1", "CHADDR1", "", K::Text, kSaved},
    {"Data", "Address2", "CHADDR2", "", K::Text, kSaved},
    {"Data", "Address3", "CHADDR3", "", K::Text, kSaved},
    {"Data", "Tax ID", "CHTAXID", "", K::Text, kSaved},
    {"Data", "Branch", "CHBRANCH", "000", K::Text, kSaved},
    {"Font", "Font0", "CFONT0", "MS Sans Serif", K::Text, kSaved},
    {"Font", "Width0", "CWIDTH0", "0", K::Text, kSaved},
    {"Font", "Height0", "CHEIGHT0", "-10", K::Text, kSaved},
    {"Font", "Font1", "CFONT1", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width1", "CWIDTH1", "0", K::Text, kSaved},
    {"Font", "Height1", "CHEIGHT1", "-10", K::Text, kSaved},
    {"Font", "Font2", "CFONT2", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width2", "CWIDTH2", "0", K::Text, kSaved},
    {"Font", "Height2", "CHEIGHT2", "-10", K::Text, kSaved},
    {"Font", "Font3", "CFONT3", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width3", "CWIDTH3", "0", K::Text, kSaved},
    {"Font", "Height3", "CHEIGHT3", "-10", K::Text, kSaved},
    {"Font", "Font4", "CFONT4", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width4", "CWIDTH4", "8", K::Text, kSaved},
    {"Font", "Height4", "CHEIGHT4", "30", K::Text, kSaved},
    {"Font", "Font5", "CFONT5", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width5", "CWIDTH5", "16", K::Text, kSaved},
    {"Font", "Height5", "CHEIGHT5", "50", K::Text, kSaved},
    {"Font", "Font6", "CFONT6", "EucrosiaUPC", K::Text, kSaved},
    {"Font", "Width6", "CWIDTH6", "24", K::Text, kSaved},
    {"Font", "Height6", "CHEIGHT6", "80", K::Text, kSaved},
    {"Font", "Pen1", "CPEN1", "1", K::Text, kSaved},
    {"Font", "Pen2", "CPEN2", "3", K::Text, kSaved},
    {"Font", "Pen3", "CPEN3", "6", K::Text, kSaved},
    {"Font", "Ratio", "NFONTRATIO", "1", K::Number, kRead},
    {"Path", "Table", "CDRV1", "C:\\RIGEL85\\", K::Path, kSaved},
    {"Path", "Exe", "CDRV2", "C:\\RIGEL85\\", K::Path, kSaved},
    {"Path", "BackUp", "CDRV3", "A:\\", K::Path, kSaved},
    {"Path", "Work", "CDRV4", "C:\\RIGEL85\\", K::Path, kSaved},
    {"Comm", "Port#1", "CCPORT1", kPort, K::Text, kSaved},
    {"Comm", "Port#2", "CCPORT2", kPort, K::Text, kSaved},
    {"Comm", "Port#3", "CCPORT3", kPort, K::Text, kSaved},
    {"Comm", "Port#4", "CCPORT4", kPort, K::Text, kSaved},
    {"Comm", "Default", "CCPORT", "1", K::Text, kSaved},
    {"Comm", "Modem", "TMPORT", kLine, K::Text, kSaved},
    {"Comm", "Connect", "TPORT", kLine, K::Text, kSaved},
    {"Comm", "I/O", "CIOADDR", "640", K::Text, kSaved},
    {"Comm", "Device1", "CDEVICE1", "/dev/ttyS0", K::Text, kSaved},
    {"Comm", "Device2", "CDEVICE2", "/dev/ttyS1", K::Text, kSaved},
    {"Comm", "Device3", "CDEVICE3", "/dev/ttyS2", K::Text, kSaved},
    {"Comm", "Device4", "CDEVICE4", "/dev/ttyS3", K::Text, kSaved},
    {"Comm", "Out#1", "CIOADD1", "002", K::Text, kSaved},
    {"Comm", "Out#2", "CIOADD2", "001", K::Text, kSaved},
    {"Comm", "Reset", "CIOADD3", "000", K::Text, kSaved},
    {"Comm", "Mode", "CIOADD4", "130", K::Text, kSaved},
    {"Comm", "LPT", "CPPORT", "111", K::Text, kSaved},
    {"Comm", "Feed", "CPLENGHT", "5", K::Text, kSaved},
    {"Comm", "W.Read", "CWREAD", "1", K::Text, kRead},
    {"Comm", "Minus", "CMINUS", "0", K::Text, kRead},
    {"Comm", "Stable", "CSTABLE", "3", K::Text, kRead},
    {"Comm", "Timer", "NINTERV", "300", K::Text, kRead},
    {"Comm", "StatBit", "CTLDST", "3", K::Text, kRead},
    {"Comm", "Zero", "CZEROW", "0", K::Text, kRead},
    {"Misc", "Sound", "CSYSSOUND", "Y", K::Text, kSaved},
    {"Misc", "PageL", "CPAGEL", "60", K::Text, kSaved},
    {"Misc", "Audit", "CAUDITR", "N", K::Text, kSaved},
    {"Misc", "Printer", "CPRINTER", "Y", K::Text, kSaved},
    {"Misc", "Factor", "CPRNFAC", "2.0", K::Number, kSaved},
    {"Misc", "Order", "CORCTRL", "0", K::Text, kRead},
    {"Misc", "Track", "CTRACK", "0", K::Text, kRead},
    {"Misc", "Fact", "CCLOCK", "0", K::Text, kRead},
    {"Calc", "Decimal", "CDECCOR", "Y", K::Text, kSaved},
    {"Calc", "Payment", "CPAYCASE", "1", K::Text, kRead},
};

}  // namespace

std::span<const SettingDef> settingDefs() {
    return kSettings;
}

// Matches the variable name without regard to case and returns the first match, or nullptr when
// there is none.
const SettingDef* findSetting(std::string_view variable) {
    for (const SettingDef& d : kSettings)
        if (equalNoCase(d.variable, variable)) return &d;
    return nullptr;
}

// Path entries ignore the table's text and take a folder beside the settings file. Other defaults
// are held as UTF-8 in the table and converted to code page 874.
std::string settingDefault(const SettingDef& def, const std::string& iniPath) {
    if (def.kind == SettingKind::Path) return defaultFolder(def.variable, iniPath);
    return cp874::fromUtf8(def.def);
}

// Gives the first path entry, in table order, whose text value contains control bytes; absent or
// non-text values are passed over.
const SettingDef* pathWithControlBytes(const Registry& values) {
    for (const SettingDef& d : kSettings) {
        if (d.kind != SettingKind::Path) continue;
        const Value* v = values.find(d.variable);
        if (v && v->isText() && hasControlBytes(v->str())) return &d;
    }
    return nullptr;
}

// The file's value is used when the key is present, otherwise the default; paths are normalised
// whichever way they came.
std::string settingText(const IniFile& ini, const SettingDef& def, const std::string& iniPath) {
    std::string text = ini.has(def.section, def.key) ? ini.get(def.section, def.key)
                                                     : settingDefault(def, iniPath);
    if (def.kind == SettingKind::Path) return normalisePath(text, def.variable, iniPath);
    return text;
}

bool loadSettings(Registry& values, Tini& ini, std::string* error) {
    // The reads run between defer(true) and defer(false), and the result is whether ini.flush()
    // succeeds; on failure ini.error() goes into error when one is given.
    ini.defer(true);
    for (const SettingDef& d : kSettings) {
        const std::string def = settingDefault(d, ini.path());
        std::string text = ini.get(d.section, d.key, Value::text(def)).str();
        switch (d.kind) {
            case SettingKind::Text:
                values.set(d.variable, Value::text(std::move(text)));
                break;
            case SettingKind::Path:
                values.set(d.variable, Value::text(normalisePath(text, d.variable, ini.path())));
                break;
            case SettingKind::Number:
                // Made numbers below, once every key is read.
                values.set(d.variable, Value::text(std::move(text)));
                break;
        }
    }
    // In this second pass each Number entry's text is parsed with numfmt::val. NFONTRATIO is then
    // forced to at least 1 by absolute value, keeping its decimals: "-3" becomes 3, while "0.5"
    // and "0" become 1.
    for (const SettingDef& d : kSettings) {
        if (d.kind != SettingKind::Number) continue;
        Value n = numfmt::val(values.get(d.variable).str());
        if (equalNoCase(d.variable, "NFONTRATIO"))
            n = Value::number(std::max(1.0, std::fabs(n.num())), n.decimals());
        values.set(d.variable, n);
    }
    ini.defer(false);
    if (ini.flush()) return true;
    if (error) *error = ini.error();
    return false;
}

bool loadSettings(Registry& values, const std::string& iniPath, std::string* error) {
    Tini ini(iniPath);
    return loadSettings(values, ini, error);
}

bool saveini(const Registry& values, Tini& ini, std::string* error) {
    ini.defer(true);
    for (const SettingDef& d : kSettings) {
        // Only saved entries are set, and one whose variable is missing from the registry is not
        // set at all.
        if (!d.saved) continue;
        if (const Value* v = values.find(d.variable)) ini.set(d.section, d.key, *v);
    }
    ini.defer(false);
    if (ini.flush()) return true;
    if (error) *error = ini.error();
    return false;
}

bool saveini(const Registry& values, std::string* error) {
    const std::string file = settingsFile(values);
    // Fails before any file is opened when VARFILE is absent, non-text or empty.
    if (file.empty()) {
        if (error) *error = "VARFILE names no settings file";
        return false;
    }
    Tini ini(file);
    return saveini(values, ini, error);
}

std::string settingsFile(const Registry& values) {
    const Value* v = values.find("VARFILE");
    return v && v->isText() ? v->str() : std::string();
}

}  // namespace wb::shell
