// Tables written by other xBase programs (the samples folder, read-only): they open with
// their record counts and their fields read as those programs wrote them.
#include <sys/stat.h>

#include "storage/dbf_fixture.h"

namespace wb::dbftest {
namespace {

// One field value to check in a given record of a sample table.
struct Expect {
    uint32_t recno;
    const char* field;
    Value value;  // text compared without trailing blanks
};

// The header facts a sample must report, plus the values to spot-check.
struct Sample {
    const char* file;
    uint32_t count;
    int fields;
    uint16_t headerLen;
    uint8_t codePage;
    std::vector<Expect> values;
};

// Strips trailing spaces only, since text fields come back padded with blanks to their width.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

TEST(DbfSamples, OtherProgramsTablesOpenWithTheirCountsAndValues) {
    // The folder comes from the build as WB_SAMPLES_DIR; without it the test is skipped rather
    // than failed.
    const std::string dir = WB_SAMPLES_DIR;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) GTEST_SKIP() << "no samples folder at " << dir;

    // 322 is 32 + 9*32 + 1; several samples store one byte more than that sum (386 for 11 fields
    // against 385, 194 for 5 against 193), so the open must accept a header longer than its
    // descriptors.
    const Sample samples[] = {
        {"set1/customer.dbf",
         20,
         9,
         322,
         0x00,
         {{1, "FIRSTNAME", Value::text("Robert")},
          {1, "CUSTNUM", Num(2)},
          {20, "LASTNAME", Value::text("Mahoney")}}},
        // Junk after the NUL of a name ("FAX\0E\0S\0") and in reserved bytes.
        {"set2/Customer.dbf",
         20,
         9,
         322,
         0x00,
         {{1, "firstname", Value::text("Todd")}, {1, "FAX", Value::text("(212)764-1877")}}},
        // Header length without the pad byte; an empty date and blank numbers.
        {"set2/Orders.dbf",
         95,
         10,
         353,
         0x00,
         {{1, "ORDERPRICE", Num(2495)},
          {1, "ORDER_DATE", Day(1993, 1, 12)},
          {95, "SHIP_DATE", Value::date(date::kEmpty)},
          {95, "CUSTNUM", Num(0)}}},
        {"set3/TEST2ANSI.DBF",
         224,
         3,
         130,
         0x03,
         {{1, "DATEFIELD", Day(2019, 1, 7)}, {1, "NUMFIELD", Num(0)}}},
        {"set4/TEST1OEM.DBF",
         255,
         3,
         130,
         0x01,
         {{1, "DATEFIELD", Day(1801, 2, 2)},
          {255, "NUMFIELD", Num(255)},
          {255, "DATEFIELD", Day(2055, 4, 4)}}},
        // The header says 250; stale bytes of an old record follow the end mark.
        {"set5/customer.dbf",
         250,
         11,
         386,
         0x00,
         {{1, "FIRST", Value::text("Ken")},
          {1, "MARRIED", Value::logical(true)},
          {1, "SALARY", Num(8900)},
          {1, "HIREDATE", Day(1992, 2, 13)},
          {250, "NOTES", Value::text("This is record 250")},
          {250, "MARRIED", Value::logical(false)}}},
        {"set6/PESSOAS.dbf",
         1000,
         5,
         194,
         0x00,
         {{1, "NOME", Value::text("Eunice")},
          {1, "IDADE", Num(33)},
          {1, "DT_NASC", Day(1993, 11, 4)},
          {1, "CASADO", Value::logical(true)},
          {1000, "SOBRENOME", Value::text("Fogaca")}}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(s.file);
        DbfTable t;
        // Read-only access, so the samples folder is never written.
        ASSERT_EQ(t.open(dir + "/" + s.file, OpenMode::Shared, dbf::Access::ReadOnly),
                  OpenStatus::Ok);
        EXPECT_EQ(t.recordCount(), s.count);
        EXPECT_EQ(t.fieldCount(), s.fields);
        // The header length is reported as stored, not recomputed from the fields.
        EXPECT_EQ(t.headerLength(), s.headerLen);
        EXPECT_EQ(t.codePage(), s.codePage);
        for (const Expect& e : s.values) {
            SCOPED_TRACE(std::string(e.field) + " of record " + std::to_string(e.recno));
            t.read(e.recno);
            int i = t.fieldIndex(e.field);
            ASSERT_GE(i, 0);
            Value v = t.get(i);
            // The type letters must match first so that the switch compares like with like.
            ASSERT_EQ(v.typeLetter(), e.value.typeLetter());
            switch (v.type()) {
                case Type::Text:
                    // Only the read value is trimmed; the expected text is written without
                    // padding.
                    EXPECT_EQ(rtrim(v.str()), e.value.str());
                    break;
                case Type::Number:
                    // Compared with a floating tolerance, since the value is parsed from text.
                    EXPECT_DOUBLE_EQ(v.num(), e.value.num());
                    break;
                case Type::Date:
                    EXPECT_EQ(v.day(), e.value.day());
                    break;
                case Type::Logical:
                    EXPECT_EQ(v.truth(), e.value.truth());
                    break;
                default:
                    // No sample expects another type, so reaching here is a failure.
                    ADD_FAILURE();
            }
        }
        // Every record and field reads.
        for (uint32_t r = 1; r <= t.recordCount(); ++r) {
            // Every record and field must decode without throwing, not just the ones spot-checked.
            t.read(r);
            for (int f = 0; f < t.fieldCount(); ++f) t.get(f);
        }
        // One past the count is refused with an Error.
        EXPECT_THROW(t.read(s.count + 1), Error);
    }
}

// The year byte is added to 1900 with no century window: a stored 126 is 2026, and a stored 19 is
// 1919, not 2019.
TEST(DbfSamples, YearByteReadsAsYearsSince1900) {
    const std::string dir = WB_SAMPLES_DIR;
    struct stat st;
    if (::stat(dir.c_str(), &st) != 0) GTEST_SKIP() << "no samples folder at " << dir;
    struct Case {
        const char* file;
        int32_t day;
    } cases[] = {
        {"set6/PESSOAS.dbf", date::fromYmd(2026, 3, 17)},  // stored 126
        {"set4/TEST1OEM.DBF", date::fromYmd(1919, 1, 4)},  // stored 19 by a writer of 2019
        {"set2/Customer.dbf", date::fromYmd(1994, 3, 15)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        DbfTable t;
        ASSERT_EQ(t.open(dir + "/" + c.file, OpenMode::Shared, dbf::Access::ReadOnly),
                  OpenStatus::Ok);
        // lastUpdate returns a day number, compared with date::fromYmd.
        EXPECT_EQ(t.lastUpdate(), c.day);
    }
}

}  // namespace
}  // namespace wb::dbftest
