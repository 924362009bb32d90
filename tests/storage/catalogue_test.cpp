// The table catalogue as data: structural limits of the DBF/NTX formats, keys that name only
// their own fields, widths the system fixes, widths that must agree between tables, lookups,
// and the link-key routine.
#include "storage/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "base/error.h"
#include "storage/indent.h"

namespace wb::catalogue {
namespace {

// Uppercases through unsigned char, because std::toupper on a negative char is undefined. The sets
// below compare names in this folded form, so "Code" and "CODE" count as one name.
std::string upper(std::string_view s) {
    std::string u(s);
    for (char& c : u) c = char(std::toupper(static_cast<unsigned char>(c)));
    return u;
}

// Looks a table up by name and throws if none is found, so a misspelt name fails the test with a
// message instead of dereferencing a null pointer.
const TableDef& table(std::string_view name) {
    const TableDef* t = findTable(name);
    if (!t) throw std::runtime_error("no table " + std::string(name));
    return *t;
}

// Same as table() for a field. It throws for an unknown table as well as for an unknown field of a
// known table.
const FieldDef& field(std::string_view tableName, std::string_view fieldName) {
    const FieldDef* f = findField(table(tableName), fieldName);
    if (!f)
        throw std::runtime_error("no field " + std::string(tableName) + "." +
                                 std::string(fieldName));
    return *f;
}

TEST(Catalogue, FieldsFitTheDbfFormat) {
    // A name is a letter followed by at most nine letters, digits or underscores, which gives the
    // ten-character limit of a DBF field name.
    const std::regex namePattern("[A-Za-z][A-Za-z0-9_]{0,9}");
    for (const TableDef& t : tables()) {
        SCOPED_TRACE(std::string(t.name));
        EXPECT_FALSE(t.fields.empty());
        EXPECT_LE(t.fields.size(), 128u);
        // The record length from recordLength(t) must stay within 4000 bytes.
        EXPECT_LE(recordLength(t), 4000);
        std::set<std::string> seen;
        for (const FieldDef& f : t.fields) {
            SCOPED_TRACE(std::string(f.name));
            EXPECT_TRUE(std::regex_match(std::string(f.name), namePattern));
            // insert().second is false when the folded name is already in the set, so fields that
            // differ only in case are reported as duplicates.
            EXPECT_TRUE(seen.insert(upper(f.name)).second) << "duplicate field";
            switch (f.type) {
                case 'C':
                    EXPECT_GE(f.width, 1);
                    EXPECT_LE(f.width, 254);
                    EXPECT_EQ(f.decimals, 0);
                    break;
                case 'N':
                    EXPECT_GE(f.width, 1);
                    EXPECT_LE(f.width, 17);
                    // Decimals must leave room for the point and at least one digit before it. For
                    // example, N 13.3 passes because 3 < 12, while N 4.3 fails because 3 is not
                    // less than 3.
                    if (f.decimals > 0) {
                        EXPECT_LT(f.decimals, f.width - 1);
                    }
                    EXPECT_GE(f.decimals, 0);
                    break;
                case 'D':
                    // A date is stored as eight characters with no decimals.
                    EXPECT_EQ(f.width, 8);
                    EXPECT_EQ(f.decimals, 0);
                    break;
                case 'L':
                    EXPECT_EQ(f.width, 1);
                    EXPECT_EQ(f.decimals, 0);
                    break;
                default:
                    // Only the types C, N, D and L are accepted; any other letter fails the test
                    // and names the type.
                    ADD_FAILURE() << "type " << f.type;
            }
        }
    }
}

// Width of a key made of fields and DTOS(date field) joined by "+"; every name in it must
// be a field of the table (the only function is DTOS, and only on a date).
int keyWidth(const TableDef& t, std::string_view key) {
    // A DTOS term matches in any letter case and may carry spaces inside and around the
    // parentheses. The regexes are static, so they are compiled once for all calls.
    static const std::regex dtosTerm(R"(\s*DTOS\(\s*([A-Za-z_]\w*)\s*\)\s*)", std::regex::icase);
    // Any term that is not a DTOS call must be a bare identifier, which is then looked up as a
    // field.
    static const std::regex fieldTerm(R"(\s*([A-Za-z_]\w*)\s*)");
    int width = 0;
    std::string k(key);
    size_t start = 0;
    for (;;) {
        // The key is split at each '+'. When no '+' remains, npos makes substr take the rest of
        // the string as the last term.
        size_t plus = k.find('+', start);
        std::string term =
            k.substr(start, plus == std::string::npos ? std::string::npos : plus - start);
        std::smatch m;
        // DTOS is tried first, because "DTOS(X)" is not a bare identifier and would otherwise fall
        // through to the error.
        if (std::regex_match(term, m, dtosTerm)) {
            const FieldDef* f = findField(t, m[1].str());
            if (!f) throw std::runtime_error("DTOS of unknown field " + m[1].str());
            if (f->type != 'D') throw std::runtime_error("DTOS of a non-date " + m[1].str());
            // DTOS of a date always adds eight characters. For example, "DTOS(DAYIN)+TMIN+TICKET"
            // gives 8 + 8 + 6 = 22 when TMIN is 8 wide and TICKET is 6, which matches the 22 the
            // test below expects.
            width += 8;
        } else if (std::regex_match(term, m, fieldTerm)) {
            const FieldDef* f = findField(t, m[1].str());
            if (!f) throw std::runtime_error("unknown field " + m[1].str());
            // Only character fields may be joined directly. A numeric or date field inside a '+'
            // key is refused.
            if (f->type != 'C') throw std::runtime_error("joined non-text " + m[1].str());
            width += f->width;
        } else {
            // This catches an empty key, an empty term as in "A++B", and any call other than DTOS.
            throw std::runtime_error("cannot read term '" + term + "'");
        }
        if (plus == std::string::npos) break;
        start = plus + 1;
    }
    return width;
}

TEST(Catalogue, KeysNameOwnFieldsAndFitAnIndex) {
    std::set<std::string> indexFiles;
    for (const TableDef& t : tables()) {
        SCOPED_TRACE(std::string(t.name));
        // Focus must lie between 0 and the number of indexes. A table with indexes that is not
        // marked optional needs at least 1.
        EXPECT_GE(t.focus, 0);
        EXPECT_LE(t.focus, int(t.indexes.size()));
        if (!t.indexes.empty() && !t.optional) {
            EXPECT_GE(t.focus, 1);
        }
        for (const IndexDef& ix : t.indexes) {
            SCOPED_TRACE(std::string(ix.key));
            // Index file names must be unique among tables that are not work tables, compared
            // case-insensitively. Work tables are left out of this check.
            if (t.kind != Kind::Work) {
                EXPECT_TRUE(indexFiles.insert(upper(ix.file)).second);
            }
            int w = 0;
            // If keyWidth throws, w stays 0, so the check on the next line fails too.
            EXPECT_NO_THROW(w = keyWidth(t, ix.key));
            EXPECT_GT(w, 0);
            // The width of every key must be between 1 and 250 characters.
            EXPECT_LE(w, 250);
        }
    }
    // The key scan itself refuses what it must.
    const TableDef& w = table("WDATA1");
    // TMIN exists, but it is not a date, so DTOS of it is refused.
    EXPECT_THROW(keyWidth(w, "DTOS(TMIN)+TICKET"), std::runtime_error);
    // TRUK is not a field of the table.
    EXPECT_THROW(keyWidth(w, "STAT+TRUK"), std::runtime_error);
    // WIN is a field, but it is not of type C, so joining it is refused.
    EXPECT_THROW(keyWidth(w, "STAT+WIN"), std::runtime_error);
    EXPECT_EQ(keyWidth(w, "DTOS(DAYIN)+TMIN+TICKET"), 22);
}

TEST(Catalogue, WeighingTablesHaveTheirThreeIndexFiles) {
    for (int k = 1; k <= 5; ++k) {
        std::string name = "WDATA" + std::to_string(k);
        SCOPED_TRACE(name);
        const TableDef& t = table(name);
        // ASSERT is used so that the index checks below never read past a shorter vector.
        ASSERT_EQ(t.indexes.size(), 3u);
        EXPECT_EQ(t.indexes[0].file, name);
        EXPECT_EQ(t.indexes[1].file, name + "2");
        EXPECT_EQ(t.indexes[2].file, name + "3");
        EXPECT_EQ(t.indexes[0].key, "STAT+TRUCK");
        EXPECT_EQ(t.indexes[1].key, "DTOS(DAYIN)+TMIN+TICKET");
        EXPECT_EQ(t.indexes[2].key, "COMPANY+ACCOUNT");
        // Together with the range check above, focus 2 refers to the second entry, the
        // DTOS(DAYIN)+TMIN+TICKET key.
        EXPECT_EQ(t.focus, 2);
    }
}

TEST(Catalogue, NamesAndAliasesAreUnambiguous) {
    std::set<std::string> names;
    std::set<std::pair<Dir, std::string>> files;
    for (const TableDef& t : tables()) {
        SCOPED_TRACE(std::string(t.name));
        // Table names must be unique regardless of case.
        EXPECT_TRUE(names.insert(upper(t.name)).second);
        if (t.kind != Kind::Work) {
            // Uniqueness is checked on the pair of directory and folded file name, so two tables
            // may share a file name if their directories differ. Work tables are left out.
            EXPECT_TRUE(files.insert({t.dir, upper(t.file)}).second);
        }
        std::set<std::string> own;
        // Aliases must be unique within one table only. The same alias may belong to several
        // tables, as "account" does below.
        for (std::string_view a : t.aliases) EXPECT_TRUE(own.insert(upper(a)).second);
    }
    // An alias spelled like a table's name selects that table and no other, so that
    // "company->name" always means the customer table.
    for (const TableDef& t : tables())
        for (std::string_view a : t.aliases)
            if (const TableDef* named = findTable(a)) {
                SCOPED_TRACE(std::string(a));
                // An alias that is also a table's name must belong to that very table.
                EXPECT_EQ(named, &t);
                // It must also resolve to exactly one table.
                EXPECT_EQ(tablesForAlias(a).size(), 1u);
            }
}

// One expected field layout, given as table, field, type, width and decimals.
struct FixedWidth {
    const char* table;
    const char* field;
    char type;
    int width;
    int decimals;
};

TEST(Catalogue, WidthsTheSystemFixes) {
    const FixedWidth cases[] = {
        {"WDATA1", "STAT", 'C', 1, 0},       {"WDATA3", "TICKET", 'C', 6, 0},
        {"WDATA5", "TMIN", 'C', 8, 0},       {"WDATA2", "TMOUT", 'C', 8, 0},
        {"WDATA4", "ACCOUNT", 'C', 1, 0},    {"WDATA1", "PRINT", 'N', 2, 0},
        {"MONEY3", "PRINT", 'N', 2, 0},      {"STOCK1", "PRINT", 'N', 2, 0},
        {"MONEY1", "TICKET", 'C', 6, 0},     {"MONEY2", "INDENT", 'C', 15, 0},
        {"STOCK1", "INDENT", 'C', 15, 0},    {"DETAIL1", "INDENT", 'C', 15, 0},
        {"DETAIL2", "RECORD", 'C', 15, 0},   {"DETAIL3", "DOC_NO", 'C', 6, 0},
        {"DETAIL1", "TIME", 'C', 8, 0},      {"AUDIT", "TIME", 'C', 8, 0},
        {"WDATA1", "PRICE", 'N', 13, 3},     {"WDATA1", "QTY", 'N', 12, 2},
        {"DETAIL3", "QTY", 'N', 13, 3},      {"EMPLOYEE", "PASS_W", 'C', 6, 0},
        {"EMPLOYEE", "TRUSTEE", 'C', 42, 0}, {"EMPLOYEE", "CODE", 'C', 15, 0},
        {"DOCPRN", "Code", 'C', 200, 0},     {"REPPRN", "CODE", 'C', 200, 0},
        {"DATASEL", "Type", 'C', 3, 0},      {"DATASEL", "Check", 'C', 1, 0},
        {"DATASEL", "Ticket", 'C', 6, 0},    {"DATASEL", "Date", 'D', 8, 0},
        {"DATASEL", "Time", 'C', 8, 0},      {"DATASEL", "Total", 'N', 12, 2},
        {"DATASEL", "DrCr", 'N', 12, 2},     {"DATASEL", "Amount", 'N', 12, 2},
        {"D_ACC", "TYPE", 'C', 10, 0},       {"D_ACC", "UNIT", 'C', 10, 0},
        {"D_ACC", "BORROW", 'N', 12, 2},     {"D_GLR", "DESCRIPT", 'C', 80, 0},
        {"D_GLR", "BALANCE", 'N', 12, 2},
    };
    for (const FixedWidth& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.field);
        const FieldDef* f = findField(table(c.table), c.field);
        // ASSERT stops this case before f is dereferenced when the field is missing.
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->type, c.type);
        EXPECT_EQ(f->width, c.width);
        EXPECT_EQ(f->decimals, c.decimals);
    }
    // The field counts of the three work tables are pinned, so adding a field to any of them fails
    // this test.
    EXPECT_EQ(table("DATASEL").fields.size(), 8u);
    EXPECT_EQ(table("D_ACC").fields.size(), 13u);
    EXPECT_EQ(table("D_GLR").fields.size(), 8u);
}

