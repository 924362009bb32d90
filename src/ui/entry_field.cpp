/*
 * A line edit that never lets QLineEdit change its text by itself. Typing, pasting, input-method
 * commits and deletions become code page 874 bytes. These are applied by PictureEdit to the
 * selection range, shown again from the picture's text (display), then written to the registry
 * (store), which also runs the changed callback and emits edited(). refresh() loads the registry
 * value back into the picture. check() combines the picture's own acceptance with the check
 * callback. Focus events record whether the mouse took the focus away.
 */
#include "ui/entry_field.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

#include "base/registry.h"
#include "ui/qt_text.h"

namespace wb::ui {

namespace {

Value current(const Registry& r, const std::string& name) {
    // A name with no value yet starts as empty text, so the field shows nothing rather than
    // failing.
    const Value* v = r.find(name);
    return v ? *v : Value::text(std::string());
}

bool printable(const QString& s) {
    if (s.isEmpty()) return false;
    // Any control character or DEL makes the text unprintable, so keys like Enter or Backspace,
    // whose text is such a character, fall through to the other branches.
    for (QChar c : s)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return false;
    return true;
}

}  // namespace

EntryField::EntryField(Registry& values, std::string valueName, std::string picture,
                       QWidget* parent)
    : QLineEdit(parent),
      values_(values),
      name_(std::move(valueName)),
      edit_(picture, current(values, name_)) {
    setDragEnabled(false);
    setAcceptDrops(false);
    setAttribute(Qt::WA_InputMethodEnabled, true);
    if (edit_.kind() == PictureEdit::Kind::Number) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display();
}

void EntryField::setPassword(bool on) {
    setEchoMode(on ? QLineEdit::Password : QLineEdit::Normal);
}

QSize EntryField::sizeHint() const {
    QSize s = QLineEdit::sizeHint();
    // The scroll width wins over the maximum length. For example, 10 characters at an average
    // width of 7 pixels give 7 × 11 + 12 = 89 pixels.
    int chars = edit_.scrollWidth() > 0 ? edit_.scrollWidth() : edit_.maxLength();
    if (chars > 0) s.setWidth(fontMetrics().averageCharWidth() * (chars + 1) + 12);
    return s;
}

void EntryField::refresh() {
    edit_.load(current(values_, name_));
    if (edit_.kind() == PictureEdit::Kind::Number) setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    display();
    if (hasFocus()) setCursorPosition(edit_.cursor());
}

bool EntryField::check() {
    // A value the picture rejects (such as an impossible date) fails before the callback runs.
    if (!edit_.acceptable()) return false;
    return check_ ? check_() : true;
}

void EntryField::display() {
    const QString t = fromCp874(edit_.text());
    // The text is replaced only when it differs; the cursor is then always put where the picture
    // says.
    if (text() != t) QLineEdit::setText(t);
    setCursorPosition(edit_.cursor());
}

void EntryField::store() {
    // The value is written only when the picture yields one, but the changed callback and edited()
    // still fire.
    if (std::optional<Value> v = edit_.value()) values_.set(name_, *v);
    if (changed_) changed_();
    emit edited();
}

int EntryField::selFrom() const {
    // With no selection both ends are the cursor, so the range is empty and insert or erase works
    // at the cursor.
    return hasSelectedText() ? selectionStart() : cursorPosition();
}

int EntryField::selTo() const {
    return hasSelectedText() ? selectionEnd() : cursorPosition();
}

bool EntryField::typeText(const QString& text) {
    if (isReadOnly()) return false;
    QString usable;
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F) usable += c;
    if (usable.isEmpty()) return false;
    // Characters outside code page 874 cannot be stored: drop them rather than store '?'.
    std::string bytes;
    for (QChar c : usable) {
        std::string b = toCp874(QString(c));
        // A real '?' is kept; any other character whose conversion yields "?" is dropped.
        if (b != "?" || c == QLatin1Char('?')) bytes += b;
    }
    // When nothing is left or the picture refuses the insert, nothing is shown or stored.
    if (bytes.empty() || !edit_.insert(bytes, selFrom(), selTo())) return false;
    display();
    store();
    return true;
}

void EntryField::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
        focusNextPrevChild(key == Qt::Key_Down);
        return;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
        key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        // These keys are left to QLineEdit so the dialog's Enter, Esc and Tab handling still sees
        // them.
        QLineEdit::keyPressEvent(e);
        return;
    }
    if (e == QKeySequence::Undo || e == QKeySequence::Redo) return;
    if (e == QKeySequence::Paste) {
        // Only the clipboard text up to its first line end is pasted.
        typeText(QApplication::clipboard()->text().split(QLatin1Char('\n')).value(0));
        return;
    }
    if (e == QKeySequence::Cut) {
        // Nothing is cut from a password field or without a selection. The copy is made before the
        // erase.
        if (!hasSelectedText() || echoMode() != QLineEdit::Normal) return;
        copy();
        if (!isReadOnly() && edit_.erase(selFrom(), selTo(), false)) {
            display();
            store();
        }
        return;
    }
    // Word and line deletions are handled like Backspace or Delete: erase gets the selection range
    // and the direction.
    const bool back = key == Qt::Key_Backspace || e == QKeySequence::DeleteStartOfWord;
    const bool del = key == Qt::Key_Delete || e == QKeySequence::DeleteEndOfWord ||
                     e == QKeySequence::DeleteEndOfLine || e == QKeySequence::DeleteCompleteLine;
    if (back || del) {
        if (!isReadOnly() && edit_.erase(selFrom(), selTo(), del)) {
            display();
            store();
        }
        return;
    }
    // Alt with a letter is an accelerator that matched no button: it types nothing.
    const bool command =
        e->modifiers() & (Qt::ControlModifier | Qt::MetaModifier | Qt::AltModifier);
    if (!command && printable(e->text())) {
        typeText(e->text());
        return;
    }
    // Moving, selecting and copying are the line edit's own; anything that would still
    // change the text is undone.
    const QString before = text();
    QLineEdit::keyPressEvent(e);
    // If QLineEdit changed the text anyway, the picture's text is shown again.
    if (text() != before) display();
}

void EntryField::inputMethodEvent(QInputMethodEvent* e) {
    // Only committed text counts; what an input method is still composing is not shown.
    if (!e->commitString().isEmpty()) typeText(e->commitString());
    e->accept();
}

void EntryField::focusInEvent(QFocusEvent* e) {
    leftByMouse_ = false;
    QLineEdit::focusInEvent(e);
    // In a fixed-mask picture, keyboard focus with no selection puts the cursor on the first
    // editable position. A mouse click keeps the position clicked.
    if (!hasSelectedText() && edit_.fixedMask() && e->reason() != Qt::MouseFocusReason)
        setCursorPosition(edit_.firstEditable());
}

void EntryField::focusOutEvent(QFocusEvent* e) {
    leftByMouse_ = e->reason() == Qt::MouseFocusReason;
    QLineEdit::focusOutEvent(e);
}

void EntryField::contextMenuEvent(QContextMenuEvent* e) {
    // Copy and select all only: every change goes through the picture.
    QMenu menu(this);
    QAction* copyAct = menu.addAction(QStringLiteral("คัดลอก"), this, &QLineEdit::copy);
    copyAct->setEnabled(hasSelectedText() && echoMode() == QLineEdit::Normal);
    menu.addAction(QStringLiteral("เลือกทั้งหมด"), this, &QLineEdit::selectAll);
    menu.exec(e->globalPos());
}

}  // namespace wb::ui
