/*
 * Gathers the scale settings as texts, either from program-wide values or from the settings file's
 * "Comm" section, with the struct's defaults for anything absent. It also splits a port string at
 * fixed character positions into numbers with valOf.
 */
#include "scale/scale_settings.h"

#include "base/numfmt.h"

namespace wb::scale {

namespace {

// A position past the end gives 0, and substr shortens len at the end of the text. VAL's result is
// clamped to plus or minus one billion before the int cast. For "09600,E,7,1,002,005,005" the
// fields are baud 9600, start 2, head 5 and weight 5.
int valOf(std::string_view text, size_t pos, size_t len) {
    if (pos >= text.size()) return 0;
    double v = numfmt::val(text.substr(pos, len)).num();
    return v > 1e9 ? 1000000000 : v < -1e9 ? -1000000000 : static_cast<int>(v);
}

// A missing value leaves the default in place. A number is formatted and has its leading spaces
// removed, and a value of any other type also keeps the default.
void take(const Registry& r, std::string_view name, std::string& out) {
    const Value* v = r.find(name);
    if (!v) return;
    if (v->isText()) {
        out = v->str();
    } else if (v->isNumber()) {
        std::string s = numfmt::str(*v);
        size_t b = s.find_first_not_of(' ');
        out = b == std::string::npos ? std::string() : s.substr(b);
    }
}

}  // namespace

ScaleSettings ScaleSettings::fromRegistry(const Registry& r) {
    ScaleSettings s;
    // Values CCPORT1-CCPORT4 fill ports[0]-ports[3].
    for (int i = 0; i < 4; ++i) take(r, "CCPORT" + std::to_string(i + 1), s.ports[i]);
    take(r, "CCPORT", s.defaultScale);
    take(r, "CSTABLE", s.stable);
    take(r, "NINTERV", s.interval);
    take(r, "CWREAD", s.wread);
    take(r, "CMINUS", s.minus);
    take(r, "CTLDST", s.statbit);
    take(r, "CZEROW", s.zero);
    return s;
}

ScaleSettings ScaleSettings::fromIni(const IniFile& ini) {
    ScaleSettings s;
    for (int i = 0; i < 4; ++i)
        s.ports[i] = ini.get("Comm", "Port#" + std::to_string(i + 1), s.ports[i]);
    s.defaultScale = ini.get("Comm", "Default", s.defaultScale);
    s.stable = ini.get("Comm", "Stable", s.stable);
    s.interval = ini.get("Comm", "Timer", s.interval);
    s.wread = ini.get("Comm", "W.Read", s.wread);
    s.minus = ini.get("Comm", "Minus", s.minus);
    s.statbit = ini.get("Comm", "StatBit", s.statbit);
    s.zero = ini.get("Comm", "Zero", s.zero);
    return s;
}

CommDevices commDevices(const IniFile& ini) {
    CommDevices d = defaultCommDevices();
    for (int i = 0; i < 4; ++i) d[i] = ini.get("Comm", "Device" + std::to_string(i + 1), d[i]);
    return d;
}

PortString PortString::parse(std::string_view text) {
    PortString p;
    p.baud = valOf(text, 0, 5);
    // The line part is set only when the text runs past position 6; otherwise it stays empty.
    p.line = text.size() > 6 ? std::string(text.substr(6, 5)) : std::string();
    p.start = valOf(text, 12, 3);
    p.head = valOf(text, 16, 3);
    p.weight = valOf(text, 20, 3);
    return p;
}

std::string PortString::definition(char scale) const {
    return std::string("COM") + scale + ":" + std::to_string(baud) + "," + line;
}

bool PortString::layoutValid() const {
    // The baud rate is not checked here.
    return start >= 0 && start <= 255 && head >= 1 && weight >= 1;
}

// The value must begin with the whole of letter, so a value shorter than letter gives false; "12"
// tested against "1" is true.
bool settingIs(std::string_view value, std::string_view letter) {
    return value.substr(0, letter.size()) == letter && value.size() >= letter.size();
}

}  // namespace wb::scale