// Values that travel between tables by seek, relation or copy need the same width at both
// ends: a seek with a longer value finds nothing, a copy into a narrower field cuts it.
TEST(Catalogue, WidthsAgreeWhereValuesTravel) {
    // A field in table a whose values meet field fb of table b.
    struct Pair {
        const char* a;
        const char* fa;
        const char* b;
        const char* fb;
    };
    const Pair same[] = {
        {"WDATA1", "TRUCK", "TRUCKDT", "CODE"},      // relation and truck entry
        {"WDATA1", "COMPANY", "FARMER", "CODE"},     //
        {"WDATA3", "COMPANY", "COMPANY", "CODE"},    //
        {"WDATA1", "PRODUCT", "PRODUCT", "CODE"},    //
        {"WDATA1", "WHOUSE", "WHOUSE", "CODE"},      //
        {"WDATA1", "UNIT", "UNIT", "CODE"},          //
        {"WDATA1", "MOISTURE", "MOISTURE", "CODE"},  //
        {"WDATA1", "MIXTURE", "MIXTURE", "CODE"},    //
        {"WDATA3", "QUALITY", "QUALITY", "CODE"},    //
        {"PRODUCT", "UNIT1", "UNIT", "CODE"},        //
        {"STOCK", "CODE", "PRODUCT", "CODE"},        //
        {"APACC", "CODE", "FARMER", "CODE"},         //
        {"ARACC", "CODE", "COMPANY", "CODE"},        //
        {"ORACC", "COMPANY", "COMPANY", "CODE"},     //
        {"DETAIL1", "TICKET", "WDATA1", "TICKET"},   // line -> ticket by the weighing key
        {"DETAIL1", "TIME", "WDATA1", "TMIN"},       //
        {"DETAIL1", "INDENT", "MONEY1", "INDENT"},   //
        {"DETAIL1", "DOC_NO", "MONEY1", "TICKET"},   //
        {"DETAIL3", "CODE", "PRODUCT", "CODE"},      //
        {"DATASEL", "Ticket", "WDATA1", "TICKET"},   //
        {"DATASEL", "Time", "WDATA1", "TMIN"},       //
        {"WDATA1", "STAFF", "EMPLOYEE", "CODE"},     // STAFF holds the user code
        {"AUDIT", "STAFF", "EMPLOYEE", "CODE"},      //
        {"D_ACC", "PRODUCT", "PRODUCT", "CODE"},     // report work tables take codes whole
        {"D_ACC", "COMPANY", "COMPANY", "CODE"},     //
        {"D_ACC", "FARMER", "FARMER", "CODE"},       //
        {"D_ACC", "TICKET", "WDATA1", "TICKET"},     //
    };
    for (const Pair& p : same) {
        SCOPED_TRACE(std::string(p.a) + "." + p.fa + " ~ " + p.b + "." + p.fb);
        // Both the type and the width must match. Decimals are not compared.
        EXPECT_EQ(field(p.a, p.fa).type, field(p.b, p.fb).type);
        EXPECT_EQ(field(p.a, p.fa).width, field(p.b, p.fb).width);
    }
    // The order number is read from the first 10 characters of REMARK4.
    EXPECT_EQ(field("ORACC", "CODE").width, 10);
    EXPECT_GE(field("WDATA3", "REMARK4").width, 10);
    // Amounts and quantities fit the work tables' N 12.2.
    for (const char* f : {"AMOUNT", "QTY", "CASH", "DRCR", "CHEQUE", "CLEAR"}) {
        SCOPED_TRACE(f);
        // Width minus decimals counts the places left for the integer part. N 12.2 leaves 10, so
        // each field here may have at most 10 such places. For example, N 13.3 passes with exactly
        // 10.
        EXPECT_LE(field("WDATA1", f).width - field("WDATA1", f).decimals, 12 - 2);
    }
    // The largest audited text, a remark, fits the audit record.
    EXPECT_GE(field("AUDIT", "OLDDATA").width, field("WDATA1", "REMARK1").width);
    EXPECT_GE(field("AUDIT", "NEWDATA").width, field("WDATA1", "REMARK1").width);
    // The sample ticket reference has 12 characters, so the audit TICKET field must be at least 12
    // wide.
    EXPECT_GE(field("AUDIT", "TICKET").width, int(std::string("TRK01-000123").size()));
}

