// The settings of the scales, as the weight reader uses them.
//
// They are kept as the texts of the settings file; the reader interprets them when it
// opens a scale (numbers with VAL, switches by their first character). Defaults are those
// of a new settings file. ScaleSettings comes either from the program-wide values that
// start-up loads (CCPORT1 ... CZEROW) or straight from a settings file (wbctl).
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "base/inifile.h"
#include "base/registry.h"
#include "scale/frame.h"
#include "scale/port_posix.h"

namespace wb::scale {

inline constexpr const char* kDefaultPortString = "09600,E,7,1,002,005,005";

struct ScaleSettings {
    std::array<std::string, 4> ports = {kDefaultPortString, kDefaultPortString, kDefaultPortString,
                                        kDefaultPortString};  // CCPORT1-4
    std::string defaultScale = "1";                           // CCPORT
    std::string stable = "3";      // CSTABLE: equal readings that make a weight stable
    std::string interval = "300";  // NINTERV: milliseconds between ticks
    std::string wread = "1";       // CWREAD: "2" = a stable weight is taken by hand
    std::string minus = "0";       // CMINUS: "1" = the frame has a sign bit
    std::string statbit = "3";     // CTLDST: position of the status character
    std::string zero = "0";        // CZEROW: "1" = start from a stable zero

    // Names that are not declared keep their default.
    static ScaleSettings fromRegistry(const Registry& registry);
    // Section "Comm": Port#1-Port#4, Default, Stable, Timer, W.Read, Minus, StatBit, Zero.
    static ScaleSettings fromIni(const IniFile& ini);
};

// Section "Comm", keys Device1-Device4: the devices behind COM1-COM4.
CommDevices commDevices(const IniFile& ini);

// One scale's port string, "09600,E,7,1,002,005,005": positions 1-5 the baud rate, 7-11
// parity, data bits and stop bits, 13-15 the start character code, 17-19 the head length,
// 21-23 the weight length. Numbers are read with VAL, so a short or garbled string gives
// zeros that layoutValid() and the line definition then refuse.
struct PortString {
    int baud = 0;
    std::string line;  // positions 7-11, e.g. "E,7,1"
    int start = 0;
    int head = 0;
    int weight = 0;

    static PortString parse(std::string_view text);
    // "COM" + scale + ":" + baud + "," + line, e.g. "COM1:9600,E,7,1".
    std::string definition(char scale) const;
    bool layoutValid() const;
};

// True when a setting compared with `letter` is on: its value begins with it.
bool settingIs(std::string_view value, std::string_view letter);

}  // namespace wb::scale
