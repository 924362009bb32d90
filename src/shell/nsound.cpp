/*
 * Finds numbered sound files in CDRV1's sounds folder and plays them, and turns a number into the
 * recording codes that speak it. soundFile() resolves a path, tsound() plays it, and nsound()
 * plays each code from nsoundSequence() in turn with the Number prefix.
 */
#include "shell/nsound.h"

#include <cstdio>

#include "base/numfmt.h"
#include "storage/fsname.h"

namespace wb::shell {

namespace {

std::string text(const Registry& values, std::string_view name) {
    const Value* v = values.find(name);
    return v && v->isText() ? v->str() : std::string();
}

bool digit(char c) {
    return c >= '0' && c <= '9';
}

// The value of two positions as VAL reads them (" 1" is 1).
int pairValue(char tens, char units) {
    // Blanks count as 0: (' ', '5') gives 5 and ('1', '5') gives 15.
    return (digit(tens) ? (tens - '0') * 10 : 0) + (digit(units) ? units - '0' : 0);
}

// Tens: twenty is its own word, ten is said without a digit.
void sayTens(char c, std::vector<int>& out) {
    if (c == '2') {
        out.insert(out.end(), {22, 10});
    } else if (c == '1') {
        out.push_back(10);
    } else if (digit(c) && c != '0') {
        out.insert(out.end(), {c - '0', 10});
    }
}

void sayWith(char c, int word, std::vector<int>& out) {
    if (digit(c) && c != '0') out.insert(out.end(), {c - '0', word});
}

}  // namespace

std::string soundFile(int number, std::string_view prefix, const Registry& values) {
    // This is a case-sensitive prefix test: "Y" and "YES" switch sounds on, while "y" or an empty
    // value switch them off.
    if (text(values, "CSYSSOUND").rfind("Y", 0) != 0) return {};
    const std::string dir = text(values, "CDRV1");
    if (dir.empty()) return {};
    char num[16];
    // Pads to two digits at least: 7 gives "07" and 123 gives "123".
    std::snprintf(num, sizeof num, "%02d", number);
    const auto sounds = fsname::findFile(dir, "sounds");
    if (!sounds) return {};
    const auto file = fsname::findFile(*sounds, std::string(prefix) + num + ".wav");
    return file ? *file : std::string();
}

bool tsound(int number, int flags, std::string_view prefix, const Registry& values, Sound& player) {
    const std::string file = soundFile(number, prefix, values);
    if (!file.empty()) player.play(file, flags == 0);
    return true;
}

// Example for 1250 with flags 0: s is "     1250.00" and the blanks add nothing. s[5] gives 1,12,
// s[6] gives 2,11 and s[7] gives 5,10. s[8] is '0' and adds nothing, then 21 closes, for
// 1,12,2,11,5,10,21.
std::vector<int> nsoundSequence(double number, int flags) {
    std::vector<int> out;
    const std::string s = numfmt::str(number, 12, 2);
    if (number <= 0) {
        out.push_back(0);
    } else if (s.size() == 12) {
        sayWith(s[0], 11, out);
        sayTens(s[1], out);
        if (s[2] == '0') {
            out.push_back(15);
        } else if (s[2] == '1' && pairValue(s[1], s[2]) >= 10) {
            out.insert(out.end(), {16, 15});
        } else if (digit(s[2])) {
            out.insert(out.end(), {s[2] - '0', 15});
        }
        sayWith(s[3], 14, out);
        sayWith(s[4], 13, out);
        sayWith(s[5], 12, out);
        sayWith(s[6], 11, out);
        sayTens(s[7], out);
        if (s[8] == '1' && pairValue(s[7], s[8]) >= 10) {
            out.push_back(16);
        } else if (digit(s[8]) && s[8] != '0') {
            out.push_back(s[8] - '0');
        }
    }
    if (flags == 0) out.push_back(21);
    return out;
}

void nsound(double number, int flags, const Registry& values, Sound& player) {
    // Each code plays with flags 0, to its end, so the recorded words follow one another without
    // overlapping.
    for (int code : nsoundSequence(number, flags)) tsound(code, 0, kNumberPrefix, values, player);
}

}  // namespace wb::shell