// Counts the characters of the decimal form of v, which equals the number of digits for the
// non-negative values used here.
int digits(long v) {
    return int(std::to_string(v).size());
}

TEST(Catalogue, SealAndCounterFieldsHoldTheirLargestValues) {
    // 63714 has 5 digits.
    const long maxChecksum = 63714;                // sum modulo 63715
    // 65535 + 86399 = 151934, which has 6 digits.
    const long maxRandom = 65535 + 86399;          // draw plus seconds since midnight
    // 63714 + 80 + 40617 = 104411, which has 6 digits.
    const long maxKey = maxChecksum + 80 + 40617;  // check sum + (random mod 81) + 40617
    for (int k = 1; k <= 5; ++k) {
        std::string t = "WDATA" + std::to_string(k);
        SCOPED_TRACE(t);
        EXPECT_GE(field(t, "DATA1").width, digits(maxChecksum));
        EXPECT_GE(field(t, "DATA2").width, digits(maxRandom));
        EXPECT_GE(field(t, "DATA3").width, digits(maxKey));
        for (const char* f : {"DATA1", "DATA2", "DATA3", "WIN", "WOUT"})
            EXPECT_EQ(field(t, f).decimals, 0) << f;
        // The seal sums WIN and WOUT as text in their width: the five tables must agree.
        EXPECT_EQ(field(t, "WIN").width, field("WDATA1", "WIN").width);
        // TRUCK must also be equally wide in all five tables.
        EXPECT_EQ(field(t, "TRUCK").width, field("WDATA1", "TRUCK").width);
    }
    EXPECT_GE(field("WDATA1", "WIN").width, digits(999999));  // the scale shows "999,999"
    // A counter at 999999 is stored as 1000000 after the next draw, not as an overflow.
    EXPECT_GE(field("CONSEC", "CSNO").width, digits(1000000));
}

