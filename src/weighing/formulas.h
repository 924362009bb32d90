// The formula settings of one weighing kind (section "Variable" of the settings file), read
// once when the weighing form opens and kept by it. Each is an expression text in code page
// 874; "" means no formula. Keys, for kind k: "Var" k "1".."3", "Remark" k "1".."4",
// "Adjust" k "1".."3" (weight deductions), "Price" k, "Adjust" k "4".."6" (money
// deductions), "Qty" k and "Amount" k.
#pragma once

#include <array>
#include <string>

#include "base/inifile.h"

namespace wb::weighing {

struct Formulas {
    std::array<std::string, 3> var;
    std::array<std::string, 4> remark;  // remarks 1 to 4
    std::array<std::string, 3> adjustWeight;
    std::array<std::string, 3> adjustMoney;
    std::string price;
    std::string qty;
    std::string amount;
};

// Missing keys give "" (the defaults; nothing is written back).
Formulas readFormulas(const IniFile& ini, int kind);

}  // namespace wb::weighing
