// The rights string: reading levels, the entry check, the editor's normal form, the legend
// and the common button rule.
#include "users/rights.h"

#include <gtest/gtest.h>

#include <string>

#include "base/cp874.h"
#include "base/registry.h"
#include "support/scripted_prompt.h"
#include "users/users_fixture.h"

namespace wb::users {
namespace {

using wb::testing::ScriptedPrompt;

// level reads the character at a 1-based position: a digit gives its value, while blanks, letters,
// the Thai byte, position 0 or below and anything past the end give 0. For example, position 2 of
// "16 A9x0\xA1" is '6', giving 6; position 4 is 'A', giving 0; position 9 lies past the eight
// characters, giving 0.
TEST(RightsTest, LevelsOfDigitsLettersBlanksAndMissingPositions) {
    const std::string rights = "16 A9x0\xA1";  // \xA1: a Thai letter
    struct Case {
        int position;
        int level;
    } cases[] = {{1, 1}, {2, 6}, {3, 0}, {4, 0},  {5, 9}, {6, 0},
                 {7, 0}, {8, 0}, {9, 0}, {42, 0}, {0, 0}, {-1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        EXPECT_EQ(level(rights, c.position), c.level);
    }
    EXPECT_EQ(level("", 1), 0);
}

// Holds only the rights value that Rights sets in the registry, plus a prompt that records every
// message.
class AuthchkTest : public ::testing::Test {
  protected:
    void Rights(const std::string& r) { values_.set(kRightsValue, Value::text(r)); }
    Registry values_;
    ScriptedPrompt prompt_;
};

// A call is allowed when the level at the position is at least the required one. With "0123456",
// position 3 holds 2, so required 2 passes and required 3 fails; position 8 lies past the end and
// reads 0.
TEST_F(AuthchkTest, RequiredLevelAgainstTheLevelAtThePosition) {
    Rights("0123456");
    struct Case {
        int position, required;
        bool allowed;
    } cases[] = {
        {1, 1, false}, {1, 0, true}, {2, 1, true},  {3, 2, true},
        {3, 3, false}, {7, 6, true}, {7, 7, false}, {8, 1, false},  // past the end of the string
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.position) + " needs " + std::to_string(c.required));
        prompt_.clear();
        EXPECT_EQ(authchk(c.position, c.required, prompt_, values_), c.allowed);
        // A refusal shows exactly one Info message with the fixed text and title; an allowed call
        // shows none.
        if (c.allowed) {
            EXPECT_TRUE(prompt_.messages().empty());
        } else {
            ASSERT_EQ(prompt_.messages().size(), 1u);
            EXPECT_EQ(prompt_.messages()[0].kind, ScriptedPrompt::Kind::Info);
            EXPECT_EQ(prompt_.messages()[0].text, "คุณไม่มีอำนาจที่จะใช้คำสั่งนี้");
            EXPECT_EQ(prompt_.messages()[0].title, "  ส่วนการกำหนดอำนาจ");
        }
    }
}

// 'A' and the blank read as level 0, so both calls are refused and each refusal adds one message,
// making two.
TEST_F(AuthchkTest, LettersAndBlanksCountAsNoRight) {
    Rights("A 6");
    EXPECT_FALSE(authchk(1, 1, prompt_, values_));
    EXPECT_FALSE(authchk(2, 1, prompt_, values_));
    EXPECT_TRUE(authchk(3, 1, prompt_, values_));
    EXPECT_EQ(prompt_.count(ScriptedPrompt::Kind::Info), 2u);
}

// No rights value at all, or declared values with nobody logged in, both refuse; the declared user
// then reads as empty.
TEST_F(AuthchkTest, NobodyLoggedInHasNoRight) {
    Registry empty;
    EXPECT_FALSE(authchk(1, 1, prompt_, empty));
    declareUserValues(empty);
    EXPECT_FALSE(authchk(1, 1, prompt_, empty));
    EXPECT_EQ(currentUser(empty), "");
}

// The result is always 42 characters: digits 0–6 are kept, every other character becomes '0', and
// a short string is padded with '0' while a long one is cut. For example, "16 A9x0\xA1" followed
// by "5" becomes "160000005" plus 33 zeros.
TEST(RightsTest, TheEditorShowsAndSavesOnlyLevelsZeroToSix) {
    EXPECT_EQ(normaliseRights(""), std::string(42, '0'));
    EXPECT_EQ(normaliseRights("16 A9x0\xA1"
                              "5"),
              "160000005" + std::string(33, '0'));
    const std::string longer = std::string(42, '3') + "999";
    EXPECT_EQ(normaliseRights(longer), std::string(42, '3'));
}

// Exactly one character from 0 to 6 is accepted; "06" is refused for its length, and an empty
// entry or a blank is refused too.
TEST(RightsTest, TheEntryCheckTakesOneDigitZeroToSix) {
    for (const char* ok : {"0", "1", "5", "6"}) EXPECT_TRUE(validLevelEntry(ok)) << ok;
    for (const char* bad : {"7", "8", "9", " ", "", "A", "06", "-1"})
        EXPECT_FALSE(validLevelEntry(bad)) << '"' << bad << '"';
}

// Positions 1–33 have labels and positions outside that range give an empty string; every label
// must be representable in CP874.
TEST(RightsTest, LabelsOfTheThirtyThreeAreas) {
    EXPECT_EQ(areaLabel(1), "ชั่งซื้อ/ชั่งรับสินค้าเข้า");
    EXPECT_EQ(areaLabel(16), "ข้อมูลบันทึกการแก้ไข");
    EXPECT_EQ(areaLabel(20), "ตารางรหัสพนักงาน");
    EXPECT_EQ(areaLabel(33), "กำหนดค่าตัวแปรต่างๆ");
    EXPECT_EQ(areaLabel(0), "");
    EXPECT_EQ(areaLabel(34), "");
    for (int k = 1; k <= 33; ++k) EXPECT_TRUE(cp874::representable(areaLabel(k))) << k;
}

TEST(RightsTest, LegendLinesArePaddedToOneWidth) {
    const auto lines = levelLegend();
    const std::string longest = "5 = ดู/ค้นหา/พิมพ์/บันทึก/แก้ไข/ลบ";
    EXPECT_EQ(lines[5], longest);
    EXPECT_EQ(lines[0].rfind("0 = ไม่มีอำนาจ ", 0), 0u);
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        EXPECT_EQ(T(line).size(), T(longest).size());
    }
    EXPECT_EQ(lines[6].rfind("6 = อำนาจเต็มที่", 0), 0u);
}

