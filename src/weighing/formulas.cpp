/*
 * Reads one weighing kind's formula expressions from section Variable into a Formulas value.
 */
#include "weighing/formulas.h"

namespace wb::weighing {

Formulas readFormulas(const IniFile& ini, int kind) {
    const std::string k = std::to_string(kind);
    // Each key is the word, then the kind, then an optional row number.
    auto get = [&](const std::string& word, const std::string& row = {}) {
        return ini.get("Variable", word + k + row);
    };
    Formulas f;
    for (int i = 0; i < 3; ++i) {
        const std::string row = std::to_string(i + 1);
        f.var[i] = get("Var", row);
        f.adjustWeight[i] = get("Adjust", row);
        // For kind 2 and i = 0 this reads Var21, Adjust21 and, for money, Adjust24.
        f.adjustMoney[i] = get("Adjust", std::to_string(i + 4));
    }
    for (int i = 0; i < 4; ++i) f.remark[i] = get("Remark", std::to_string(i + 1));
    f.price = get("Price");
    f.qty = get("Qty");
    f.amount = get("Amount");
    return f;
}

}  // namespace wb::weighing
