/*
 * Runs the rights editor on a working copy of the employee's rights, normalised once in the
 * constructor. leave() writes each typed character into that copy before checking it, and ok()
 * rechecks positions 1 to 33 from the copy, then writes all 42 characters at once. Only after the
 * write does ok() update CTRUSTEE for the logged-in user.
 */
#include "users/trustee_form.h"

#include <cstdio>

#include "users/rights.h"

namespace wb::users {

bool truschk(std::string_view digit, UserDialogs& dialogs) {
    if (validLevelEntry(digit)) return true;
    dialogs.legend();
    return false;
}

TrusteeForm::TrusteeForm(TableAccess& access, View& view, UserDialogs& dialogs)
    : record_(access),
      view_(view),
      dialogs_(dialogs),
      rights_(normaliseRights(record_.field("TRUSTEE"))) {}

std::string TrusteeForm::control(int position) {
    char name[16];
    std::snprintf(name, sizeof name, "OTRUST_%02d", position);
    return name;
}

TrusteeForm::Cell TrusteeForm::cell(int position) {
    // Fills each column top to bottom: position 12 gives column 1, row 0; position 33 gives column
    // 2, row 10.
    return {(position - 1) / kRows, (position - 1) % kRows};
}

std::string TrusteeForm::entry(int position) const {
    if (position < 1 || position > kRightsPositions) return {};
    return rights_.substr(static_cast<size_t>(position - 1), 1);
}

bool TrusteeForm::leave(int position, std::string_view entry) {
    // Positions past 33 are never edited and always pass, so they keep their normalised values.
    if (position < 1 || position > kAssignedPositions) return true;
    // One character per position: an empty or overlong entry is kept as a blank, which
    // the check refuses like the entry itself.
    rights_[static_cast<size_t>(position - 1)] = entry.size() == 1 ? entry[0] : ' ';
    return truschk(entry, dialogs_);
}

bool TrusteeForm::ok() {
    for (int k = 1; k <= kAssignedPositions; ++k) {
        // The first failing position shows the legend once and stops the loop; later positions are
        // not checked.
        if (!truschk(entry(k), dialogs_)) {
            view_.focus(control(k));
            return false;
        }
    }
    record_.write("TRUSTEE", rights_);
    view_.close();
    Registry& values = record_.access().workspace().values();
    const std::string user = currentUser(values);
    // CODE is trimmed on the right before the comparison, and an empty CUSER never matches.
    if (!user.empty() && trimRight(record_.code()) == user)
        values.set(kRightsValue, Value::text(rights_));
    return true;
}

void TrusteeForm::cancel() {
    view_.close();
}

}  // namespace wb::users
