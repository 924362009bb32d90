// The twelve code tables as the browser describes them, checked against the catalogue.
#include "codes/code_tables.h"

#include <gtest/gtest.h>

#include <string>

#include "storage/catalogue.h"

namespace wb::codes {
namespace {

// Each of the tables 1 to kTableCount must come back from codeTable with its own number, a
// code-table definition in the catalogue, and at least a CODE and a NAME column.
TEST(CodeTables, EveryTableIsACatalogueCodeTableWithItsColumnsAndRightsPosition) {
    ASSERT_EQ(codeTables().size(), 12u);
    for (int no = 1; no <= kTableCount; ++no) {
        SCOPED_TRACE(no);
        const CodeTable* t = codeTable(no);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->number, no);
        // Rights positions follow the table number by 16, so table 1 is position 17 and table 12
        // is position 28.
        EXPECT_EQ(t->rightsPosition, 16 + no);
        ASSERT_NE(t->def, nullptr);
        EXPECT_EQ(t->def->dir, catalogue::Dir::Codes);
        EXPECT_EQ(t->def->kind, catalogue::Kind::Code);
        ASSERT_EQ(t->def->indexes.size(), 1u);
        EXPECT_EQ(t->def->indexes[0].key, "CODE");
        EXPECT_TRUE(t->caption.starts_with("  ส่วนจัดการตารางรหัส"));
        ASSERT_GE(t->columns.size(), 2u);
        EXPECT_EQ(t->columns[0].field, "CODE");
        EXPECT_EQ(t->columns[1].field, "NAME");
        for (const Column& c : t->columns) {
            // A column naming a field that the table's catalogue definition lacks fails here with
            // the field's name.
            EXPECT_NE(catalogue::findField(*t->def, c.field), nullptr) << c.field;
            EXPECT_TRUE(c.header.starts_with("  ")) << c.header;
        }
    }
    // Numbers outside 1 to 12 give nullptr rather than a table.
    EXPECT_EQ(codeTable(0), nullptr);
    EXPECT_EQ(codeTable(13), nullptr);
}

TEST(CodeTables, AliasesFilesAndTheRunningNumberColumns) {
    const char* aliases[] = {"FARMER",  "COMPANY",  "PRODUCT", "EMPLOYEE", "WHOUSE", "UNIT",
                             "TRUCKDT", "MOISTURE", "MIXTURE", "QUALITY",  "CONSEC", "REPLIST"};
    // File names keep their mixed case, unlike the aliases; both lists run in table order and are
    // indexed by no - 1.
    const char* files[] = {"farmer",  "company",  "Product", "Employee", "WHouse", "Unit",
                           "TruckDT", "Moisture", "Mixture", "Quality",  "Consec", "RepList"};
    for (int no = 1; no <= kTableCount; ++no) {
        EXPECT_EQ(codeTable(no)->alias, aliases[no - 1]);
        EXPECT_EQ(codeTable(no)->file, files[no - 1]);
    }
    // Only the running-number table is checked for a third column, CSNO, and for widths; table 1's
    // first column has width 0.
    const CodeTable& consec = *codeTable(kConsecTable);
    ASSERT_EQ(consec.columns.size(), 3u);
    EXPECT_EQ(consec.columns[2].field, "CSNO");
    EXPECT_EQ(consec.columns[2].header, "  เลขที่");
    EXPECT_EQ(consec.columns[0].width, 100);
    EXPECT_EQ(consec.columns[1].width, 300);
    EXPECT_EQ(consec.columns[2].width, 120);
    EXPECT_EQ(codeTable(1)->columns[0].width, 0);
    EXPECT_EQ(codeTable(8)->columns[1].header, "  รายละเอียด");
    EXPECT_EQ(codeTable(1)->caption, "  ส่วนจัดการตารางรหัสผู้ขาย");
}

}  // namespace
}  // namespace wb::codes
