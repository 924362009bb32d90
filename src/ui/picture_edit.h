// PictureEdit: the text of one entry field under its picture, edited key by key.
//
// Works on code page 874 bytes, one byte per position, so a Thai vowel or tone mark is a
// position of its own and is never dropped. No Qt here: the entry field feeds it the typed
// characters and shows text() with the cursor at cursor().
//
// A picture is an optional function part ("@" and flags up to a blank: "!" upper case,
// "Snn" scroll within nn visible characters) and an optional template. The kind of the
// field follows the bound value:
// - Text, template without literals ("", "!!!!!!", "99999"): free editing, inserting at
//   the cursor; the length is limited to the template's length, or with no template to the
//   bound text's length (a blank-padded field keeps its width; an empty text is unlimited).
//   The text is shown without its trailing blanks and handed back padded to that length.
// - Text, template with literals ("99:99:99", "99/99/9999", "99999,!,9,9,999,999,999"):
//   a fixed mask; literals stay where they are and are skipped by the cursor, typed
//   characters overwrite; typing a literal moves past it.
// - Number: digits only (with "-" toggling the sign and "." moving to the decimals); the
//   template fixes the whole digits and the decimals, and its commas show thousands
//   separators while typing. Whole digits are inserted, decimals overwritten.
// - Date: a fixed "99/99/9999" mask; the value is the day it names, the empty date when
//   blank, and none (not acceptable) when the day does not exist.
// - Logical: one position, Y/N or T/F.
// Template positions: '9' a digit, '#' a digit, blank or sign, 'A' a letter (Thai letters
// included), 'N' a letter or digit, 'X' anything, '!' anything in upper case, 'L'/'Y' a
// logical letter; any other character is a literal.
//
// Every edit takes the selection [from, to) (from == to for none) and returns true when it
// changed the text or moved the cursor; a refused edit leaves everything as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/value.h"

namespace wb::ui {

class PictureEdit {
  public:
    enum class Kind { Text, Number, Date, Logical };

    PictureEdit(std::string_view picture, const Value& initial);

    // Shows a value (a refresh of the field). A value of another type than the field's
    // kind rebuilds the field for that type.
    void load(const Value& v);

    Kind kind() const { return kind_; }
    const std::string& text() const { return text_; }
    int cursor() const { return cursor_; }
    bool upper() const { return upper_; }
    // Visible characters of a scrolling field ("@S30"); 0 when not given.
    int scrollWidth() const { return scroll_; }
    // Longest text that can be typed; 0 for no limit.
    int maxLength() const { return maxLen_; }
    bool fixedMask() const { return fixed_; }
    // The first position that takes a character (where the cursor goes on entry).
    int firstEditable() const;

    // Typed or pasted characters (cp874 bytes) at the cursor, replacing the selection.
    // Characters the picture does not take are skipped; true when any was taken.
    bool insert(std::string_view bytes, int from, int to);
    // Backspace (forward false) or Delete (forward true), or the selection when there is one.
    bool erase(int from, int to, bool forward);

    // The value the text stands for, of the bound value's type; nullopt when it stands for
    // none (an impossible date).
    std::optional<Value> value() const;
    bool acceptable() const { return value().has_value(); }

  private:
    void configure(const Value& initial);
    bool editable(int pos) const;
    bool takes(int pos, unsigned char& byte) const;
    char rule(int pos) const;
    void fillMask(std::string_view source);
    int nextEditable(int pos) const;
    int prevEditable(int pos) const;

    // Numbers.
    void loadNumber(const Value& v);
    bool numberInsert(std::string_view bytes, int from, int to);
    bool numberErase(int from, int to, bool forward);
    void setNumberRaw(std::string raw, int rawCursor);
    std::string numberRaw(int* rawCursor = nullptr) const;

    std::string picture_;  // as given
    std::string template_;
    bool upper_ = false;
    int scroll_ = 0;

    Kind kind_ = Kind::Text;
    bool fixed_ = false;     // a mask with literals
    int maxLen_ = 0;         // free text: 0 unlimited
    int padTo_ = 0;          // free text: the length handed back
    int width_ = 0;          // number: display width of the value handed back
    int intDigits_ = 10;     // number: whole digits allowed
    int decimals_ = 0;       // number: decimals shown and typed
    bool grouping_ = false;  // number: thousands separators
    bool logicalYN_ = false;

    std::string text_;
    int cursor_ = 0;
};

}  // namespace wb::ui
