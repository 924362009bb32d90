// wbctl backup and restore on a fresh installation, as a scheduled job runs them.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/date.h"
#include "storage/dbf.h"
#include "support/run_command.h"

namespace wb {
namespace {

namespace fs = std::filesystem;

// Reads a whole file for byte-for-byte comparison; a missing file gives an empty string.
std::string Bytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a new site made by wbctl init, with two tickets dated 1 March 2026 written
// straight into WDATA1.DBF, followed by a reindex.
class WbctlBackupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/wb_bk_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        dir_ = tmpl;
        site_ = dir_ + "/site";
        ASSERT_EQ(Run("init '" + site_ + "' --admin boss --password s3cret").code, 0);
        ini_ = site_ + "/RIGEL.INI";
        dbf::DbfTable t;
        ASSERT_EQ(t.open(site_ + "/DATA/WDATA1.DBF", dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        for (const char* ticket : {"000001", "000002"}) {
            ASSERT_NE(t.append(), 0u);
            t.put(t.fieldIndex("TICKET"), Value::text(ticket));
            t.put(t.fieldIndex("DAYIN"), Value::date(date::fromYmd(2026, 3, 1)));
            t.write();
        }
        t.close();
        ASSERT_EQ(Run("reindex '" + site_ + "'").code, 0);  // the tickets in their indexes
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The braces and 2>&1 send the command's standard error into out, so the messages checked
    // below are found there.
    testing::CommandResult Run(const std::string& args) {
        return testing::RunCommand("{ '" + std::string(WBCTL_PATH) + "' " + args + "; } 2>&1");
    }

    std::string dir_, site_, ini_;
};

// The first backup writes MAR1.DBF holding both March tickets, plus a copy of STOCK.DBF. A second
// backup under the same name is refused with code 1 and leaves the set's bytes unchanged.
TEST_F(WbctlBackupTest, BackupWritesTheSetAndNeverOverwritesIt) {
    auto r = Run("backup --settings '" + ini_ + "' --from 01/03/2026 --to 31/03/2026 --name MAR");
    ASSERT_EQ(r.code, 0) << r.out;
    const std::string set = site_ + "/BACKUP/MAR1.DBF";
    ASSERT_TRUE(fs::exists(set));
    EXPECT_TRUE(fs::exists(site_ + "/BACKUP/STOCK.DBF"));
    dbf::DbfTable t;
    ASSERT_EQ(t.open(set, dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    EXPECT_EQ(t.recordCount(), 2u);
    t.close();

    const std::string before = Bytes(set);
    // The date range differs from the first run; the refusal rests on the name MAR alone.
    r = Run("backup --settings '" + ini_ + "' --from 01/01/2026 --to 01/01/2026 --name MAR");
    EXPECT_EQ(r.code, 1) << r.out;
    EXPECT_NE(r.out.find("เขียนทับแฟ้ม"), std::string::npos) << r.out;
    EXPECT_EQ(Bytes(set), before);
}

// Restore is refused with code 1 while MONEY4.DBF is open, and WDATA1.DBF stays byte-identical.
// Once the station closes it, restore succeeds and ticket 000002 is no longer marked deleted.
TEST_F(WbctlBackupTest, RestoreRefusesWhileAStationHoldsATableAndChangesNothing) {
    ASSERT_EQ(
        Run("backup --settings '" + ini_ + "' --from 01/03/2026 --to 01/03/2026 --name S").code, 0);
    // The live table loses a ticket; a station then has MONEY4 open.
    {
        dbf::DbfTable t;
        ASSERT_EQ(t.open(site_ + "/DATA/WDATA1.DBF", dbf::OpenMode::Exclusive),
                  dbf::OpenStatus::Ok);
        // Record 2 is ticket 000002, marked deleted only in the live table after the backup.
        t.read(2);
        t.setDeleted(true);
        t.write();
    }
    const std::string live = Bytes(site_ + "/DATA/WDATA1.DBF");
    dbf::DbfTable station;
    ASSERT_EQ(station.open(site_ + "/DATA/MONEY4.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    auto r = Run("restore --settings '" + ini_ + "' --name S");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("MONEY4.DBF is open at another station; nothing was changed"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(Bytes(site_ + "/DATA/WDATA1.DBF"), live);

    station.close();
    r = Run("restore --settings '" + ini_ + "' --name S");
    EXPECT_EQ(r.code, 0) << r.out;
    dbf::DbfTable t;
    ASSERT_EQ(t.open(site_ + "/DATA/WDATA1.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    t.read(2);
    EXPECT_FALSE(t.deleted());
}

// This backup gives no date range. With STOCK.DBF held open it writes neither the set file nor the
// STOCK copy.
TEST_F(WbctlBackupTest, BackupRefusesWhileAStationHoldsABalanceTable) {
    dbf::DbfTable station;  // a weighing screen posts to the stock balances
    ASSERT_EQ(station.open(site_ + "/DATA/STOCK.DBF", dbf::OpenMode::Shared), dbf::OpenStatus::Ok);
    auto r = Run("backup --settings '" + ini_ + "' --name HELD");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("STOCK.DBF is open at another station; nothing was changed"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(fs::exists(site_ + "/BACKUP/HELD1.DBF"));
    EXPECT_FALSE(fs::exists(site_ + "/BACKUP/STOCK.DBF"));
}

// Every one of these command lines is expected to end with code 2, distinct from the 1 given for
// refusals.
TEST_F(WbctlBackupTest, BadUsage) {
    for (const std::string args :
         {"backup", "backup --settings x --set 3", "backup --settings x --name TOOLONGNAME",
          "backup --settings x --from 32/01/2026", "restore --settings x",
          "restore --settings x --name S --from 01/01/2026"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Run(args).code, 2);
    }
}

// Set 2 covers the code tables. After the backup, the live UNIT index and FARMER's backup copy are
// removed. Restore without --overwrite stops with code 1. With --overwrite it restores 11 tables,
// skips FARMER with a message, and rebuilds UNIT.NTX.
TEST_F(WbctlBackupTest, CodeTablesRoundTrip) {
    ASSERT_EQ(Run("backup --settings '" + ini_ + "' --set 2").code, 0);
    EXPECT_TRUE(fs::exists(site_ + "/BACKUP/EMPLOYEE.DBF"));
    fs::remove(site_ + "/CODES/UNIT.NTX");
    fs::remove(site_ + "/BACKUP/FARMER.DBF");
    const std::string unit = Bytes(site_ + "/CODES/UNIT.DBF");
    auto r = Run("restore --settings '" + ini_ + "' --set 2");
    // The code tables that exist are not overwritten unasked.
    EXPECT_EQ(r.code, 1) << r.out;
    // The refused restore did not rebuild the removed index either.
    EXPECT_FALSE(fs::exists(site_ + "/CODES/UNIT.NTX"));

    r = Run("restore --settings '" + ini_ + "' --set 2 --overwrite");
    EXPECT_EQ(r.code, 1) << r.out;  // FARMER's copy is gone
    EXPECT_NE(r.out.find("ไม่พบแฟ้ม"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("11 tables done, 1 skipped"), std::string::npos) << r.out;
    // UNIT.DBF comes back with the same bytes, since its copy was taken from the unchanged live
    // file.
    EXPECT_EQ(Bytes(site_ + "/CODES/UNIT.DBF"), unit);
    EXPECT_TRUE(fs::exists(site_ + "/CODES/UNIT.NTX"));  // indexes made to match again
}

}  // namespace
}  // namespace wb
