// EntryField: a one-line entry bound to a program-wide value, edited under its picture.
//
// The field shows the value named at construction (read again by refresh()) and writes it
// back after every change, in the value's own type (text padded to its width, number, date,
// logical). Every key that would change the text goes through PictureEdit on the code page
// 874 bytes, never through Qt's input masks: so Thai vowels and tone marks are kept, digits
// fields take digits only, and numbers show their thousands separators as they are typed.
// Pasting goes through the same rules; undo, drag and drop and the editing context menu are
// off. Up and Down move to the previous and next control.
//
// Leaving the field runs its check (see Dialog: a false result keeps the focus); a date
// that does not exist never passes. A password field shows bullets.
// Thread rule: the user-interface thread only.
#pragma once

#include <QLineEdit>
#include <functional>
#include <string>

#include "ui/picture_edit.h"

namespace wb {
class Registry;
}

namespace wb::ui {

class EntryField : public QLineEdit {
    Q_OBJECT
  public:
    EntryField(Registry& values, std::string valueName, std::string picture,
               QWidget* parent = nullptr);

    const std::string& valueName() const { return name_; }
    // Shows the value again.
    void refresh();
    // The check run when the field is left (it reads the value, already written).
    void setCheck(std::function<bool()> check) { check_ = std::move(check); }
    // Runs the field's own rule (an impossible date) and then the check.
    bool check();
    // Called after every change, once the value is written.
    void setChanged(std::function<void()> changed) { changed_ = std::move(changed); }
    void setPassword(bool on);
    // The text shown, as code page 874 bytes.
    const std::string& bytes() const { return edit_.text(); }
    const PictureEdit& edit() const { return edit_; }
    // True while the focus is away after a mouse click took it (a check that would show a
    // message can leave the click to what was clicked); false again once it comes back.
    bool leftByMouse() const { return leftByMouse_; }

    QSize sizeHint() const override;

  signals:
    void edited();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

  private:
    bool typeText(const QString& text);
    void display();
    void store();
    int selFrom() const;
    int selTo() const;

    Registry& values_;
    std::string name_;
    PictureEdit edit_;
    std::function<bool()> check_;
    std::function<void()> changed_;
    bool leftByMouse_ = false;
};

}  // namespace wb::ui
