// The program's numbered sounds (TSOUND), spoken weights (NSOUND) and the browse colour of
// deleted rows (SELCOLOR).
//
// tsound(number, flags, prefix): when CSYSSOUND begins with "Y", plays the file
// CDRV1 + "sounds/" + prefix + the number in two digits + ".wav" (found whatever its letter
// case) if it exists. flags 1 plays in the background and returns at once; 0 plays to the
// end first. A missing file or sounds switched off play nothing. Always true.
//
// nsound(number, flags) speaks a whole number in Thai from the recordings "NumberNN.wav",
// each played to its end, in the order nsoundSequence() gives: the digits 0-9, 10 ten,
// 11 hundred, 12 thousand, 13 ten thousand, 14 hundred thousand, 15 million, 16 the final
// "one" after tens, 22 the "two" of twenty, and 21 the closing word (said when flags is 0).
// The number is read as STR(number, 12, 2): nine digit positions, decimals not spoken; a
// number of 0 or below is said as 0. A number too large for that width (a billion or more)
// has no digits to speak.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/registry.h"
#include "base/sound.h"

namespace wb::shell {

inline constexpr const char* kSoundPrefix = "TSound";
inline constexpr const char* kNumberPrefix = "Number";

// The file tsound() would play; "" when none (sounds off, no CDRV1, no such file).
std::string soundFile(int number, std::string_view prefix = kSoundPrefix,
                      const Registry& values = Registry::global());

bool tsound(int number, int flags = 1, std::string_view prefix = kSoundPrefix,
            const Registry& values = Registry::global(), Sound& player = sound());

// The recording codes that speak `number`.
std::vector<int> nsoundSequence(double number, int flags = 0);
void nsound(double number, int flags = 0, const Registry& values = Registry::global(),
            Sound& player = sound());

// 255 (red) for true, 0 (black) for false.
inline int selcolor(bool condition) {
    return condition ? 255 : 0;
}

}  // namespace wb::shell
