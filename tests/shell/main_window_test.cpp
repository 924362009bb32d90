// The main window's logic: spoken weights, the picture's hot-spots, the guard of every
// entry point, the exit confirmation and the numbered sounds, on real sound folders.
#include "shell/main_window.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/sound.h"
#include "shell/main_window_menu.h"
#include "shell/mapsel.h"
#include "shell/nsound.h"
#include "support/scripted_prompt.h"
#include "users/entry_points.h"
#include "users/rights.h"

namespace wb::shell {
namespace {

namespace fs = std::filesystem;
using users::EntryPoint;
using users::Place;

// Keeps the file name and wait flag of each play and always reports success; tones are ignored.
class RecordingSound : public Sound {
  public:
    struct Played {
        std::string file;
        bool wait;
    };
    void tone(int, int) override {}
    bool play(const std::string& path, bool wait) override {
        // Only the file name is kept, so expectations do not depend on the temporary folder.
        played.push_back({fs::path(path).filename().string(), wait});
        return true;
    }
    std::vector<Played> played;
};

// A code-table folder with a sounds/ folder holding the given files.
class SoundFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // The pid and test name make each test's folder its own, and any leftover from an earlier
        // run is removed first.
        dir_ = fs::temp_directory_path() /
               ("wb_mainwin_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "sounds");
        // Sound files are looked up in the sounds folder under CDRV1, so the value is this folder
        // with a trailing slash.
        values.set("CDRV1", Value::text(dir_.string() + "/"));
        values.set("CSYSSOUND", Value::text("Y"));
    }
    void TearDown() override { fs::remove_all(dir_); }
    // Sound content is never read by the recorder; only the file has to exist.
    void addSound(const std::string& name) { std::ofstream(dir_ / "sounds" / name) << "RIFF"; }

