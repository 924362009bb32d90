// The Enter-key binding: setKey(13, action) makes Enter run the action in whatever control
// of a screen has the focus, until setKey(13, nullptr) removes it.
//
// The binding applies in our dialogs (and in windows that set the property "wbKeyBindings"
// to true, such as the main window); message boxes, the calendar and other windows keep
// their own Enter, so a question asked while a key is bound is answered as usual. Held-down
// repeats do not run the action again. The action runs through runAction(). Keys other
// than 13 are accepted and ignored.
// Thread rule: the user-interface thread only; needs a QApplication.
#pragma once

#include <functional>

namespace wb::ui {

void setKey(int key, std::function<void()> action);
bool keyBound(int key);

}  // namespace wb::ui
