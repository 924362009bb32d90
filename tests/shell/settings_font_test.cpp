// Choosing a report or document font, the Windows faces' Thai stand-ins, and the captions
// the screens read from the settings file.
#include "shell/settings_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

#include "base/cp874.h"
#include "base/inifile.h"
#include "shell/fonts.h"
#include "shell/settings.h"
#include "shell/settings_fixture.h"
#include "shell/settings_names.h"

namespace wb::shell {
namespace {

// Stands in for the font dialog: each choose call records the preset it was offered and returns
// the next queued answer, or nullopt, which acts as a cancel, once the queue is empty.
class ScriptedChooser : public FontChooser {
  public:
    std::optional<FontChoice> choose(const FontChoice& preset) override {
        presets.push_back(preset);
        if (answers.empty()) return std::nullopt;
        auto a = answers.front();
        answers.pop_front();
        return a;
    }
    std::deque<std::optional<FontChoice>> answers;
    std::vector<FontChoice> presets;
};

class FontselTest : public wb::testing::SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // Loading first writes a fresh RIGEL.INI holding every default, so File() always has a
        // complete [Font] section to check.
        ASSERT_TRUE(loadSettings(values, Ini()));
    }
    // Parses the bytes now on disk rather than the registry, so a test sees only what was really
    // written.
    IniFile File() const { return IniFile::parse(ReadIni()); }

    ScriptedChooser chooser;
    wb::testing::SoundPrompt prompt;
};

// Traced: the preset first offered is the default height -10 divided by ratio 2, giving -5; the
// chosen 12 is stored as -(12 × 2) = -24, the negative width -7 is stored as 7, and the next
// preset is -24 / 2 = -12.
TEST_F(FontselTest, RatioTwoStoresHeightTwelveAsMinus24AndOffersItAgainAsTwelve) {
    values.set("NFONTRATIO", Value::number(2));
    chooser.answers.push_back(FontChoice{"Loma", 12, -7});
    ASSERT_TRUE(fontsel(values, chooser, prompt, 3));
    EXPECT_EQ(chooser.presets[0].face, "EucrosiaUPC");
    EXPECT_EQ(chooser.presets[0].height, -5);  // -10 / 2
    EXPECT_EQ(Text("CHEIGHT3"), "-24");
    EXPECT_EQ(Text("CWIDTH3"), "7");
    EXPECT_EQ(Text("CFONT3"), "Loma");
    IniFile file = File();
    EXPECT_EQ(file.get("Font", "Height3"), "-24");
    EXPECT_EQ(file.get("Font", "Width3"), "7");
    EXPECT_EQ(file.get("Font", "Font3"), "Loma");

    // No answer is queued, so the chooser returns nullopt; this call matters only for the preset
    // it records.
    fontsel(values, chooser, prompt, 3);  // cancelled
    EXPECT_EQ(chooser.presets[1].height, -12) << "a character height of 12";
    EXPECT_EQ(chooser.presets[1].width, 7);
    EXPECT_EQ(chooser.presets[1].face, "Loma");
}

