// Entry-field pictures on code page 874 text, key by key, without any widget.
#include "ui/picture_edit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/cp874.h"
#include "base/date.h"

namespace wb::ui {
namespace {

// One thing the person does: type a text (UTF-8), Backspace, Delete, move the cursor to
// the start or the end, or select everything (the next step replaces the selection).
struct Step {
    // Only Type reads text; every other op leaves it as the empty default.
    enum Op { Type, Back, Del, Home, End, All } op;
    std::string text = {};
};

// Plays the steps the way the entry field does: the field holds the cursor and the
// selection and hands them to each edit.
struct Player {
    // Declared before cursor so it is constructed first: the constructor reads edit.cursor() to
    // start the cursor.
    PictureEdit edit;
    int cursor;
    // A selFrom of -1 means no selection. All sets both ends and the very next step consumes them.
    int selFrom = -1, selTo = -1;

    Player(const std::string& picture, const Value& initial)
        : edit(picture, initial), cursor(edit.cursor()) {}

    // Turns each step into a byte range for PictureEdit. The range is the selection if one is
    // pending, otherwise the empty range at the cursor, so typing inserts there.
    void run(const std::vector<Step>& steps) {
        for (const Step& s : steps) {
            const bool sel = selFrom >= 0;
            // Example: after All on "ABC   ", from is 0 and to is 6, so typing "x" replaces all
            // six bytes and the case expects "X".
            const int from = sel ? selFrom : cursor, to = sel ? selTo : cursor;
            // Cleared before the switch so a selection covers one step only; All sets it again
            // afterwards.
            selFrom = selTo = -1;
            switch (s.op) {
                case Step::Type:
                    edit.insert(T(s.text), from, to);
                    break;
                case Step::Back:
                    // The last argument tells erase which way to remove. It is false for Backspace
                    // and true for Delete.
                    edit.erase(from, to, false);
                    break;
                case Step::Del:
                    edit.erase(from, to, true);
                    break;
                case Step::Home:
                    // Home goes to the first editable position, not to 0. The continue skips
                    // reading edit.cursor(), so the moved cursor is kept.
                    cursor = edit.firstEditable();
                    continue;
                case Step::End:
                    // End places the cursor one past the last byte, where Backspace removes the
                    // final character.
                    cursor = static_cast<int>(edit.text().size());
                    continue;
                case Step::All:
                    selFrom = 0;
                    selTo = static_cast<int>(edit.text().size());
                    continue;
            }
            // After an edit, the cursor comes from PictureEdit, which may have skipped literals or
            // regrouped digits.
            cursor = edit.cursor();
        }
    }
};

// Builds a text Value from a UTF-8 literal so the cases below can be written in readable Thai.
Value text(const std::string& utf8) {
    return Value::text(T(utf8));
}

// One scenario: the picture and start value, the steps played, the text expected on screen and the
// value expected from the field.
struct Case {
    const char* name;
    std::string picture;
    Value initial;
    std::vector<Step> steps;
    std::string shown;                // UTF-8
    std::optional<Value> value = {};  // what the field writes; nullopt: not acceptable
};

// Compares by type. Text is compared as UTF-8 so failures print readably. Numbers must also agree
// on decimals, so 12.3 with two decimals differs from 12.3 with one. The ASSERT stops at a type
// mismatch before the typed accessors run.
void expectSame(const Value& got, const Value& want) {
    ASSERT_EQ(got.type(), want.type());
    switch (want.type()) {
        case Type::Text:
            EXPECT_EQ(cp874::toUtf8(got.str()), cp874::toUtf8(want.str()));
            break;
        case Type::Number:
            EXPECT_DOUBLE_EQ(got.num(), want.num());
            EXPECT_EQ(got.decimals(), want.decimals());
            break;
        case Type::Date:
            EXPECT_EQ(got.day(), want.day());
            break;
        case Type::Logical:
            EXPECT_EQ(got.truth(), want.truth());
            break;
        default:
            break;
    }
}

TEST(PictureEdit, EditsFollowTheirPicture) {
    using S = Step;
    // The width of a text field follows its initial value: ten spaces give "ABC 1X" padded to ten
    // bytes, and five spaces cut "abcdefg" to "ABCDE". Number cases regroup as digits arrive, so
    // "1234567" under "999,999,999" shows "1,234,567".
    const std::vector<Case> cases = {
        {"upper case, padded to the field's width",
         "@!",
         text("          "),
         {{S::Type, "abc 1x"}},
         "ABC 1X",
         text("ABC 1X    ")},
        {"Thai vowels and tone marks kept, Latin upper-cased",
         "@!",
         text(std::string(20, ' ')),
         {{S::Type, "น้ำตาล ทรายขาว abc"}},
         "น้ำตาล ทรายขาว ABC",
         text("น้ำตาล ทรายขาว ABC  ")},
        {"a full field takes no more",
         "@!",
         text("     "),
         {{S::Type, "abcdefg"}},
         "ABCDE",
         text("ABCDE")},
        {"an empty text has no limit",
         "@!S10",
         Value::text(""),
         {{S::Type, "abcdefghijklmn"}},
         "ABCDEFGHIJKLMN",
         text("ABCDEFGHIJKLMN")},
        {"one upper-case character per '!'",
         "!!!!!!",
         text("      "),
         {{S::Type, "secret1x"}},
         "SECRET",
         text("SECRET")},
        {"digits only", "99999", text("     "), {{S::Type, "1a2-3"}}, "123", text("123  ")},
        {"backspace and delete in free text",
         "@!",
         text("      "),
         {{S::Type, "abcd"}, {S::Back}, {S::Home}, {S::Del}},
         "BC",
         text("BC    ")},
        {"typing over a selection",
         "@!",
         text("ABC   "),
         {{S::All}, {S::Type, "x"}},
         "X",
         text("X     ")},
        {"time: colons fixed and skipped",
         "99:99:99",
         text("        "),
         {{S::Type, "123000"}},
         "12:30:00",
         text("12:30:00")},
        {"time: typing the colon moves past it",
         "99:99:99",
         text("        "),
         {{S::Type, "9:05:7"}},
         "9 :05:7 ",
         text("9 :05:7 ")},
        {"time: backspace blanks and skips the colon",
         "99:99:99",
         text("12:30:00"),
         {{S::End}, {S::Back}, {S::Back}, {S::Back}},
         "12:3 :  ",
         text("12:3 :  ")},
        {"time: letters refused",
         "99:99:99",
         text("        "),
         {{S::Type, "ab1"}},
         "1 :  :  ",
         text("1 :  :  ")},
        {"date text",
         "99/99/9999",
         text("          "),
         {{S::Type, "05112024"}},
         "05/11/2024",
         text("05/11/2024")},
        {"date value",
         "99/99/9999",
         Value::date(date::kEmpty),
         {{S::Type, "29022024"}},
         "29/02/2024",
         Value::date(date::fromYmd(2024, 2, 29))},
        {"a date that does not exist is not a value",
         "",
         Value::date(date::kEmpty),
         {{S::Type, "31022023"}},
         "31/02/2023",
         std::nullopt},
        {"a blank date is the empty date",
         "99/99/9999",
         Value::date(date::fromYmd(2020, 1, 2)),
         {{S::All}, {S::Back}},
         "  /  /    ",
         Value::date(date::kEmpty)},
        {"scale port text",
         "99999,!,9,9,999,999,999",
         text(std::string(23, ' ')),
         {{S::Type, "09600n81"}},
         "09600,N,8,1,   ,   ,   ",
         text("09600,N,8,1,   ,   ,   ")},
        {"thousands separators while typing",
         "999,999,999",
         Value::number(0),
         {{S::Type, "1234567"}},
         "1,234,567",
         Value::number(1234567)},
        {"decimals after the point",
         "999,999,999.99",
         Value::number(0, 2),
         {{S::Type, "1234567.5"}},
         "1,234,567.50",
         Value::number(1234567.5, 2)},
        {"three decimals",
         "99,999.999",
         Value::number(0, 3),
         {{S::Type, "12.3456"}},
         "12.345",
         Value::number(12.345, 3)},
        {"whole digits are limited",
         "99,999",
         Value::number(0),
         {{S::Type, "1234567"}},
         "12,345",
         Value::number(12345)},
        {"backspace regroups",
         "999,999,999",
         Value::number(1234),
         {{S::Back}},
         "123",
         Value::number(123)},
        {"backspace over a decimal zeroes it",
         "99,999.99",
         Value::number(12.34, 2),
         {{S::End}, {S::Back}},
         "12.30",
         Value::number(12.3, 2)},
        {"select all and type replaces a number",
         "99,999",
         Value::number(45678),
         {{S::All}, {S::Type, "9"}},
         "9",
         Value::number(9)},
        {"minus toggles the sign",
         "99,999",
         Value::number(150),
         {{S::Type, "-"}},
         "-150",
         Value::number(-150)},
        {"letters never enter a number",
         "999,999",
         Value::number(0),
         {{S::Type, "1x2y"}},
         "12",
         Value::number(12)},
        {"a number without a template keeps its width",
         "",
         Value::number(5, 5, 1),
         {{S::All}, {S::Type, "987.6"}},
         "987.6",
         Value::number(987.6, 1)},
        {"logical", "Y", Value::logical(false), {{S::Type, "y"}}, "Y", Value::logical(true)},
    };
    // SCOPED_TRACE adds the case name to any failure inside the loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Player for each case, so no cursor or selection carries over between cases.
        Player p(c.picture, c.initial);
        p.run(c.steps);
        EXPECT_EQ(cp874::toUtf8(p.edit.text()), c.shown);
        std::optional<Value> v = p.edit.value();
        // ASSERT on presence first, so *c.value below is only read when both sides hold a value.
        ASSERT_EQ(v.has_value(), c.value.has_value());
        if (v) expectSame(*v, *c.value);
    }
}

// The fourth character, ง, is refused because the field is already full, so the shown text stops
// after the tone mark.
TEST(PictureEdit, ThaiBytesAreOnePositionEach) {
    // ก + sara i + mai ek: three bytes, so a three-place field is full.
    Player p("!!!", text("   "));
    p.run({{Step::Type, "กิ่ง"}});
    EXPECT_EQ(cp874::toUtf8(p.edit.text()), "กิ่");
    EXPECT_EQ(p.edit.text().size(), 3u);
}

// The S5 part sets only the visible width. maxLength still follows the ten bytes of the initial
// text.
TEST(PictureEdit, ScrollWidthDoesNotCutTheText) {
    PictureEdit e("@!S5", text("abcdefghij"));
    EXPECT_EQ(e.scrollWidth(), 5);
    EXPECT_EQ(cp874::toUtf8(e.text()), "abcdefghij");  // shown as stored, not upper-cased
    EXPECT_EQ(e.maxLength(), 10);
}

// Drives PictureEdit directly with explicit positions to check where the cursor lands as commas
// appear.
TEST(PictureEdit, CursorMovesWithTheSeparators) {
    PictureEdit e("999,999,999", Value::number(0));
    // Typing at the end of the whole part keeps the cursor after the last digit.
    e.insert("1234", e.cursor(), e.cursor());
    EXPECT_EQ(e.text(), "1,234");
    // "1,234" is five bytes long and the cursor is past its last digit.
    EXPECT_EQ(e.cursor(), 5);
    // A digit typed after the first one goes in the middle and the groups move.
    e.insert("9", 1, 1);
    EXPECT_EQ(e.text(), "19,234");
    EXPECT_EQ(e.text().substr(0, static_cast<size_t>(e.cursor())), "19");
}

TEST(PictureEdit, RefusedEditsChangeNothing) {
    PictureEdit e("99:99:99", text("12:30:00"));
    const std::string before = e.text();
    // A letter is refused at a digit place of the time picture, and insert reports false.
    EXPECT_FALSE(e.insert("x", 0, 0));
    EXPECT_EQ(e.text(), before);
    PictureEdit n("99", Value::number(42));
    // Typing at position 2 of "42" would need a third whole digit, which the "99" picture does not
    // allow.
    EXPECT_FALSE(n.insert("7", 2, 2));
    EXPECT_EQ(n.text(), "42");
}

}  // namespace
}  // namespace wb::ui
