// The guards of the main window's menu commands, tool-bar buttons and hot-spots.
#include "users/entry_points.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "base/registry.h"
#include "support/scripted_prompt.h"
#include "users/rights.h"

namespace wb::users {
namespace {

using wb::testing::ScriptedPrompt;

class EntryPointsTest : public ::testing::Test {
  protected:
    // Sets the rights string read by enter() for each later call.
    void Rights(const std::string& r) { values_.set(kRightsValue, Value::text(r)); }
    std::optional<int> Enter(Place place, const std::string& id) {
        const EntryPoint* e = findEntryPoint(place, id);
        EXPECT_NE(e, nullptr) << id;
        // A missing id fails the test and gives nullopt rather than dereferencing null.
        return e ? enter(*e, prompt_, values_) : std::nullopt;
    }
    Registry values_;
    ScriptedPrompt prompt_;
};

// Position 0 marks an entry with no guard; the entries together use 33 distinct guarded positions.
TEST_F(EntryPointsTest, EveryAssignedPositionGuardsSomeEntryPoint) {
    std::set<int> guarded;
    for (const EntryPoint& e : entryPoints()) {
        EXPECT_GE(e.position, 0);
        EXPECT_LE(e.position, kAssignedPositions);
        if (e.position > 0) guarded.insert(e.position);
    }
    EXPECT_EQ(guarded.size(), 33u);
}

// Some positions guard more than one entry: 6.2.1 and 6.2.2 share 30 with arguments 1 and 2, 7.1,
// 7.8 and Folder.bmp share 33, and menu 4.1, Report2.bmp and hot-spot 6 share 15.
TEST_F(EntryPointsTest, TheGuardsOfTheMenuToolBarAndPicture) {
    struct Case {
        Place place;
        const char* id;
        int position;
        const char* routine;
        int argument;
        bool passesLevel;
    } cases[] = {
        {Place::Menu, "1.1", 1, "TRPROC1", 0, true},
        {Place::Menu, "1.5", 5, "TRPROC5", 0, true},
        {Place::Menu, "2.4", 9, "MNPROC4", 0, true},
        {Place::Menu, "2.5", 10, "SKPROC1", 0, true},
        {Place::Menu, "3.4", 14, "EDITPROC4", 0, true},
        {Place::Menu, "4.1", 15, "REPORT", 0, false},
        {Place::Menu, "4.2", 16, "AUDITLIST", 0, true},
        {Place::Menu, "5.1", 17, "POPCODE", 1, false},
        {Place::Menu, "5.12", 28, "POPCODE", 12, false},
        {Place::Menu, "6.2.1", 30, "FGBACKUP", 1, false},
        {Place::Menu, "6.2.2", 30, "FGBACKUP", 2, false},
        {Place::Menu, "6.3", 31, "FGDELETE", 0, false},
        {Place::Menu, "6.4.2", 32, "FGRESTORE", 2, false},
        {Place::Menu, "7.1", 33, "VARSET", 0, false},
        {Place::Menu, "7.2", 0, "PRINTSETUP", 0, false},
        {Place::Menu, "7.8", 33, "FONTSEL", 6, false},
        {Place::Menu, "7.9", 0, "NOTEPAD", 0, false},
        {Place::Menu, "8", 0, "EXIT", 0, false},
        {Place::ToolBar, "Report2.bmp", 15, "REPORT", 0, false},
        {Place::ToolBar, "Prjadd.bmp", 29, "FGINDEX", 0, false},
        {Place::ToolBar, "Folder.bmp", 33, "VARSET", 0, false},
        {Place::ToolBar, "Calc.bmp", 0, "CALC", 0, false},
        {Place::ToolBar, "report.bmp", 0, "PRINTSETUP", 0, false},
        {Place::ToolBar, "door.bmp", 0, "EXIT", 0, false},
        {Place::HotSpot, "2", 3, "TRPROC3", 0, true},
        {Place::HotSpot, "6", 15, "REPORT", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const EntryPoint* e = findEntryPoint(c.place, c.id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->position, c.position);
        EXPECT_EQ(e->routine, c.routine);
        EXPECT_EQ(e->argument, c.argument);
        EXPECT_EQ(e->passesLevel, c.passesLevel);
    }
    // "1" names a pull-down, which has no entry point.
    EXPECT_EQ(findEntryPoint(Place::Menu, "1"), nullptr);  // a pull-down, not a command

    size_t count[3] = {};
    // The counts are indexed by Place's value, with menu, tool bar and hot-spot as 0, 1 and 2.
    for (const EntryPoint& e : entryPoints()) ++count[static_cast<int>(e.place)];
    EXPECT_EQ(count[0], 44u);  // menu commands
    EXPECT_EQ(count[1], 7u);   // tool-bar buttons
    EXPECT_EQ(count[2], 6u);   // hot-spots
}

TEST_F(EntryPointsTest, OnlyFirstPositionOpensThePurchaseWeighingAtLevelOne) {
    // Position 1 holds 1 and the other 41 hold 0; character p − 1 of the string is position p's
    // level.
    Rights("1" + std::string(41, '0'));
    EXPECT_EQ(Enter(Place::Menu, "1.1"), 1);
    EXPECT_EQ(Enter(Place::HotSpot, "1"), 1);
    EXPECT_TRUE(prompt_.messages().empty());
    size_t refused = 0;
    for (const EntryPoint& e : entryPoints()) {
        // Entries of position 0 and position 1 are both skipped.
        if (e.position <= 1) continue;
        prompt_.clear();
        EXPECT_EQ(enter(e, prompt_, values_), std::nullopt) << e.id;
        EXPECT_TRUE(prompt_.said("คุณไม่มีอำนาจที่จะใช้คำสั่งนี้")) << e.id;
        ++refused;
    }
    EXPECT_EQ(refused, 57u - 2 - 7);  // all but the two of position 1 and the 7 unguarded
}

TEST_F(EntryPointsTest, BlankRightsStillLeavePrinterEditorCalculatorAndExit) {
    // Blanks count as no right: guarded entries are refused with exactly one message, unguarded
    // ones return level 0 silently.
    Rights(std::string(42, ' '));
    for (const EntryPoint& e : entryPoints()) {
        SCOPED_TRACE(e.id);
        prompt_.clear();
        const std::optional<int> level = enter(e, prompt_, values_);
        if (e.position == 0) {
            EXPECT_EQ(level, 0);
            EXPECT_TRUE(prompt_.messages().empty());
        } else {
            EXPECT_EQ(level, std::nullopt);
            EXPECT_EQ(prompt_.messages().size(), 1u);
        }
    }
}

TEST_F(EntryPointsTest, EachScreenGetsTheLevelOfItsOwnPosition) {
    // Every position holds 1 but the entry point's own, which holds 5: a check or a level
    // read from any other position shows.
    for (const EntryPoint& e : entryPoints()) {
        if (e.position == 0) continue;
        SCOPED_TRACE(e.id);
        std::string rights(42, '1');
        // Position p is character p − 1, so 5 at the entry's own place and 1 everywhere else
        // proves which character enter() reads.
        rights[static_cast<size_t>(e.position - 1)] = '5';
        Rights(rights);
        EXPECT_EQ(enter(e, prompt_, values_), 5);
        rights[static_cast<size_t>(e.position - 1)] = '0';
        Rights(rights);
        EXPECT_EQ(enter(e, prompt_, values_), std::nullopt);
    }
    // The orders screen and the audit log, named on their own.
    Rights(std::string(13, '0') + "3" + "0" + "5");
    EXPECT_EQ(Enter(Place::Menu, "3.4"), 3);
    EXPECT_EQ(Enter(Place::Menu, "4.2"), 5);
    EXPECT_EQ(Enter(Place::Menu, "4.1"), std::nullopt);  // 15 is 0
}

// Spot 1 covers rows 80 to 130 and columns 36 to 216, both ends included; spot 6 covers rows 332
// to 395 and columns 488 to 587.
TEST(HotSpotTest, BoundsAreInclusiveAndTheRestOfThePictureDoesNothing) {
    struct Case {
        int row, column;
        const char* spot;  // nullptr: no hot-spot
    } cases[] = {
        {80, 36, "1"},       {130, 216, "1"},     {79, 36, nullptr},   {130, 217, nullptr},
        {131, 100, nullptr}, {144, 36, "2"},      {194, 216, "2"},     {208, 100, "3"},
        {258, 36, "3"},      {272, 216, "4"},     {322, 100, "4"},     {336, 36, "5"},
        {386, 216, "5"},     {387, 100, nullptr}, {332, 488, "6"},     {395, 587, "6"},
        {331, 500, nullptr}, {396, 500, nullptr}, {350, 487, nullptr}, {350, 588, nullptr},
        {0, 0, nullptr},     {399, 599, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        const EntryPoint* e = hotSpotAt(c.row, c.column);
        if (!c.spot) {
            EXPECT_EQ(e, nullptr);
        } else {
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->id, c.spot);
        }
    }
}

}  // namespace
}  // namespace wb::users