TEST_F(FontselTest, StoredHeightFollowsTheRatio) {
    // A positive or negative choice stores the same value; text "3" counts as 3; ratio -2 loses
    // its sign, giving -18; 0 and "junk" act as 1; and 1.5 × 11 = 16.5 is stored as -17.
    struct Case {
        Value ratio;
        int chosen;
        const char* stored;
    } cases[] = {
        {Value::number(1), 12, "-12"},    {Value::number(1), -12, "-12"},
        {Value::text("3"), 10, "-30"},    {Value::number(-2), 9, "-18"},
        {Value::number(0), 14, "-14"},    {Value::number(1.5, 1), 11, "-17"},
        {Value::text("junk"), 20, "-20"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        values.set("NFONTRATIO", c.ratio);
        chooser.answers.push_back(FontChoice{"Kinnari", c.chosen, 0});
        // A new Tini is opened on each pass, and applyFontChoice is driven directly with the
        // chooser's answer to the font-5 preset.
        Tini ini(Ini());
        ASSERT_TRUE(applyFontChoice(values, ini, 5, chooser.choose(fontPreset(values, 5))));
        EXPECT_EQ(File().get("Font", "Height5"), c.stored);
    }
}

TEST_F(FontselTest, ACancelledChoiceStillRewritesTheFontKeys) {
    // A cancel and a choice of height 0 are handled alike: Font2 stays EucrosiaUPC and CWIDTH2
    // stays 0 instead of taking Waree and width 5, yet every font key is still rewritten.
    for (std::optional<FontChoice> answer :
         {std::optional<FontChoice>(), std::optional<FontChoice>(FontChoice{"Waree", 0, 5})}) {
        SCOPED_TRACE(answer ? "height 0" : "cancel");
        // The file was edited by hand since start-up; the program's values win.
        IniFile edited = File();
        edited.set("Font", "Height1", "99");
        edited.set("Font", "Font4", "Courier New");
        edited.set("Misc", "PageL", "66");  // not a font key: left alone
        WriteIni(edited.bytes());
        chooser.answers.push_back(answer);
        ASSERT_TRUE(fontsel(values, chooser, prompt, 2));
        IniFile file = File();
        EXPECT_EQ(file.get("Font", "Height1"), "-10");
        EXPECT_EQ(file.get("Font", "Font4"), "EucrosiaUPC");
        EXPECT_EQ(file.get("Font", "Font2"), "EucrosiaUPC");
        EXPECT_EQ(file.get("Misc", "PageL"), "66");
        EXPECT_EQ(Text("CWIDTH2"), "0");
    }
}

TEST_F(FontselTest, AFailedWriteIsReported) {
    // With the file read-only, the first call reports one Stop message and returns false, but the
    // chosen height is still kept in the registry.
    ReadOnly(true);
    chooser.answers.push_back(FontChoice{"Loma", 16, 0});
    EXPECT_FALSE(fontsel(values, chooser, prompt, 1));
    EXPECT_EQ(prompt.count(wb::testing::ScriptedPrompt::Kind::Stop), 1u);
    EXPECT_EQ(Text("CHEIGHT1"), "-16") << "the choice holds for this run";
    // No answer is queued, so this is a cancel, and because a cancel still rewrites the keys it
    // fails against the read-only file too.
    EXPECT_FALSE(fontsel(values, chooser, prompt, 7));
}

// Heights from the settings file are drawn within a readable range; one beyond it is said.
TEST(ScreenFont, HeightsAreHeldToAReadableRange) {
    // A positive stored height is a cell height, so 20 gives 0.8 × 20 = 16; a negative height such
    // as -16 is used as it is; values below the range, and 0 or text, rise to kMinScreenPixels
    // without a note; 200 and overflowing text clamp to kMaxScreenPixels with a note.
    struct Case {
        const char* stored;
        int pixels;
        bool noted;
    } cases[] = {
        {"-10", kMinScreenPixels, false},  // the default: raised, as always
        {"-16", 16, false},
        {"20", 16, false},  // a cell height: 0.8 of it is the character
        {"0", kMinScreenPixels, false},
        {"abc", kMinScreenPixels, false},
        {"-24", 24, false},
        {"200", kMaxScreenPixels, true},
        {"999999999", kMaxScreenPixels, true},
        {"-99999999999999999999", kMaxScreenPixels, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Registry values;
        values.set("CHEIGHT0", Value::text(c.stored));
        std::string note;
        EXPECT_EQ(screenFontPixels(values, &note), c.pixels);
        EXPECT_EQ(!note.empty(), c.noted) << note;
        // The note must quote the stored text that was out of range.
        if (c.noted) {
            EXPECT_NE(note.find(c.stored), std::string::npos) << note;
        }
    }
    // Numbers of 400 digits overflow any integer type, so both screenFontPixels and fontPreset
    // must clamp rather than fail, giving height -kMaxFontSize and width kMaxFontSize.
    Registry huge;
    huge.set("CHEIGHT0", Value::text(std::string(400, '9')));
    huge.set("CHEIGHT1", Value::text("-" + std::string(400, '9')));
    huge.set("CWIDTH1", Value::text(std::string(400, '9')));
    std::string note;
    EXPECT_EQ(screenFontPixels(huge, &note), kMaxScreenPixels);
    FontChoice preset = fontPreset(huge, 1);
    EXPECT_EQ(preset.height, -kMaxFontSize);
    EXPECT_EQ(preset.width, kMaxFontSize);
}

TEST(ThaiFonts, WindowsFacesMapToInstalledThaiFamilies) {
    // The families fonts-thai-tlwg installs.
    const std::vector<std::string> tlwg = {
        "Garuda",    "Kinnari",         "Laksaman",    "Loma",      "Norasi", "Purisa", "Sawasdee",
        "Tlwg Mono", "Tlwg Typewriter", "Tlwg Typist", "Tlwg Typo", "Umpush", "Waree"};
    // Every alias must name at least one family, and each family it names must come from the list
    // above.
    for (const FontAlias& a : fontAliases()) {
        SCOPED_TRACE(a.windowsFace);
        ASSERT_NE(a.families[0], nullptr);
        for (const char* f : a.families) {
            if (f) {
                EXPECT_NE(std::find(tlwg.begin(), tlwg.end(), f), tlwg.end()) << f;
            }
        }
    }
    for (const char* face : {"MS Sans Serif", "EucrosiaUPC", "LilyUPC", "Angsana New", "Cordia New",
                             "Browallia New", "Tahoma"}) {
        SCOPED_TRACE(face);
        std::vector<std::string> f = thaiFamilies(face);
        ASSERT_FALSE(f.empty());
        EXPECT_NE(std::find(tlwg.begin(), tlwg.end(), f[0]), tlwg.end());
    }
    // The face lookup ignores letter case and surrounding blanks.
    EXPECT_EQ(thaiFamilies(" angsana new ")[0], "Kinnari");
    EXPECT_EQ(thaiFamilies("Cordia New")[0], "Umpush");
    EXPECT_EQ(thaiFamilies("Browallia New")[0], "Garuda");
    // A face with no alias comes back first as itself, followed by further families.
    std::vector<std::string> unknown = thaiFamilies("Loma");
    EXPECT_EQ(unknown[0], "Loma");
    EXPECT_GT(unknown.size(), 1u);
}

TEST(SiteCaptions, FromTheFileOrTheirDefaults) {
    // The file defines Remark12 and an empty adjust11 in lower case; every other case below falls
    // back to a built-in caption or to "".
    IniFile ini = IniFile::parse("[Name]\r\nRemark12=" + T("ทะเบียนพ่วง") +
                                 "\r\nadjust11=\r\n[Variable]\r\nQty1=NWEI/1000\r\n");
    // Key lookup ignores case, as adjust11 against Adjust11 and ADJUST46 show; a key that is
    // present but empty gives "" instead of its default; Remark11, Remark21, Remark241, Remark311
    // and Remark51 share one default; Remark13 and Remark222 have none.
    struct Case {
        const char* key;
        std::string caption;
    } cases[] = {
        {"Remark11", T("หมายเหตุ")},
        {"Remark12", T("ทะเบียนพ่วง")},
        {"Remark13", ""},
        {"Remark21", T("หมายเหตุ")},
        {"Remark34", T("หมายเหตุ 4")},
        {"Adjust11", ""},  // present and empty
        {"Adjust25", T("หักเบิกล่วงหน้า")},
        {"ADJUST46", T("หักเงิน 3")},
        {"Remark222", ""},
        {"Remark241", T("หมายเหตุ")},
        {"Remark311", T("หมายเหตุ")},
        {"Remark51", T("หมายเหตุ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(caption(ini, c.key), c.caption);
    }
    // Formulas come from [Variable], matched without regard to case; a missing key gives "".
    EXPECT_EQ(formula(ini, "qty1"), "NWEI/1000");
    EXPECT_EQ(formula(ini, "Amount1"), "");
}

}  // namespace
}  // namespace wb::shell
