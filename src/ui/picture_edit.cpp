/*
 * Edits one field value through a picture: an optional "@" flag group, then a template of rule
 * characters and literals. The constructor splits the picture, configure picks number, date,
 * logical or text handling from a value's type, and load fills text_ and cursor_. insert and erase
 * then apply keystrokes, and value() turns text_ back into a Value. Fixed templates keep every
 * literal in place and only overwrite rule positions, while free text grows and shrinks. Numbers
 * are edited in a raw form without separators, which setNumberRaw reformats after every change.
 */
#include "ui/picture_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/date.h"
#include "base/numfmt.h"

namespace wb::ui {

namespace {

bool isRule(char c) {
    // The nonzero check is needed because strchr also finds the string's terminating zero.
    return c != 0 && std::strchr("9#ANX!LYanx", c) != nullptr;
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(unsigned char c) {
    // Bytes from 0xA1 upward count as letters as well.
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 0xA1;
}
unsigned char upperAscii(unsigned char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}
// Whole digits of a raw number text once leading zeros are gone.
int significantDigits(std::string_view whole) {
    // "00120" gives 3, and all zeros give 0.
    size_t i = 0;
    while (i < whole.size() && whole[i] == '0') ++i;
    return static_cast<int>(whole.size() - i);
}

}  // namespace

PictureEdit::PictureEdit(std::string_view picture, const Value& initial) : picture_(picture) {
    std::string_view p = picture;
    std::string_view flags;
    if (!p.empty() && p[0] == '@') {
        size_t blank = p.find(' ');
        // "@!S10 XXX" splits into flags "!S10" and template "XXX"; with no blank the whole rest is
        // flags and the template is empty.
        flags = p.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
        p = blank == std::string_view::npos ? std::string_view() : p.substr(blank + 1);
    }
    template_ = std::string(p);
    for (size_t i = 0; i < flags.size(); ++i) {
        // Flags ignore case: "!" forces capitals, and "S" followed by digits sets scroll_, so
        // "S10" gives 10 and a bare "S" gives 0.
        char c = static_cast<char>(upperAscii(static_cast<unsigned char>(flags[i])));
        if (c == '!') upper_ = true;
        if (c == 'S') {
            int n = 0;
            while (i + 1 < flags.size() && isDigit(static_cast<unsigned char>(flags[i + 1])))
                n = n * 10 + (flags[++i] - '0');
            scroll_ = n;
        }
    }
    // configure must come first, since load switches on kind_ and uses the widths it sets.
    configure(initial);
    load(initial);
}

void PictureEdit::configure(const Value& initial) {
    fixed_ = false;
    maxLen_ = padTo_ = 0;
    switch (initial.type()) {
        case Type::Number: {
            kind_ = Kind::Number;
            if (template_.empty()) {
                width_ = initial.width() > 0 ? initial.width() : 10;
                decimals_ = std::max(0, initial.decimals());
                // The point takes a column of the width: width 8 with 2 decimals leaves 5 whole
                // digits, and never fewer than 1.
                intDigits_ = std::max(1, decimals_ > 0 ? width_ - decimals_ - 1 : width_);
                grouping_ = false;
            } else {
                size_t point = template_.find('.');
                intDigits_ = decimals_ = 0;
                for (size_t i = 0; i < template_.size(); ++i) {
                    // For "999,999.99" this counts 6 whole and 2 decimal digits, and the comma
                    // turns grouping on; width becomes at least 9, with one column for the point
                    // and none for commas or sign.
                    bool digit = template_[i] == '9' || template_[i] == '#';
                    if (digit && (point == std::string::npos || i < point)) ++intDigits_;
                    if (digit && point != std::string::npos && i > point) ++decimals_;
                }
                intDigits_ = std::max(1, intDigits_);
                grouping_ = template_.find(',') != std::string::npos;
                int needed = intDigits_ + (decimals_ > 0 ? decimals_ + 1 : 0);
                width_ = std::max(initial.width(), needed);
            }
            return;
        }
        case Type::Date:
            kind_ = Kind::Date;
            // A date template made only of rule characters gets the standard mask; one with its
            // own literals is kept.
            if (template_.empty() || std::all_of(template_.begin(), template_.end(), isRule))
                template_ = "99/99/9999";
            fixed_ = true;
            return;
        case Type::Logical:
            kind_ = Kind::Logical;
            logicalYN_ = !template_.empty() && (template_[0] == 'Y' || template_[0] == 'y');
            // The template shrinks to one rule character; its first letter chose the Y/N or T/F
            // style.
            template_ = logicalYN_ ? "Y" : "L";
            maxLen_ = padTo_ = 1;
            return;
        default:
            kind_ = Kind::Text;
            // Text is fixed only when the template has a literal; a maxLen_ of 0, from an empty
            // template and a non-text start value, means no length limit.
            fixed_ = !std::all_of(template_.begin(), template_.end(), isRule);
            if (!template_.empty()) {
                maxLen_ = padTo_ = static_cast<int>(template_.size());
            } else if (initial.isText()) {
                maxLen_ = padTo_ = static_cast<int>(initial.str().size());
            }
            return;
    }
}

void PictureEdit::load(const Value& v) {
    Kind want = v.isNumber()    ? Kind::Number
                : v.isDate()    ? Kind::Date
                : v.isLogical() ? Kind::Logical
                                : Kind::Text;
    // A value of another type reconfigures the field first.
    if (want != kind_) configure(v);
    switch (kind_) {
        case Kind::Number:
            loadNumber(v);
            return;
        case Kind::Date:
            fillMask(date::dtoc(v.isDate() ? v.day() : 0));
            cursor_ = firstEditable();
            return;
        case Kind::Logical:
            // Anything but a logical shows a single blank, which value() reads as false.
            text_ = !v.isLogical() ? " "
                    : v.truth()    ? (logicalYN_ ? "Y" : "T")
                                   : (logicalYN_ ? "N" : "F");
            cursor_ = 0;
            return;
        case Kind::Text: {
            std::string s = v.isText() ? v.str() : std::string();
            if (fixed_) {
                fillMask(s);
                cursor_ = firstEditable();
            } else {
                // Trailing blanks are dropped so the cursor lands after the last real character;
                // value() pads them back to padTo_.
                text_ = rtrim(std::move(s));
                cursor_ = static_cast<int>(text_.size());
            }
            return;
        }
    }
}

char PictureEdit::rule(int pos) const {
    // Past the template, or with none, every byte is allowed: 'X', or '!' under the @! flag so
    // that letters are capitalised.
    if (template_.empty() || pos >= static_cast<int>(template_.size())) return upper_ ? '!' : 'X';
    return template_[static_cast<size_t>(pos)];
}

bool PictureEdit::editable(int pos) const {
    if (!fixed_) return true;
    return pos >= 0 && pos < static_cast<int>(template_.size()) &&
           isRule(template_[static_cast<size_t>(pos)]);
}

bool PictureEdit::takes(int pos, unsigned char& c) const {
    // c is both input and output: it may come back capitalised or changed to the field's logical
    // letter. Control bytes and DEL are never taken.
    if (c < 0x20 || c == 0x7F) return false;
    // The rule is capitalised so lower-case a, n and x act like A, N and X.
    char r = static_cast<char>(upperAscii(static_cast<unsigned char>(rule(pos))));
    bool ok = false;
    switch (r) {
        case '9':
            ok = isDigit(c);
            break;
        case '#':
            ok = isDigit(c) || c == ' ' || c == '-' || c == '+';
            break;
        case 'A':
            ok = isLetter(c);
            break;
        case 'N':
            ok = isLetter(c) || isDigit(c);
            break;
        case 'L':
        case 'Y':
            c = upperAscii(c);
            ok = c == 'Y' || c == 'N' || c == 'T' || c == 'F';
            if (ok && kind_ == Kind::Logical) {
                bool yes = c == 'Y' || c == 'T';
                // In a Y/N field a typed 't' becomes 'Y'; in a T/F field a typed 'n' becomes 'F'.
                c = logicalYN_ ? (yes ? 'Y' : 'N') : (yes ? 'T' : 'F');
            }
            break;
        default:  // 'X', '!'
            ok = true;
            break;
    }
    if (ok && (upper_ || r == '!')) c = upperAscii(c);
    return ok;
}

void PictureEdit::fillMask(std::string_view src) {
    text_.clear();
    size_t i = 0;
    // Literals are copied from the template and skipped in the source when it has the same byte
    // there, so "01/02/2024" and "01022024" fill "99/99/9999" alike; a short source leaves blanks,
    // so "0102" gives "01/02/    ".
    for (char t : template_) {
        if (!isRule(t)) {
            text_ += t;
            if (i < src.size() && src[i] == t) ++i;
        } else {
            text_ += i < src.size() ? src[i++] : ' ';
        }
    }
}

int PictureEdit::nextEditable(int pos) const {
    const int len = static_cast<int>(text_.size());
    for (int p = std::max(0, pos); p < len; ++p)
        if (editable(p)) return p;
    // Returns text_.size() when no editable position is left; prevEditable returns -1 in the same
    // case.
    return len;
}

int PictureEdit::prevEditable(int pos) const {
    for (int p = std::min(pos, static_cast<int>(text_.size()) - 1); p >= 0; --p)
        if (editable(p)) return p;
    return -1;
}

int PictureEdit::firstEditable() const {
    if (!fixed_) return 0;
    return nextEditable(0);
}

bool PictureEdit::insert(std::string_view bytes, int from, int to) {
    const int len = static_cast<int>(text_.size());
    from = std::clamp(from, 0, len);
    to = std::clamp(to, 0, len);
    if (from > to) std::swap(from, to);
    const int keepCursor = cursor_;
    // With no selection the cursor moves to where the typing happens.
    if (from == to) cursor_ = from;
    if (kind_ == Kind::Number) {
        if (numberInsert(bytes, from, to)) return true;
        // A rejected number edit leaves the cursor where it was before the call.
        cursor_ = keepCursor;
        return false;
    }

    const std::string keepText = text_;
    bool took = false;
    if (fixed_ || kind_ == Kind::Logical) {
        // A logical field has one position, so typing always replaces it.
        if (kind_ == Kind::Logical) from = 0, to = std::max(to, 0);
        for (int p = from; p < to; ++p)
            if (editable(p)) text_[static_cast<size_t>(p)] = ' ';
        cursor_ = from;
        for (char b : bytes) {
            const int p = nextEditable(cursor_);
            unsigned char c = static_cast<unsigned char>(b);
            if (p < len && takes(p, c)) {
                text_[static_cast<size_t>(p)] = static_cast<char>(c);
                cursor_ = nextEditable(p + 1);
                took = true;
                continue;
            }
            // A literal typed where it does not fit moves past the next literal like it
            // ("9:" in a time goes on to the minutes).
            int q = cursor_;
            while (q < len && editable(q)) ++q;
            if (q < len && text_[static_cast<size_t>(q)] == b) {
                cursor_ = nextEditable(q);
                took = true;
            }
        }
    } else {
        text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        cursor_ = from;
        for (char b : bytes) {
            // Bytes after the field reaches maxLen_ are dropped; a byte that a rule refuses is
            // skipped, and the next one is still tried.
            if (maxLen_ > 0 && static_cast<int>(text_.size()) >= maxLen_) break;
            unsigned char c = static_cast<unsigned char>(b);
            if (!takes(cursor_, c)) continue;
            text_.insert(static_cast<size_t>(cursor_), 1, static_cast<char>(c));
            ++cursor_;
            took = true;
        }
    }
    // When nothing is taken, text and cursor return to their state before the call, and false
    // reports it.
    if (!took) {
        text_ = keepText;
        cursor_ = keepCursor;
        return false;
    }
    return true;
}

bool PictureEdit::erase(int from, int to, bool forward) {
    const int len = static_cast<int>(text_.size());
    from = std::clamp(from, 0, len);
    to = std::clamp(to, 0, len);
    if (from > to) std::swap(from, to);
    if (from == to) cursor_ = from;
    if (kind_ == Kind::Number) return numberErase(from, to, forward);
    if (fixed_ || kind_ == Kind::Logical) {
        if (from != to) {
            for (int p = from; p < to; ++p)
                if (editable(p)) text_[static_cast<size_t>(p)] = ' ';
            cursor_ = from;
            return true;
        }
        // A single erase blanks the next editable position forward, or the previous one backward,
        // and leaves the cursor on it; it returns false when there is none.
        int p = forward ? nextEditable(cursor_) : prevEditable(cursor_ - 1);
        if (p < 0 || p >= len) return false;
        text_[static_cast<size_t>(p)] = ' ';
        cursor_ = p;
        return true;
    }
    if (from != to) {
        text_.erase(static_cast<size_t>(from), static_cast<size_t>(to - from));
        cursor_ = from;
        return true;
    }
    if (forward) {
        if (cursor_ >= len) return false;
        // Forward delete keeps the cursor in place; backspace moves it back one.
        text_.erase(static_cast<size_t>(cursor_), 1);
        return true;
    }
    if (cursor_ <= 0) return false;
    text_.erase(static_cast<size_t>(--cursor_), 1);
    return true;
}

std::optional<Value> PictureEdit::value() const {
    switch (kind_) {
        case Kind::Number: {
            std::string raw = numberRaw();
            double v = std::strtod(raw.c_str(), nullptr);
            if (v == 0) v = 0;  // no negative zero
            return Value::number(v, width_, decimals_);
        }
        case Kind::Date: {
            bool blank = true;
            for (int p = 0; p < static_cast<int>(text_.size()); ++p)
                if (editable(p) && text_[static_cast<size_t>(p)] != ' ') blank = false;
            if (blank) return Value::date(date::kEmpty);
            int32_t d = date::ctod(text_);
            if (d == date::kEmpty) return std::nullopt;
            return Value::date(d);
        }
        case Kind::Logical:
            return Value::logical(!text_.empty() && (text_[0] == 'Y' || text_[0] == 'T'));
        case Kind::Text: {
            std::string s = text_;
            // Only free text is padded back to padTo_; fixed text already has the template's
            // length.
            if (!fixed_ && static_cast<int>(s.size()) < padTo_)
                s.append(static_cast<size_t>(padTo_) - s.size(), ' ');
            return Value::text(std::move(s));
        }
    }
    return std::nullopt;
}

// ---- numbers ------------------------------------------------------------------------------
// The raw form is the shown text without its thousands separators: [-]digits[.decimals].

std::string PictureEdit::numberRaw(int* rawCursor) const {
    // The cursor is counted in raw characters: "1,234.50" with the cursor after "1,2" gives raw
    // "1234.50" and a raw cursor of 2.
    std::string raw;
    int rc = 0;
    for (int i = 0; i < static_cast<int>(text_.size()); ++i) {
        if (text_[static_cast<size_t>(i)] == ',') continue;
        raw += text_[static_cast<size_t>(i)];
        if (i < cursor_) ++rc;
    }
    if (rawCursor) *rawCursor = rc;
    return raw;
}

// Rebuilds text_ and cursor_ from a raw form and a raw cursor. For example, with 2 decimals and
// grouping, raw "001234.5" with cursor 3 loses two leading zeros (cursor 1), pads its decimals to
// "50" and groups the whole digits. It shows "1,234.50" with the cursor after "1", before the
// comma.
void PictureEdit::setNumberRaw(std::string raw, int rc) {
    bool neg = !raw.empty() && raw[0] == '-';
    if (neg) {
        raw.erase(0, 1);
        rc = std::max(0, rc - 1);
    }
    size_t point = raw.find('.');
    std::string whole = raw.substr(0, point);
    std::string dec = point == std::string::npos ? std::string() : raw.substr(point + 1);
    int rcWhole = std::min(rc, static_cast<int>(whole.size()));
    int rcDec = rc - static_cast<int>(whole.size()) - 1;  // within the decimals when >= 0

    size_t lead = 0;
    while (lead < whole.size() && whole[lead] == '0') ++lead;
    rcWhole -= std::min(static_cast<int>(lead), rcWhole);
    whole.erase(0, lead);
    // An empty whole part shows as "0", with the cursor after it unless it was at the start.
    if (whole.empty()) {
        whole = "0";
        rcWhole = rc > 0 ? 1 : 0;
    }
    // Decimals are padded with zeros or cut to decimals_.
    dec.resize(static_cast<size_t>(decimals_), '0');

    std::string shown = neg ? "-" : "";
    int cursor = static_cast<int>(shown.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        if (static_cast<int>(i) == rcWhole) cursor = static_cast<int>(shown.size());
        if (grouping_ && i > 0 && (whole.size() - i) % 3 == 0) shown += ',';
        shown += whole[i];
    }
    if (rcWhole >= static_cast<int>(whole.size())) cursor = static_cast<int>(shown.size());
    if (decimals_ > 0) {
        shown += '.';
        shown += dec;
        // The cursor lands in the decimals only when the raw form had a point and the cursor was
        // past it.
        if (point != std::string::npos && rcDec >= 0)
            cursor = static_cast<int>(shown.size()) - decimals_ + std::min(rcDec, decimals_);
    }
    text_ = shown;
    cursor_ = cursor;
}

void PictureEdit::loadNumber(const Value& v) {
    // Rounded to the field's decimals; infinities and NaN show as 0.
    double x = v.isNumber() ? numfmt::round(v.num(), decimals_) : 0.0;
    if (!std::isfinite(x)) x = 0;
    char buf[400];
    // The magnitude is printed and the sign added separately, so the raw form starts with '-' or a
    // digit.
    std::snprintf(buf, sizeof buf, "%.*f", decimals_, std::fabs(x));
    std::string raw = (x < 0 ? "-" : "") + std::string(buf);
    // The cursor waits at the end of the whole part, where digits are typed.
    setNumberRaw(raw, static_cast<int>(std::min(raw.find('.'), raw.size())));
}

bool PictureEdit::numberInsert(std::string_view bytes, int from, int to) {
    const std::string keepText = text_;
    const int keepCursor = cursor_;
    if (from != to) {
        // A selection is erased first, and the erase alone already counts as a change.
        if (!numberErase(from, to, false)) return false;
    }
    int rc = 0;
    std::string raw = numberRaw(&rc);
    bool took = from != to;
    for (char b : bytes) {
        size_t point = raw.find('.');
        if (point == std::string::npos) point = raw.size();
        bool neg = !raw.empty() && raw[0] == '-';
        // A minus anywhere toggles the sign and shifts the raw cursor with it.
        if (b == '-') {
            if (neg) {
                raw.erase(0, 1);
                rc = std::max(0, rc - 1);
            } else {
                raw.insert(0, 1, '-');
                ++rc;
            }
            took = true;
        } else if (b == '.') {
            if (decimals_ > 0) {
                // A point jumps to the first decimal; it is ignored when the field has no
                // decimals.
                rc = static_cast<int>(point) + 1;
                took = true;
            }
        } else if (isDigit(static_cast<unsigned char>(b))) {
            // A digit typed before the minus goes after it.
            if (neg && rc == 0) rc = 1;
            if (rc <= static_cast<int>(point)) {
                std::string next = raw;
                const size_t start = neg ? 1 : 0;
                if (point == start + 1 && raw[start] == '0') {
                    // A lone zero only holds the place: the first digit replaces it.
                    next[start] = b;
                    raw = std::move(next);
                    rc = static_cast<int>(start) + 1;
                    took = true;
                    continue;
                }
                next.insert(static_cast<size_t>(rc), 1, b);
                size_t p2 = next.find('.');
                std::string_view whole(
                    next.data() + (neg ? 1 : 0),
                    (p2 == std::string::npos ? next.size() : p2) - (neg ? 1 : 0));
                // Inserting is refused when the whole part would outgrow intDigits_: with 3 whole
                // digits, "123" takes no fourth digit, and that byte is skipped while later ones
                // are still tried.
                if (significantDigits(whole) > intDigits_) continue;
                raw = std::move(next);
                ++rc;
                took = true;
            } else if (rc < static_cast<int>(raw.size())) {
                raw[static_cast<size_t>(rc++)] = b;
                took = true;
            }
        }
    }
    if (!took) {
        text_ = keepText;
        cursor_ = keepCursor;
        return false;
    }
    setNumberRaw(raw, rc);
    return true;
}

bool PictureEdit::numberErase(int from, int to, bool forward) {
    int rc = 0;
    std::string raw = numberRaw(&rc);
    size_t point = raw.find('.');
    if (point == std::string::npos) point = raw.size();
    // Turns a position in the shown text into a raw index by counting the non-comma characters
    // before it.
    auto rawAt = [&](int shown) {
        int n = 0;
        for (int i = 0; i < shown && i < static_cast<int>(text_.size()); ++i)
            if (text_[static_cast<size_t>(i)] != ',') ++n;
        return n;
    };
    if (from != to) {
        int rf = rawAt(from), rt = rawAt(to);
        std::string out;
        for (int i = 0; i < static_cast<int>(raw.size()); ++i) {
            char c = raw[static_cast<size_t>(i)];
            bool in = i >= rf && i < rt;
            // Within a selection, whole digits and the sign go, decimals become '0' and the point
            // stays: "1,234.56" fully selected becomes "0.00" with the cursor at the start.
            if (!in || c == '.')
                out += c;
            else if (static_cast<size_t>(i) > point)
                out += '0';  // decimals keep their places
        }
        setNumberRaw(out, rf);
        return true;
    }
    if (forward) {
        if (rc >= static_cast<int>(raw.size())) return false;
        char c = raw[static_cast<size_t>(rc)];
        // Forward over the point just steps past it; over a decimal it sets it to '0' and moves
        // on; over a whole digit or the minus it deletes it.
        if (c == '.')
            ++rc;
        else if (static_cast<size_t>(rc) > point)
            raw[static_cast<size_t>(rc++)] = '0';
        else
            raw.erase(static_cast<size_t>(rc), 1);
    } else {
        if (rc <= 0) return false;
        char c = raw[static_cast<size_t>(rc - 1)];
        // Backspace mirrors forward erase, moving the cursor back instead.
        if (c == '.')
            --rc;
        else if (static_cast<size_t>(rc - 1) > point)
            raw[static_cast<size_t>(--rc)] = '0';
        else
            raw.erase(static_cast<size_t>(--rc), 1);
    }
    setNumberRaw(raw, rc);
    return true;
}

}  // namespace wb::ui
