// TextEditor: the program's own small editor for the text files a site edits by hand (form
// files, report definitions, notices), which are code page 874.
//
// A file is read as bytes and shown through our code page 874 table; it is written back the
// same way, with the line ends it came with (CR LF when the file had any, LF otherwise), so
// a file opened and saved without a change is the same bytes. A text with a character code
// page 874 has no place for is not saved (a message says so) rather than written with '?'.
// Saving replaces the file in one step (a partly written file is never left behind).
//
// The window has the text, a search line ("&ค้นหา", Ctrl+F, F3 for the next: from the cursor
// on, round to the start once; "not found" said in a message) and the buttons open (Ctrl+O),
// save (Ctrl+S), save as and close (Esc).
// Leaving with unsaved changes (close, Esc, the close box, opening another file) asks first;
// No keeps the window as it is. Messages go through the Prompt.
// Thread rule: the user-interface thread only.
#pragma once

#include <QDialog>
#include <QString>
#include <functional>

#include "base/prompt.h"

class QLineEdit;
class QPlainTextEdit;

namespace wb::ui {

class TextEditor : public QDialog {
    Q_OBJECT
  public:
    static constexpr const char* kTitle = "  ส่วนแก้ไขแฟ้มข้อความ";
    static constexpr const char* kCannotRead = "อ่านแฟ้มไม่ได้";
    static constexpr const char* kCannotWrite = "บันทึกแฟ้มไม่ได้";
    static constexpr const char* kNotThai = "มีตัวอักษรที่เก็บเป็นรหัสภาษาไทย (874) ไม่ได้ จึงยังไม่ได้บันทึก";
    static constexpr const char* kNotFound = "ไม่พบข้อความที่ค้นหา !";
    static constexpr const char* kLeaveUnsaved =
        "แฟ้มนี้มีการแก้ไขที่ยังไม่ได้บันทึก\nต้องการออกโดยไม่บันทึกหรือไม่ ?";

    TextEditor(Prompt& prompt, QWidget* parent = nullptr, const QFont* font = nullptr);

    // Reads a file into the editor (asking first when there are unsaved changes). False,
    // with a message, when it cannot be read; the text shown is then unchanged.
    bool openFile(const QString& path);
    // Saves to the file opened; asks for a name when there is none.
    bool save();
    bool saveAs(const QString& path);
    // Seeks the text from the cursor on, once round; selects it. False, with a message.
    bool find(const QString& text);
    // True when it may close: nothing unsaved, or the person agreed to drop it.
    bool mayLeave();

    bool modified() const;
    const QString& path() const { return path_; }
    QPlainTextEdit* editor() const { return edit_; }
    QLineEdit* searchLine() const { return search_; }
    // The file dialog for open and save as; tests answer it themselves.
    void setFileChooser(std::function<QString(bool forSave)> chooser) {
        chooser_ = std::move(chooser);
    }

    // Every way of closing comes here: refused while the person keeps unsaved changes.
    void done(int result) override;

  private:
    QString chooseFile(bool forSave);
    void showTitle();

    Prompt& prompt_;
    QPlainTextEdit* edit_;
    QLineEdit* search_;
    QString path_;
    bool crlf_ = false;
    std::function<QString(bool)> chooser_;
};

// The editor of the menu: opens `file` when given, runs modally.
void textEditor(Prompt& prompt, const QString& file = {}, QWidget* parent = nullptr,
                const QFont* font = nullptr);

}  // namespace wb::ui
