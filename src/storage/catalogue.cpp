/*
 * Looks up and derives facts from the table catalogue that tables() returns. Lookups are linear
 * and compare names without regard to case, returning the first match or nullptr. The other
 * functions turn a TableDef into its folder setting name, record length, per-user file name and
 * dbf field list.
 */
#include "storage/catalogue.h"

#include <utility>

#include "base/text.h"

namespace wb::catalogue {

const TableDef* findTable(std::string_view name) {
    for (const TableDef& t : tables())
        if (equalNoCase(t.name, name)) return &t;
    return nullptr;
}

std::vector<const TableDef*> tablesForAlias(std::string_view alias) {
    std::vector<const TableDef*> found;
    for (const TableDef& t : tables())
        for (std::string_view a : t.aliases)
            if (equalNoCase(a, alias)) {
                // break keeps a table listed once even when several of its aliases match.
                found.push_back(&t);
                break;
            }
    return found;
}

const FieldDef* findField(const TableDef& table, std::string_view name) {
    for (const FieldDef& f : table.fields)
        if (equalNoCase(f.name, name)) return &f;
    return nullptr;
}

std::string_view dirSetting(Dir dir) {
    switch (dir) {
        case Dir::Codes:
            return "CDRV1";
        case Dir::Transactions:
            return "CDRV2";
        case Dir::Work:
            return "CDRV4";
    }
    // Reached only for a value outside the enum.
    return "";
}

int recordLength(const TableDef& table) {
    // Starts at 1 for the record's deletion-flag byte; fields of widths 10 and 8 give 19.
    int len = 1;
    for (const FieldDef& f : table.fields) len += f.width;
    return len;
}

std::string workFileName(const TableDef& table, std::string_view user) {
    std::string name(table.file);
    switch (table.userPart) {
        case UserPart::None:
            break;
        // File "TMP" with user "  AB C " gives "TMPAB C" here and "TMPABC" under NoBlanks. An
        // all-blank user adds nothing.
        case UserPart::Trimmed: {
            size_t b = user.find_first_not_of(' ');
            if (b != std::string_view::npos)
                name.append(user.substr(b, user.find_last_not_of(' ') - b + 1));
            break;
        }
        case UserPart::NoBlanks:
            for (char c : user)
                if (c != ' ') name.push_back(c);
            break;
    }
    return name;
}

std::vector<dbf::Field> dbfFields(const TableDef& table) {
    std::vector<dbf::Field> out;
    // The fields are copied in the catalogue's order, which the dbf layout then follows.
    out.reserve(table.fields.size());
    for (const FieldDef& f : table.fields) {
        dbf::Field d;
        d.name = std::string(f.name);
        d.type = f.type;
        d.width = f.width;
        d.decimals = f.decimals;
        out.push_back(std::move(d));
    }
    return out;
}

}  // namespace wb::catalogue