    fs::path dir_;
    Registry values;
    RecordingSound player;
};

// Every sequence ends with 21, and zero digits are skipped. For example, 12345 traces to 1,13,
// 2,12, 3,11, 4,10, 5 and then 21, and 101 gives 1,11, 1, 21. Negative numbers speak like 0, and
// 45.99 speaks as 45.
TEST(Nsound, SequencesOfTheRecordings) {
    const struct {
        double number;
        std::vector<int> said;
    } cases[] = {
        {0, {0, 21}},
        {-5, {0, 21}},
        {1, {1, 21}},
        {10, {10, 21}},
        {11, {10, 16, 21}},
        {20, {22, 10, 21}},
        {21, {22, 10, 16, 21}},
        {101, {1, 11, 1, 21}},
        {110, {1, 11, 10, 21}},
        {12345, {1, 13, 2, 12, 3, 11, 4, 10, 5, 21}},
        {200000, {2, 14, 21}},
        {1000000, {1, 15, 21}},
        {10000000, {10, 15, 21}},
        {11000001, {10, 16, 15, 1, 21}},
        {21000000, {22, 10, 16, 15, 21}},
        {100000000, {1, 11, 15, 21}},
        {999999999, {9, 11, 9, 10, 9, 15, 9, 14, 9, 13, 9, 12, 9, 11, 9, 10, 9, 21}},
        {45.99, {4, 10, 5, 21}},  // decimals are not spoken
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(nsoundSequence(c.number), c.said);
    }
}

TEST(Nsound, FlagsOtherThanZeroLeaveOutTheClosingWord) {
    EXPECT_EQ(nsoundSequence(21, 1), (std::vector<int>{22, 10, 16}));
    EXPECT_EQ(nsoundSequence(0, 1), (std::vector<int>{0}));
}

TEST(Nsound, ANumberTooWideForItsPlacesSpeaksNoDigits) {
    // 1e9 has one more digit than the places in the table, so only the final 21 is played.
    EXPECT_EQ(nsoundSequence(1e9), (std::vector<int>{21}));
}

TEST_F(SoundFolder, NsoundPlaysEachRecordingToItsEnd) {
    for (const char* f : {"Number01.wav", "Number10.wav", "Number16.wav", "Number21.wav"})
        addSound(f);
    // The recordings are Number plus two digits; each is played with wait set, so they do not
    // overlap.
    nsound(11, 0, values, player);
    ASSERT_EQ(player.played.size(), 3u);
    EXPECT_EQ(player.played[0].file, "Number10.wav");
    EXPECT_EQ(player.played[1].file, "Number16.wav");
    EXPECT_EQ(player.played[2].file, "Number21.wav");
    for (const auto& p : player.played) EXPECT_TRUE(p.wait);
}

TEST_F(SoundFolder, TsoundFindsTheFileWhateverItsCaseAndSkipsWhatIsMissing) {
    addSound("TSOUND02.WAV");
    EXPECT_TRUE(tsound(2, 1, kSoundPrefix, values, player));
    // A recording that is missing is skipped, and tsound still returns true.
    EXPECT_TRUE(tsound(3, 1, kSoundPrefix, values, player));  // no such file: still true
    ASSERT_EQ(player.played.size(), 1u);
    EXPECT_EQ(player.played[0].file, "TSOUND02.WAV");
    // With 1 as its second argument this call plays without waiting.
    EXPECT_FALSE(player.played[0].wait);
}

TEST_F(SoundFolder, SoundsSwitchedOffPlayNothing) {
    addSound("TSound02.wav");
    // Only values starting with an upper-case Y switch sounds on: "N", empty and lower-case "y"
    // all leave them off, while tsound still returns true.
    for (const char* off : {"N", "", "y"}) {
        values.set("CSYSSOUND", Value::text(off));
        EXPECT_TRUE(tsound(2, 1, kSoundPrefix, values, player));
    }
    values.set("CSYSSOUND", Value::text("Yes"));  // begins with Y: on
    tsound(2, 1, kSoundPrefix, values, player);
    EXPECT_EQ(player.played.size(), 1u);
}

TEST(Selcolor, RedForDeletedRows) {
    EXPECT_EQ(selcolor(true), 255);
    EXPECT_EQ(selcolor(false), 0);
}

// Each area includes its edge rows and columns: TRPROC1 covers rows 80..130 and columns 36..216,
// so row 79 and column 217 are outside. Areas in the left column start 64 rows apart, leaving gaps
// such as row 131.
TEST(Mapsel, BoundariesAreInsideAndTheGapsOutside) {
    const struct {
        int row, col;
        const char* routine;  // nullptr: outside every area
    } cases[] = {
        {80, 36, "TRPROC1"},   {130, 216, "TRPROC1"}, {79, 36, nullptr},     {130, 217, nullptr},
        {80, 35, nullptr},     {131, 100, nullptr},   {144, 36, "TRPROC3"},  {194, 216, "TRPROC3"},
        {195, 100, nullptr},   {208, 100, "MNPROC1"}, {258, 216, "MNPROC1"}, {272, 36, "MNPROC2"},
        {322, 216, "MNPROC2"}, {336, 36, "SKPROC1"},  {386, 216, "SKPROC1"}, {387, 100, nullptr},
        {332, 488, "REPORT"},  {395, 587, "REPORT"},  {331, 500, nullptr},   {395, 588, nullptr},
        {396, 500, nullptr},   {0, 0, nullptr},       {399, 599, nullptr},   {-1, -1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.row << "," << c.col);
        const EntryPoint* e = mapselEntry(c.row, c.col);
        if (!c.routine) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->routine, c.routine);
        }
    }
}

TEST(Mapsel, PictureCentredAcrossAndAThirdDown) {
    // Left is half the spare width and top a third of the spare height, rounded down; a screen
    // smaller than the picture puts both at 0.
    EXPECT_EQ(picturePlace(1024, 768).left, 212);
    EXPECT_EQ(picturePlace(1024, 768).top, 122);
    EXPECT_EQ(picturePlace(500, 300).left, 0);  // a screen smaller than the picture
    EXPECT_EQ(picturePlace(500, 300).top, 0);
}

