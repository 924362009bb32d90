// The pictures and sounds of a new installation: copied and written into the code-table
// folder, a site's own files left alone, and wave files whose sizes add up.
#include "shell/startup_media.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "shell/nsound.h"

namespace wb::shell {
namespace {

namespace fs = std::filesystem;

uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

TEST(ToneWave, HeaderSizesMatchTheSamples) {
    const auto w = toneWave({{440, 100}, {0, 50}}, 8000);
    ASSERT_GE(w.size(), 44u);
    EXPECT_EQ(std::string(w.begin(), w.begin() + 4), "RIFF");
    EXPECT_EQ(le32(w, 4), w.size() - 8);
    EXPECT_EQ(le32(w, 24), 8000u);
    EXPECT_EQ(le32(w, 40), 2u * (800 + 400));  // 150 ms of 16-bit samples
    EXPECT_EQ(le32(w, 40), w.size() - 44);
}

class MediaFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("wb_media_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "pictures");
        fs::create_directories(root_ / "CODES");
        std::ofstream(root_ / "pictures" / "MAIN.BMP") << "new";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string read(const fs::path& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    fs::path root_;
};

TEST_F(MediaFolder, EverySoundTheProgramPlaysIsWrittenAndSiteFilesAreKept) {
    fs::create_directories(root_ / "CODES" / "sounds");
    fs::create_directories(root_ / "CODES" / "library");
    std::ofstream(root_ / "CODES" / "sounds" / "TSound02.wav") << "site";
    std::ofstream(root_ / "CODES" / "library" / "MAIN.BMP") << "site";
    std::string why, note;
    ASSERT_TRUE(
        installMedia((root_ / "CODES").string(), (root_ / "pictures").string(), &why, &note))
        << why;
    EXPECT_EQ(note, "");
    EXPECT_EQ(read(root_ / "CODES" / "sounds" / "TSound02.wav"), "site");
    EXPECT_EQ(read(root_ / "CODES" / "library" / "MAIN.BMP"), "site");

    // Every recording NSOUND may ask for, and every numbered sound, is found by tsound's rule.
    Registry values;
    values.set("CDRV1", Value::text((root_ / "CODES").string() + "/"));
    values.set("CSYSSOUND", Value::text("Y"));
    for (int code : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 21, 22})
        EXPECT_NE(soundFile(code, kNumberPrefix, values), "") << code;
    for (int n : {1, 2, 4, 5, 7, 8, 9, 11, 12, 26})
        EXPECT_NE(soundFile(n, kSoundPrefix, values), "") << n;
    EXPECT_TRUE(fs::exists(root_ / "CODES" / "sounds" / "loop1.wav"));
}

TEST_F(MediaFolder, MissingPicturesAreANoteAndAnUnwritableFolderAnError) {
    std::string why, note;
    EXPECT_TRUE(installMedia((root_ / "CODES").string(), (root_ / "none").string(), &why, &note));
    EXPECT_NE(note, "");
    std::ofstream(root_ / "file") << "x";  // a file where the folder should be
    EXPECT_FALSE(installMedia((root_ / "file").string(), "", &why, &note));
    EXPECT_NE(why, "");
}

}  // namespace
}  // namespace wb::shell
