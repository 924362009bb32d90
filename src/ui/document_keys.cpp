/*
 * Turns each document key into a QShortcut on the dialog that clicks a named button, but only when
 * that control exists and is enabled. The built-in table comes first and the screen's `extra` keys
 * are appended after it. Keys marked checkField first run the check of the entry field holding the
 * focus, through Dialog::leaveField. Esc gets its own shortcut, which chooses between two buttons.
 */
#include "ui/document_keys.h"

#include <QApplication>
#include <QPushButton>
#include <QShortcut>
#include <string>

#include "ui/entry_field.h"

namespace wb::ui {

bool buttonEnabled(Dialog& d, const char* name) {
    QWidget* w = d.control(name);
    return w && w->isEnabled();
}

void bindDocumentKeys(Dialog& d, const std::vector<ButtonKey>& extra) {
    std::vector<ButtonKey> keys = {
        {QKeySequence(Qt::Key_PageUp), "OBTN_01", false},
        {QKeySequence(Qt::Key_PageDown), "OBTN_02", false},
        {QKeySequence(Qt::CTRL | Qt::Key_Home), "OBTN_03", false},
        {QKeySequence(Qt::CTRL | Qt::Key_End), "OBTN_04", false},
        {QKeySequence(Qt::Key_F2), "OBTN_05", false},
        {QKeySequence(Qt::Key_F3), "OBTN_06", false},
        {QKeySequence(Qt::Key_F8), "OBTN_07", false},
        {QKeySequence(Qt::Key_F4), "OBTN_08", false},
        {QKeySequence(Qt::Key_F9), "OBTN_09", true},
        {QKeySequence(Qt::CTRL | Qt::Key_P), "OBTN_11", false},
    };
    keys.insert(keys.end(), extra.begin(), extra.end());
    Dialog* dialog = &d;
    for (const ButtonKey& k : keys) {
        auto* s = new QShortcut(k.keys, dialog);
        // The name is copied into the lambda, so the shortcut does not depend on how long the
        // caller's string lives.
        const std::string button = k.button;
        const bool check = k.checkField;
        QObject::connect(s, &QShortcut::activated, dialog, [dialog, button, check] {
            if (!buttonEnabled(*dialog, button.c_str())) return;
            auto* f = qobject_cast<EntryField*>(QApplication::focusWidget());
            // Only an enabled field of this dialog is checked. A failed check cancels the click
            // and leaves the focus in the field.
            if (check && f && f->window() == dialog && f->isEnabled() && !dialog->leaveField(f))
                return;
            if (auto* b = qobject_cast<QPushButton*>(dialog->control(button))) b->click();
        });
    }
    // Esc gives up the step in progress, or leaves the screen when none is open.
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), dialog);
    QObject::connect(esc, &QShortcut::activated, dialog, [dialog] {
        // OBTN_10 is used while it is enabled, else OBTN_12. When neither is enabled, Esc does
        // nothing.
        const char* button = buttonEnabled(*dialog, "OBTN_10") ? "OBTN_10" : "OBTN_12";
        if (!buttonEnabled(*dialog, button)) return;
        if (auto* b = qobject_cast<QPushButton*>(dialog->control(button))) b->click();
    });
}

}  // namespace wb::ui