// The guard of every entry point, with a rights string that gives each position its own
// level, and a registry of screens that records what ran.
class Dispatch : public ::testing::Test {
  protected:
    void SetUp() override {
        values.set(users::kUserValue, Value::text("ADMIN"));
        std::string rights(42, '0');
        // Position p gets level (p % 6) + 1, so position 7 gets '2'; positions 34..42 stay '0'.
        // levelAt mirrors this.
        for (int p = 1; p <= 33; ++p) rights[p - 1] = static_cast<char>('0' + (p % 6) + 1);
        values.set(users::kRightsValue, Value::text(rights));
    }
    MainWindowForm makeForm() {
        // Close, print-setup and exec hooks only count or record their calls, so tests can check
        // which host action ran.
        return MainWindowForm(prompt,
                              {[this] { ++closes; }, [this] { ++printSetups; },
                               [this](const std::string& c) { execs.push_back(c); }},
                              values, player);
    }
    int levelAt(int position) const { return (position % 6) + 1; }

    Registry values;
    wb::testing::ScriptedPrompt prompt;
    RecordingSound player;
    int closes = 0, printSetups = 0;
    std::vector<std::string> execs;
};

TEST_F(Dispatch, EveryEntryPointWithoutItsScreenSaysItIsNotReady) {
    MainWindowForm form = makeForm();
    int notReady = 0;
    for (const EntryPoint& e : users::entryPoints()) {
        SCOPED_TRACE(std::string(e.id));
        prompt.clear();
        const auto r = form.run(e);
        const std::string_view routine = e.routine;
        // These four routines run host actions instead of screens, so they start without any
        // message.
        if (routine == "EXIT" || routine == "CALC" || routine == "NOTEPAD" ||
            routine == "PRINTSETUP") {
            EXPECT_EQ(r, MainWindowForm::Result::Started);
            EXPECT_TRUE(prompt.messages().empty());
        } else {
            EXPECT_EQ(r, MainWindowForm::Result::NotReady);
            ASSERT_EQ(prompt.messages().size(), 1u);
            EXPECT_EQ(prompt.messages()[0].text, kNotReady);
            // The not-ready title starts with two blanks followed by text.
            EXPECT_EQ(prompt.messages()[0].title.substr(0, 2), "  ");
            EXPECT_GT(prompt.messages()[0].title.size(), 2u);
            ++notReady;
        }
    }
    // At least 41 entry points have no screen here.
    EXPECT_GT(notReady, 40);
    EXPECT_EQ(closes, 2);       // menu 8 and the door button
    EXPECT_EQ(printSetups, 2);  // menu 7.2 and its button
    EXPECT_EQ(execs, (std::vector<std::string>{"NotePad", "Calc", "NotePad"}));
}

