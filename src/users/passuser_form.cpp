/*
 * Decides a password change: the three entries are normalised by entryText and checked for blanks,
 * and only then is the dialog closed and the stored password compared and replaced. kept_ is read
 * once at construction and never re-read, so ok() compares against the value from when the dialog
 * opened.
 */
#include "users/passuser_form.h"

#include "base/cp874.h"
#include "users/encrypt.h"

namespace wb::users {

namespace {

// An empty view also counts as blank, since find_first_not_of then returns npos.
bool blank(std::string_view s) {
    return s.find_first_not_of(' ') == std::string_view::npos;
}

}  // namespace

PassUserForm::PassUserForm(TableAccess& access, Prompt& prompt, View& view)
    : record_(access), prompt_(prompt), view_(view), kept_(record_.field("PASS_W")) {}

std::string PassUserForm::entryText(std::string_view typed) {
    // Cuts before upper-casing and pads after, so "abcdefgh" gives "ABCDEF" and "ab" gives "AB"
    // plus four blanks.
    std::string s = cp874::upper(typed.substr(0, kEntryLength));
    s.resize(kEntryLength, ' ');
    return s;
}

bool PassUserForm::mayLeave(std::string_view entry) {
    return !blank(entry);
}

PassUserForm::Outcome PassUserForm::ok(std::string_view oldEntry, std::string_view newEntry,
                                       std::string_view repeat) {
    const std::array<std::string, 3> entries = {entryText(oldEntry), entryText(newEntry),
                                                entryText(repeat)};
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!mayLeave(entries[i])) {
            view_.focus(kControls[i]);
            return Outcome::Open;
        }
    }
    // The dialog closes before the checks below, so each refusal ends the dialog rather than
    // allowing another try.
    view_.close();
    const std::string& old = entries[0];
    const std::string& fresh = entries[1];
    if (fresh != entries[2]) {
        warn(kRepeatWrong);
        return Outcome::RepeatWrong;
    }
    // A blank kept password accepts any old entry; otherwise the decrypted value must equal the
    // padded, upper-cased old entry byte for byte.
    if (blank(kept_) || decrypt(kept_) == old) {
        record_.write("PASS_W", encrypt(fresh));
        prompt_.info(kChanged, kTitle);  // good news: no warning icon, no warning tone
        return Outcome::Changed;
    }
    warn(kOldWrong);
    return Outcome::OldWrong;
}

void PassUserForm::cancel() {
    view_.close();
}

void PassUserForm::warn(const char* text) {
    prompt_.tone(900, 1);
    prompt_.alert(text, kTitle);
}

}  // namespace wb::users
