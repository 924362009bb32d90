/*
 * Builds, for one weighing kind, the rows that tie the form's screen values to ticket fields and
 * controls. bind() looks up each field in the catalogue entry for the kind's ticket file and
 * copies its type, width and decimals. boundValues and loadedOnlyValues produce their rows through
 * bind(), and blankOf turns such a row into an empty value. The control lists are derived from
 * value names through controlOf. codeFields, gradeTables and triggerOf supply the code-table
 * checks and the trigger numbers the form reads.
 */
#include "weighing/weighing_values.h"

#include "storage/catalogue.h"

namespace wb::weighing {

// Drops the first character and prefixes O: "CWIN" gives "OWIN". The name must not be empty,
// because substr(1) throws std::out_of_range on an empty view.
std::string controlOf(std::string_view value) {
    return "O" + std::string(value.substr(1));
}

namespace {

std::vector<BoundValue> bind(const WeighingKind& k,
                             const std::vector<std::pair<std::string, std::string>>& names) {
    // The kind's ticket file and every named field must be in the catalogue, since both lookups
    // are dereferenced directly.
    const catalogue::TableDef& table = *catalogue::findTable(k.ticketFile);
    std::vector<BoundValue> out;
    for (auto& [value, field] : names) {
        const catalogue::FieldDef& f = *catalogue::findField(table, field);
        // Rows come out in the order of the names given.
        out.push_back({value, field, f.type, f.width, f.decimals});
    }
    return out;
}

}  // namespace

// A kind without goods gets 13 rows. A goods kind gets 32: six codes, a grade pair and 24 more
// fields.
std::vector<BoundValue> boundValues(const WeighingKind& k) {
    if (!k.goods) {
        std::vector<std::pair<std::string, std::string>> names = {
            {"CTICKET", "TICKET"}, {"CTRUCK", "TRUCK"}, {std::string(k.partyValue), "COMPANY"}};
        for (const char* f : {"REMARK1", "DAYIN", "TMIN", "WIN", "DAYOUT", "TMOUT", "WOUT",
                              "AMOUNT", "CASH", "DRCR"})
            names.push_back({"C" + std::string(f), f});
        return bind(k, names);
    }
    std::vector<std::pair<std::string, std::string>> names = {
        {"CTICKET", "TICKET"},   {"CTRUCK", "TRUCK"},   {std::string(k.partyValue), "COMPANY"},
        {"CPRODUCT", "PRODUCT"}, {"CWHOUSE", "WHOUSE"}, {"CUNIT", "UNIT"}};
    if (k.moistureGrades) {
        names.push_back({"CMOISTURE", "MOISTURE"});
        names.push_back({"CMIXTURE", "MIXTURE"});
    } else {
        names.push_back({"CQUALITY", "QUALITY"});
        names.push_back({"CREMARK4", "REMARK4"});
    }
    for (const char* f :
         {"REMARK1", "REMARK2", "REMARK3", "ADJ_W1", "ADJ_W2", "ADJ_W3", "ADJ_M1",   "ADJ_M2",
          "ADJ_M3",  "DAYIN",   "TMIN",    "WIN",    "DAYOUT", "TMOUT",  "WOUT",     "PRICE",
          "QTY",     "AMOUNT",  "CASH",    "DRCR",   "CHEQUE", "CHQ_NO", "CHQ_BANK", "RATE"})
        names.push_back({"C" + std::string(f), f});
    return bind(k, names);
}

std::vector<BoundValue> loadedOnlyValues(const WeighingKind& k) {
    // Goods kinds already bind CCHEQUE in boundValues, so only the hire kind loads it separately.
    if (k.goods) return {};
    return bind(k, {{"CCHEQUE", "CHEQUE"}});
}

// 'N' gives zero with the field's width and decimals, 'D' gives date 0, and any other type gives
// blanks of the field's width, for example 20 spaces for a width of 20.
Value blankOf(const BoundValue& b) {
    switch (b.type) {
        case 'N':
            return Value::number(0, b.width, b.decimals);
        case 'D':
            return Value::date(0);
        default:
            return Value::text(std::string(static_cast<size_t>(b.width), ' '));
    }
}

std::vector<std::string> fieldControls(const WeighingKind& k) {
    std::vector<std::string> out;
    for (const BoundValue& b : boundValues(k))
        if (b.value != "CRATE") out.push_back(controlOf(b.value));
    // After the bound fields come the party's name control, the product and warehouse name
    // controls for goods kinds, and ONET last.
    out.push_back(controlOf(k.partyName));
    if (k.goods) {
        out.push_back("OPRONAME");
        out.push_back("OWHONAME");
    }
    out.push_back("ONET");
    return out;
}

std::vector<std::string> entryControls(const WeighingKind& k) {
    if (!k.goods) return {controlOf(k.partyValue), "OREMARK1"};
    std::vector<std::string> out = {controlOf(k.partyValue), "OPRODUCT", "OWHOUSE", "OUNIT"};
    if (k.moistureGrades) {
        out.push_back("OMOISTURE");
        out.push_back("OMIXTURE");
    } else {
        out.push_back("OQUALITY");
        out.push_back("OREMARK4");
    }
    for (const char* c : {"OREMARK1", "OREMARK2", "OREMARK3"}) out.push_back(c);
    return out;
}

std::vector<std::string> moneyControls() {
    return {"OADJ_W1", "OADJ_W2", "OADJ_W3", "OPRICE",  "OADJ_M1", "OADJ_M2",
            "OADJ_M3", "OCASH",   "ODRCR",   "OCHEQUE", "OCHQ_NO", "OCHQ_BANK"};
}

std::vector<std::string> moneyControls(const WeighingKind& k) {
    if (!k.goods) return {"OAMOUNT", "OCASH", "ODRCR"};
    return moneyControls();
}

std::vector<std::string> payButtonControls(const WeighingKind& k) {
    std::vector<std::string> out;
    // payButtons of zero or less gives no buttons; 3 gives OPAY1, OPAY2 and OPAY3.
    for (int i = 1; i <= k.payButtons; ++i) out.push_back("OPAY" + std::to_string(i));
    return out;
}

std::vector<CodeField> codeFields(const WeighingKind& k) {
    if (!k.goods) return {};
    // The second member is the code-table number. An empty name means the code fills no name
    // value, which holds for unit and every grade.
    std::vector<CodeField> out = {{"CPRODUCT", 3, "CPRONAME", "PRODUCT"},
                                  {"CWHOUSE", 5, "CWHONAME", "WHOUSE"},
                                  {"CUNIT", 6, "", "UNIT"}};
    if (k.moistureGrades) {
        out.push_back({"CMOISTURE", 8, "", "MOISTURE"});
        out.push_back({"CMIXTURE", 9, "", "MIXTURE"});
    } else {
        // REMARK4 is an entry control of these kinds but has no code-table check.
        out.push_back({"CQUALITY", 10, "", "QUALITY"});
    }
    return out;
}

std::vector<std::string_view> gradeTables(const WeighingKind& k) {
    if (!k.goods) return {};
    if (k.moistureGrades) return {"MOISTURE", "MIXTURE"};
    return {"QUALITY"};
}

int triggerOf(std::string_view value) {
    static constexpr std::string_view kOrder[] = {"CREMARK1", "CREMARK2", "CREMARK3", "CWIN",
                                                  "CWOUT",    "CADJ_W1",  "CADJ_W2",  "CADJ_W3",
                                                  "CPRICE",   "CADJ_M1",  "CADJ_M2",  "CADJ_M3"};
    // A linear search that returns the position plus one: "CPRICE" sits at index 8 and gives 9,
    // and "CTRUCK" is not listed and gives 0.
    for (size_t i = 0; i < std::size(kOrder); ++i)
        if (value == kOrder[i]) return static_cast<int>(i) + 1;
    return 0;
}

}  // namespace wb::weighing
