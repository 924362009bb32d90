// readScaleWeight(ini, scale, which, limit, prompt): one weight from a scale indicator, read
// as the scale dialog of the weighing screens reads it, without a screen: the scale settings
// of the settings file (section "Comm", the port string and device of scale `scale`, '1' to
// '4'), the same port, frames and ticks, waiting for bytes in poll() on the port's wake
// descriptor between ticks. `which` is 1 for a weigh-in, 2 for a weigh-out (as READW).
//
// The weight is taken when it is stable and above 0, as the dialog takes it by itself; with
// nobody to look at the figure a stable 0 (no truck on the bridge) is never taken, and with
// W.Read "2" the stable weight is accepted on the person's behalf. nullopt when the reading
// ends without a weight, the reason told through `prompt` in Thai: no signal or a port that
// cannot be used (the dialog's messages), or no stable weight within `limit`.
#pragma once

#include <chrono>
#include <optional>

#include "base/inifile.h"
#include "base/prompt.h"

namespace wbctl {

inline constexpr const char* kNotStable = "น้ำหนักไม่นิ่งภายในเวลาที่กำหนด";

std::optional<double> readScaleWeight(const wb::IniFile& ini, char scale, int which,
                                      std::chrono::milliseconds limit, wb::Prompt& prompt);

}  // namespace wbctl