TEST(Catalogue, LookupsIgnoreCase) {
    EXPECT_EQ(findTable("wdata1"), findTable("WDATA1"));
    EXPECT_EQ(findTable("Wdata1")->name, "WDATA1");
    EXPECT_EQ(findTable("nosuch"), nullptr);
    // The empty name matches no table.
    EXPECT_EQ(findTable(""), nullptr);
    EXPECT_EQ(findField(table("STOCK"), "whouse"), findField(table("STOCK"), "WHOUSE"));
    // STOCK has no PRICE field, so the lookup returns null instead of throwing.
    EXPECT_EQ(findField(table("STOCK"), "PRICE"), nullptr);

    // The lambda turns the returned pointers into names and keeps their order. The vector
    // comparisons below therefore also fix the order in which tablesForAlias returns tables.
    auto names = [](std::string_view alias) {
        std::vector<std::string> out;
        for (const TableDef* t : tablesForAlias(alias)) out.emplace_back(t->name);
        return out;
    };
    using V = std::vector<std::string>;
    EXPECT_EQ(names("account"), (V{"APACC", "ARACC"}));
    EXPECT_EQ(names("Data1"), (V{"WDATA1", "WDATA3"}));
    EXPECT_EQ(names("DATA2"), (V{"WDATA2", "WDATA4"}));
    EXPECT_EQ(names("order"), (V{"ORACC"}));
    EXPECT_EQ(names("Status"), (V{"STOCK", "APACC", "ARACC", "ORACC"}));
    EXPECT_EQ(names("DocPrn"), (V{"DOCPRN"}));
    // An alias that belongs to no table gives an empty list, not an error.
    EXPECT_EQ(names("LOGGER"), V{});
    EXPECT_EQ(names("nosuch"), V{});

    // dirSetting maps a table's directory to the name of a setting. Tables in different
    // directories map to different settings.
    EXPECT_EQ(dirSetting(table("WDATA1").dir), "CDRV2");
    EXPECT_EQ(dirSetting(table("CONSEC").dir), "CDRV1");
    EXPECT_EQ(dirSetting(table("DATASEL").dir), "CDRV4");
}

