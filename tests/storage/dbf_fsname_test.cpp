// File names without regard to case, and directories written with either separator.
#include <filesystem>
#include <fstream>

#include "storage/dbf_fixture.h"
#include "storage/fsname.h"

namespace wb::dbftest {
namespace {

// Adds Touch to the table fixture for making files with chosen spellings.
class FsnameTest : public DbfTest {
  protected:
    // Creates any missing parent folders, then a one-byte file at a path relative to the test
    // folder.
    void Touch(const std::string& rel) {
        std::filesystem::create_directories(std::filesystem::path(Path(rel)).parent_path());
        std::ofstream(Path(rel)) << "x";
    }
};

// A folder may end in '/' or '\\' or use '\\' as its separator; the name matches without regard to
// case, and the result is the spelling on disk.
TEST_F(FsnameTest, FindsAnExistingFileWhateverTheCase) {
    Touch("Data/Wdata1.dbf");
    struct Case {
        std::string dir, name;
    } cases[] = {
        {dir_ + "/Data", "WDATA1.DBF"},
        {dir_ + "/Data/", "wdata1.dbf"},
        {dir_ + "/Data\\", "Wdata1.DBF"},
        {dir_ + "\\Data", "wDaTa1.dBf"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dir + " + " + c.name);
        auto f = fsname::findFile(c.dir, c.name);
        ASSERT_TRUE(f.has_value());
        EXPECT_EQ(*f, Path("Data/Wdata1.dbf"));
    }
    // A missing file and a missing folder both give an empty optional.
    EXPECT_FALSE(fsname::findFile(dir_ + "/Data", "WDATA2.DBF"));
    EXPECT_FALSE(fsname::findFile(dir_ + "/None", "WDATA1.DBF"));
    // Folders of a Windows-style setting are found too.
    EXPECT_EQ(fsname::resolve(dir_ + "\\DATA\\WDATA1.DBF").value_or(""), Path("Data/Wdata1.dbf"));
}

// "Consec.dbf" exists exactly, so it wins; "consec.DBF" has no exact twin, so the upper-case
// spelling is chosen over the lower-case one.
TEST_F(FsnameTest, PrefersTheExactSpellingThenUpperCase) {
    Touch("a/consec.dbf");
    Touch("a/CONSEC.DBF");
    Touch("a/Consec.dbf");
    EXPECT_EQ(fsname::findFile(Path("a"), "Consec.dbf").value_or(""), Path("a/Consec.dbf"));
    EXPECT_EQ(fsname::findFile(Path("a"), "consec.DBF").value_or(""), Path("a/CONSEC.DBF"));
}

// The folder part is matched to the disk ("data" becomes "Data") and a new name is upper-cased. An
// existing file keeps its own spelling, and a folder that does not exist is kept as written.
TEST_F(FsnameTest, NewFilesAreUpperCaseUnlessTheyExistInAnotherCase) {
    Touch("Data/Wdata1.dbf");
    EXPECT_EQ(fsname::forCreate(dir_ + "/data/wdata2.ntx"), Path("Data/WDATA2.NTX"));
    EXPECT_EQ(fsname::forCreate(dir_ + "/DATA\\wdata1.DBF"), Path("Data/Wdata1.dbf"));
    EXPECT_EQ(fsname::forCreate(dir_ + "/new/x.dbf"), Path("new/X.DBF"));
}

// Backslashes become '/', and exactly one separator is placed between the parts: none after an
// empty folder and no second one after "/".
TEST(Fsname, JoinTakesEitherSeparatorAndAddsExactlyOne) {
    EXPECT_EQ(fsname::join("C:\\WB\\DATA\\", "WDATA1.DBF"), "C:/WB/DATA/WDATA1.DBF");
    EXPECT_EQ(fsname::join("/srv/data/", "a.dbf"), "/srv/data/a.dbf");
    EXPECT_EQ(fsname::join("/srv/data", "a.dbf"), "/srv/data/a.dbf");
    EXPECT_EQ(fsname::join("", "a.dbf"), "a.dbf");
    EXPECT_EQ(fsname::join("/", "a.dbf"), "/a.dbf");
    EXPECT_EQ(fsname::upper("wdata1.dbf"), "WDATA1.DBF");
}

}  // namespace
}  // namespace wb::dbftest