TEST_F(Dispatch, ARegisteredScreenGetsTheLevelOfItsPositionAndItsArgument) {
    MainWindowForm form = makeForm();
    std::map<std::string, std::vector<std::pair<int, int>>> calls;
    for (const EntryPoint& e : users::entryPoints())
        form.registerScreen(std::string(e.routine), [&calls, &e](int level, int argument) {
            calls[std::string(e.routine)].push_back({level, argument});
        });
    for (const EntryPoint& e : users::entryPoints()) {
        // Position-0 entry points need no right and take no level, so they are left out here.
        if (e.position == 0) continue;
        SCOPED_TRACE(std::string(e.id));
        calls.clear();
        ASSERT_EQ(form.run(e), MainWindowForm::Result::Started);
        ASSERT_EQ(calls[std::string(e.routine)].size(), 1u);
        const auto [level, argument] = calls[std::string(e.routine)][0];
        // Screens that take no level get 0.
        EXPECT_EQ(level, e.passesLevel ? levelAt(e.position) : 0);
        EXPECT_EQ(argument, e.argument);
    }
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(Dispatch, ARefusedEntryPointOpensNothing) {
    std::string rights(42, '6');
    rights[14] = '0';  // reports
    rights[0] = ' ';   // weighing purchases: a blank is no right
    values.set(users::kRightsValue, Value::text(rights));
    MainWindowForm form = makeForm();
    int opened = 0;
    form.registerScreen("REPORT", [&](int, int) { ++opened; });
    form.registerScreen("TRPROC1", [&](int, int) { ++opened; });
    EXPECT_EQ(form.run(*users::findEntryPoint(Place::ToolBar, "Report2.bmp")),
              MainWindowForm::Result::Refused);
    // The REPORT hot spot at its lower-right corner is refused like the toolbar button: the same
    // right at index 14 is missing.
    EXPECT_EQ(form.mapsel(395, 587), MainWindowForm::Result::Refused);
    EXPECT_EQ(form.mapsel(100, 100), MainWindowForm::Result::Refused);
    EXPECT_EQ(opened, 0);
    // Each of the three refusals shows one Info box with kNoRight.
    EXPECT_EQ(prompt.count(wb::testing::ScriptedPrompt::Kind::Info), 3u);
    EXPECT_TRUE(prompt.said(users::kNoRight));
    // A click outside every area returns Nothing and shows no message.
    EXPECT_EQ(form.mapsel(100, 300), MainWindowForm::Result::Nothing);
    EXPECT_EQ(prompt.messages().size(), 3u);
}

TEST_F(Dispatch, HotSpotPassesTheLevelOfItsOwnPosition) {
    MainWindowForm form = makeForm();
    std::vector<int> levels;
    form.registerScreen("MNPROC2", [&](int level, int) { levels.push_back(level); });
    EXPECT_EQ(form.mapsel(272, 36), MainWindowForm::Result::Started);
    // The hot spot uses position 7's own level, 2.
    EXPECT_EQ(levels, (std::vector<int>{levelAt(7)}));
}

TEST_F(SoundFolder, WindowAndExitSounds) {
    addSound("TSound02.wav");
    addSound("TSound08.wav");
    addSound("TSound09.wav");
    wb::testing::ScriptedPrompt prompt;
    MainWindowForm form(prompt, {}, values, player);
    form.opened();
    FinishForm finish(values, player);
    finish.opened();
    // cancel returns false after the second sound, played without waiting. The window opens again
    // and ok plays the third sound, so the plays are 02, 08, 08 and 09.
    EXPECT_FALSE(finish.cancel());
    finish.opened();
    EXPECT_TRUE(finish.ok());
    ASSERT_EQ(player.played.size(), 4u);
    EXPECT_EQ(player.played[0].file, "TSound02.wav");
    EXPECT_EQ(player.played[1].file, "TSound08.wav");
    EXPECT_FALSE(player.played[1].wait);
    EXPECT_EQ(player.played[3].file, "TSound09.wav");
    EXPECT_TRUE(player.played[3].wait);  // played to its end before the window closes
}

TEST_F(SoundFolder, WithSoundsOffExitConfirmsWithoutPlaying) {
    addSound("TSound09.wav");
    values.set("CSYSSOUND", Value::text("N"));
    FinishForm finish(values, player);
    finish.opened();
    // With sounds off, ok still confirms and nothing is played.
    EXPECT_TRUE(finish.ok());
    EXPECT_TRUE(player.played.empty());
}

TEST_F(SoundFolder, GoodbyePictureFoundWhateverItsCase) {
    FinishForm finish(values, player);
    // An empty string while no LIBRARY folder exists.
    EXPECT_EQ(finish.picture(), "");
    fs::create_directories(dir_ / "LIBRARY");
    std::ofstream(dir_ / "LIBRARY" / "GOODBYE.BMP") << "BM";
    // The picture is found in CDRV1's LIBRARY folder whatever the case of its name.
    EXPECT_EQ(fs::path(finish.picture()).filename(), "GOODBYE.BMP");
}

TEST(MenuRows, EveryCommandRowIsAnEntryPointAndEveryMenuEntryPointHasARow) {
    size_t commands = 0;
    for (const MenuRow& r : menuRows()) {
        if (r.kind != MenuRowKind::Command) continue;
        ++commands;
        const EntryPoint* e = users::findEntryPoint(Place::Menu, r.path);
        // Every command row has a menu entry point with the same path and caption, and a status
        // message.
        ASSERT_NE(e, nullptr) << r.path;
        EXPECT_EQ(e->caption, r.caption);
        EXPECT_FALSE(r.message.empty());
    }
    size_t menuEntries = 0;
    for (const EntryPoint& e : users::entryPoints()) menuEntries += e.place == Place::Menu;
    // Equal counts mean no menu entry point is left without a command row.
    EXPECT_EQ(commands, menuEntries);
    // Each toolbar button's picture names a toolbar entry point.
    for (const ToolButton& b : toolButtons())
        EXPECT_NE(users::findEntryPoint(Place::ToolBar, b.picture), nullptr) << b.picture;
}

}  // namespace
}  // namespace wb::shell