TEST(Catalogue, WorkFileNamesCarryTheUser) {
    // For a work table, the prefix is joined to the user name.
    EXPECT_EQ(workFileName(table("DOCPRN"), "SOMCHAI"), "P_SOMCHAI");
    // Spaces around the name are trimmed, and the inner space is kept.
    EXPECT_EQ(workFileName(table("REPPRN"), "  AB C  "), "R_AB C");
    // For DATASEL, every space is removed, including the inner one.
    EXPECT_EQ(workFileName(table("DATASEL"), " AB C "), "T_ABC");
    EXPECT_EQ(workFileName(table("D_ACC"), "AB"), "D_AB");
    // A blank user name leaves the prefix alone.
    EXPECT_EQ(workFileName(table("D_GLR"), "   "), "D_");
    // A table that is not a work table keeps its own file name, whatever the user.
    EXPECT_EQ(workFileName(table("WDATA1"), "AB"), "WDATA1");
}

TEST(Catalogue, DbfFieldsFollowTheCatalogue) {
    const TableDef& t = table("WDATA1");
    std::vector<dbf::Field> spec = dbfFields(t);
    ASSERT_EQ(spec.size(), t.fields.size());
    for (size_t i = 0; i < spec.size(); ++i) {
        SCOPED_TRACE(spec[i].name);
        // dbfFields must keep the catalogue's field order as well as every attribute.
        EXPECT_EQ(spec[i].name, t.fields[i].name);
        EXPECT_EQ(spec[i].type, t.fields[i].type);
        EXPECT_EQ(spec[i].width, t.fields[i].width);
        EXPECT_EQ(spec[i].decimals, t.fields[i].decimals);
    }
    EXPECT_EQ(spec.front().name, "STAT");
    EXPECT_EQ(spec.back().name, "DATA3");
    // The leading 1 is the record's deletion flag. The rest is Type 3 + Check 1 + Ticket 6 + Date
    // 8 + Time 8 + three N 12 fields, 63 bytes in all.
    EXPECT_EQ(recordLength(table("DATASEL")), 1 + 3 + 1 + 6 + 8 + 8 + 12 * 3);
}

