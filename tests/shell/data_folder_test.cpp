// Where a program finds the shared files of a new installation: an installed copy's
// share/weighbridge, a build folder's install/ above it, WB_INSTALL_DIR first, else nothing.
#include "shell/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace wb::shell {
namespace {

namespace fs = std::filesystem;

class DataFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        ::unsetenv("WB_INSTALL_DIR");
        root_ = fs::canonical(fs::temp_directory_path()) /
                ("wb_datafolder_" + std::to_string(::getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override {
        ::unsetenv("WB_INSTALL_DIR");
        fs::remove_all(root_);
    }
    std::string program(const fs::path& dir) {
        fs::create_directories(dir);
        std::ofstream(dir / "wbctl") << "x";
        return (dir / "wbctl").string();
    }
    fs::path root_;
};

TEST_F(DataFolder, InstalledCopyAndBuildFolderAreFoundFromTheProgramsPlace) {
    fs::create_directories(root_ / "usr/share/weighbridge/library");
    EXPECT_EQ(dataFolder(program(root_ / "usr/bin")), (root_ / "usr/share/weighbridge").string());

    // A build folder two levels under the sources.
    fs::create_directories(root_ / "src/install/library");
    EXPECT_EQ(dataFolder(program(root_ / "src/build/debug")), (root_ / "src/install").string());

    // A link to the installed program in another bin folder finds the installed copy.
    fs::create_directories(root_ / "opt/bin");
    fs::create_symlink(root_ / "usr/bin/wbctl", root_ / "opt/bin/wbctl");
    EXPECT_EQ(dataFolder((root_ / "opt/bin/wbctl").string()),
              (root_ / "usr/share/weighbridge").string());
}

TEST_F(DataFolder, ShareWithoutPicturesIsNotTakenAndNothingFoundIsEmpty) {
    fs::create_directories(root_ / "usr/share/weighbridge");  // a left-over empty folder
    EXPECT_EQ(dataFolder(program(root_ / "usr/bin")), "");
}

TEST_F(DataFolder, TheVariableComesFirst) {
    fs::create_directories(root_ / "usr/share/weighbridge/library");
    ::setenv("WB_INSTALL_DIR", "/srv/site-files", 1);
    EXPECT_EQ(dataFolder(program(root_ / "usr/bin")), "/srv/site-files");
}

}  // namespace
}  // namespace wb::shell
