// A status edit racing a posting made by another station (a real second process).
#include "status_fixture.h"
#include "support/child.h"

namespace wb::maint::testing {
namespace {

// Another station posts to a supplier's balance, as a weighing save does: record lock,
// re-read, change, write, commit.
void PostElsewhere(const std::string& table, double add) {
    dbf::DbfTable t;
    if (t.open(table, dbf::OpenMode::Shared) != dbf::OpenStatus::Ok) _exit(3);
    t.read(1);
    if (!t.lockRecord(1)) _exit(4);
    const int f = t.fieldIndex("BALANCE");
    t.put(f, Value::number(t.get(f).num() + add, 12, 2));
    t.write();
    t.commit();
    t.unlockAll();
}

double BalanceOnDisk(const std::string& table) {
    dbf::DbfTable t;
    EXPECT_EQ(t.open(table, dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    t.read(1);
    return t.get(t.fieldIndex("BALANCE")).num();
}

TEST_F(StatusTest, AnEditDoesNotOverwriteAPostingMadeWhileItsDialogWasOpen) {
    Status(2, {{"CODE", Value::text("F1")}, {"BALANCE", Value::number(1000, 12, 2)}});
    auto list = List(2, 5);
    auto e = Editor(2, false);
    Set("CBALANCE", Value::number(1200, 12, 2));  // the clerk's correction

    ASSERT_EQ(
        wb::testing::reap(wb::testing::spawn([&] { PostElsewhere(data_ + "APACC.DBF", 250); })), 0);

    EXPECT_FALSE(e->save());
    EXPECT_EQ(view_.closes, 0);
    ASSERT_EQ(prompt_.messages().size(), 1u);
    EXPECT_NE(prompt_.messages()[0].text.find(kStatusChanged), std::string::npos);
    EXPECT_NE(prompt_.messages()[0].text.find("1,250.00"), std::string::npos)
        << prompt_.messages()[0].text;
    EXPECT_EQ(BalanceOnDisk(data_ + "APACC.DBF"), 1250);

    // Having seen the current values, the clerk saves again: now the correction is written.
    EXPECT_TRUE(e->save());
    EXPECT_EQ(view_.closes, 1);
    EXPECT_EQ(BalanceOnDisk(data_ + "APACC.DBF"), 1200);
}

TEST_F(StatusTest, AnEditWithNoChangeElsewhereSavesAtOnce) {
    Status(2, {{"CODE", Value::text("F1")}, {"BALANCE", Value::number(1000, 12, 2)}});
    auto list = List(2, 5);
    auto e = Editor(2, false);
    // Another station only reads and locks the record meanwhile.
    ASSERT_EQ(wb::testing::reap(wb::testing::spawn([&] { PostElsewhere(data_ + "APACC.DBF", 0); })),
              0);
    Set("CBALANCE", Value::number(900, 12, 2));
    EXPECT_TRUE(e->save());
    EXPECT_EQ(BalanceOnDisk(data_ + "APACC.DBF"), 900);
}

}  // namespace
}  // namespace wb::maint::testing