TEST(Catalogue, EveryTableCanBeCreated) {
    // The DBF layer's own checks for a new table accept every layout of the catalogue.
    for (const TableDef& t : tables()) {
        SCOPED_TRACE(std::string(t.name));
        std::vector<dbf::Field> checked;
        // If checkNewFields throws, checked stays empty and the length comparison below fails.
        EXPECT_NO_THROW(checked = dbf::checkNewFields(dbfFields(t), std::string(t.name)));
        // The record length computed by the DBF layer must agree with the catalogue's own.
        EXPECT_EQ(dbf::recordLength(checked), recordLength(t));
    }
}

TEST(Catalogue, RunningNumberCodes) {
    auto codes = runningNumberCodes();
    std::set<std::string_view> unique(codes.begin(), codes.end());
    // Exactly ten running-number codes are expected, all of them distinct.
    EXPECT_EQ(codes.size(), 10u);
    EXPECT_EQ(unique.size(), codes.size());
    for (const char* c : {"TRK01", "TRK05", "MON01", "MON04", "STK01"})
        EXPECT_TRUE(unique.count(c)) << c;
    // The MON_n and STK_n forms are document kinds but not running numbers.
    for (const char* c : {"MON_1", "MON_2", "STK_1"}) EXPECT_FALSE(unique.count(c)) << c;
    auto kinds = documentKindCodes();
    std::set<std::string_view> all(kinds.begin(), kinds.end());
    EXPECT_EQ(all.size(), kinds.size());
    // Every running-number code must also be a document kind.
    for (std::string_view c : codes) EXPECT_TRUE(all.count(c)) << c;
    for (const char* c : {"MON_1", "MON_2", "STK_1"}) EXPECT_TRUE(all.count(c)) << c;
    // Every document-kind code must fit the CODE field of CONSEC.
    for (std::string_view c : kinds) EXPECT_LE(int(c.size()), field("CONSEC", "CODE").width);
}

}  // namespace
}  // namespace wb::catalogue

