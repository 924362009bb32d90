// Captions and formulas that a site keeps in its settings file, read by the weighing,
// money and production screens each time they open (never written back, not even their
// defaults).
//
// Section "Name" holds captions: RemarkNk (remark k of screen N), AdjustNk (deduction k of
// weighing kind N). The screen numbers are the weighing kinds 1-5, 21-24 for payments,
// receipts, loans given and loans taken, and 31 for production. Section "Variable" holds
// formulas under the same and further keys (Qty1-Qty4, Price1-Price4, Amount1-Amount5,
// VarNk, Amount21-Amount24); a missing formula is "".
#pragma once

#include <string>
#include <string_view>

#include "base/inifile.h"

namespace wb::shell {

// The default caption of a key of section "Name" (UTF-8; "" for keys without one). Keys
// match without regard to ASCII case.
std::string_view nameDefault(std::string_view key);

// A caption as code page 874 text: the file's value, or the default when the key is missing.
std::string caption(const IniFile& ini, std::string_view key);

// A formula of section "Variable" as code page 874 text; "" when missing.
std::string formula(const IniFile& ini, std::string_view key);

}  // namespace wb::shell