// Print needs level 2, add 3, edit 4 and delete 5; levels 0 and 1 allow none of them, and 6 allows
// the same as 5.
TEST(RightsTest, ButtonRuleDisablesWhatTheLevelDoesNotAllow) {
    const ActionButtons buttons{"OBTN_PRINT", "OBTN_NEW", "OBTN_EDIT", "OBTN_DEL"};
    struct Case {
        int level;
        bool print, add, edit, remove;
    } cases[] = {
        {0, false, false, false, false}, {1, false, false, false, false},
        {2, true, false, false, false},  {3, true, true, false, false},
        {4, true, true, true, false},    {5, true, true, true, true},
        {6, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(actionRights(c.level), (ActionRights{c.print, c.add, c.edit, c.remove}));
        testing::FakeView view;
        applyButtonRule(view, c.level, buttons);
        // Only refusals are applied; an allowed button is left as the screen set it.
        const std::pair<std::string, bool> expected[] = {{"OBTN_PRINT", c.print},
                                                         {"OBTN_NEW", c.add},
                                                         {"OBTN_EDIT", c.edit},
                                                         {"OBTN_DEL", c.remove}};
        // An allowed button must have no entry in view.enabled, and a refused one must be recorded
        // as disabled.
        for (const auto& [name, allowed] : expected) {
            if (allowed)
                EXPECT_EQ(view.enabled.count(name), 0u) << name;
            else
                EXPECT_EQ(view.enabled.at(name), false) << name;
        }
    }
}

// An empty name stands for a button the screen lacks: level 1 refuses all four, but only the three
// named buttons are disabled.
TEST(RightsTest, ButtonRuleOfAScreenWithoutPrint) {
    testing::FakeView view;
    applyButtonRule(view, 1, {"", "OBTN_NEW", "OBTN_EDIT", "OBTN_DEL"});
    EXPECT_EQ(view.enabled.size(), 3u);
    EXPECT_EQ(view.enabled.count(""), 0u);
}

}  // namespace
}  // namespace wb::users