namespace wb {
namespace {

// A link key is the 8-character date followed by hundredths of a second since midnight, padded
// with zeros to seven digits. For example, 4523 * 100 + 99 = 452399 becomes "0452399".
TEST(LinkKey, IsDateSecondsAndHundredths) {
    struct Case {
        const char* dtos;
        int cs;
        const char* key;
    };
    const Case cases[] = {
        {"20260115", 0, "202601150000000"},
        {"20260115", 7, "202601150000007"},
        {"20260115", 4523 * 100 + 99, "202601150452399"},
        {"19991231", 8639999, "199912318639999"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        std::string k = linkKey(c.dtos, c.cs);
        EXPECT_EQ(k, c.key);
        EXPECT_EQ(k.size(), 15u);
    }
    // Keys sort in time.
    EXPECT_LT(linkKey("20260115", 8639999), linkKey("20260116", 0));
    EXPECT_LT(linkKey("20260115", 999), linkKey("20260115", 1000));
}

TEST(LinkKey, RefusesWhatIsNotAMoment) {
    // The date must be eight characters long.
    EXPECT_THROW(linkKey("2026011", 0), Error);
    EXPECT_THROW(linkKey("        ", 0), Error);
    EXPECT_THROW(linkKey("2026-1-1", 0), Error);
    EXPECT_THROW(linkKey("20260115", -1), Error);
    // The hundredths must lie in 0..8639999, so -1 and 8640000 are both refused.
    EXPECT_THROW(linkKey("20260115", 8640000), Error);
}

// A clock that stands still until the routine pauses; each pause is one hundredth.
struct FakeClock {
    std::string day = "20260115";
    int cs = 360000;  // 01:00:00.00
    // Counts the pause calls, which the tests compare with the number of steps the routine had to
    // wait.
    int pauses = 0;
    // The returned callable captures this, so the FakeClock must outlive it. Each call reads the
    // current day and cs.
    LinkKeys::Now now() {
        return [this] { return LinkKeyClock{day, cs}; };
    }
    // Each pause advances the clock by one hundredth. This is the only way time moves forward in
    // these tests.
    LinkKeys::Pause pause() {
        return [this] {
            ++pauses;
            ++cs;
        };
    }
};

TEST(LinkKey, KeyInUseIsNotHandedOutAgain) {
    FakeClock clock;
    LinkKeys keys;
    std::set<std::string> detail = {"202601150360000", "202601150360001"};
    // The predicate reports keys already present in the detail set. The routine skips 360000 and
    // 360001 and pauses once for each.
    auto taken = [&](const std::string& k) { return detail.count(k) > 0; };
    EXPECT_EQ(keys.indent(clock.now(), taken, clock.pause()), "202601150360002");
    EXPECT_EQ(clock.pauses, 2);
}

TEST(LinkKey, KeysMadeWithinOneHundredthDiffer) {
    // Lines stored in a loop faster than the clock ticks: each gets its own key although
    // none of them is a document key the detail table could find.
    FakeClock clock;
    LinkKeys keys;
    auto none = [](const std::string&) { return false; };
    std::set<std::string> made;
    // The taken predicate never reports a key and the clock only moves on a pause. So the distinct
    // keys here must come from the state kept in the one LinkKeys object: the first call needs no
    // pause, and each of the next four needs one.
    for (int i = 0; i < 5; ++i) made.insert(keys.indent(clock.now(), none, clock.pause()));
    EXPECT_EQ(made.size(), 5u);
    EXPECT_EQ(*made.begin(), "202601150360000");
    EXPECT_EQ(*made.rbegin(), "202601150360004");
    EXPECT_EQ(clock.pauses, 4);

    // The next day starts afresh and needs no pause.
    clock.day = "20260116";
    clock.cs = 360000;
    // On a new day, the same hundredth gives a different key, so no pause is taken and the count
    // stays at 4.
    EXPECT_EQ(keys.indent(clock.now(), none, clock.pause()), "202601160360000");
    EXPECT_EQ(clock.pauses, 4);
}

}  // namespace
}  // namespace wb
