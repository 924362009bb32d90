// The keys of the document screens (weighing, money): each presses a picture button of the
// dialog by its name when that button is enabled. PgUp/PgDn previous/next, Ctrl+Home/End
// first/last, F2 add, F3 edit, F8 delete mark, F4 find, F9 save (the field holding the focus
// must pass its check first), Ctrl+P print, plus the screen's own `extra` keys; Esc presses
// cancel (OBTN_10) when enabled, else exit (OBTN_12).
// buttonEnabled: whether the dialog's control `name` exists and is enabled.
// Thread rule: the user-interface thread only.
#pragma once

#include <QKeySequence>
#include <vector>

#include "ui/dialog.h"

namespace wb::ui {

struct ButtonKey {
    QKeySequence keys;
    const char* button;
    bool checkField;  // the field holding the focus must pass its check first
};

void bindDocumentKeys(Dialog& d, const std::vector<ButtonKey>& extra);
bool buttonEnabled(Dialog& d, const char* name);

}  // namespace wb::ui
