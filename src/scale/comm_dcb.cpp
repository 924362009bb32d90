// Reading a line definition in the mode syntax.
#include <charconv>
#include <vector>

#include "base/text.h"
#include "scale/comm.h"

namespace wb::scale {

namespace {

// Nine digits always fit an int. from_chars rejects "+5" and trailing text such as "96x", and the
// final test rejects "-5".
bool wholeNumber(std::string_view s, int& out) {
    if (s.empty() || s.size() > 9) return false;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size() && out >= 0;
}

// Only these two-digit values change: "19" becomes 19200, while "9600" or "110" stay as written.
int expandBaud(int baud) {
    switch (baud) {
        case 11:
            return 110;
        case 15:
            return 150;
        case 30:
            return 300;
        case 60:
            return 600;
        case 12:
            return 1200;
        case 24:
            return 2400;
        case 48:
            return 4800;
        case 96:
            return 9600;
        case 19:
            return 19200;
        default:
            return baud;
    }
}

}  // namespace

// state is emptied first, so every false return leaves it invalid. Any text up to the first colon
// is skipped: "COM1:9600,E,7,1" splits into "9600", "E", "7" and "1".
bool buildcommdcb(std::string_view definition, LineState& state) {
    state = LineState{};
    std::string_view rest = trimSpace(definition);
    if (size_t colon = rest.find(':'); colon != std::string_view::npos)
        rest = rest.substr(colon + 1);

    std::vector<std::string_view> parts;
    // Empty pieces are kept, so "9600,,7,1" still has four parts and then fails at the parity
    // check.
    while (true) {
        size_t comma = rest.find(',');
        parts.push_back(trimSpace(rest.substr(0, comma)));
        if (comma == std::string_view::npos) break;
        rest = rest.substr(comma + 1);
    }
    if (parts.size() != 4) return false;

    LineState s;
    // A baud of 0 is refused before expansion.
    if (!wholeNumber(parts[0], s.baud) || s.baud == 0) return false;
    s.baud = expandBaud(s.baud);

    if (parts[1].size() != 1) return false;
    // OR-ing 0x20 lowers ASCII capitals, so "e" and "E" both give even parity.
    switch (parts[1][0] | 0x20) {
        case 'n':
            s.parity = LineState::Parity::None;
            break;
        case 'e':
            s.parity = LineState::Parity::Even;
            break;
        case 'o':
            s.parity = LineState::Parity::Odd;
            break;
        case 'm':
            s.parity = LineState::Parity::Mark;
            break;
        case 's':
            s.parity = LineState::Parity::Space;
            break;
        default:
            return false;
    }

    if (!wholeNumber(parts[2], s.dataBits) || s.dataBits < 5 || s.dataBits > 8) return false;

    // Stop bits must match the text exactly; "1.50" or "3" fail.
    if (parts[3] == "1")
        s.stopBits = LineState::StopBits::One;
    else if (parts[3] == "1.5")
        s.stopBits = LineState::StopBits::OneAndHalf;
    else if (parts[3] == "2")
        s.stopBits = LineState::StopBits::Two;
    else
        return false;

    state = s;
    return true;
}

}  // namespace wb::scale
