/*
 * A modal dialog that edits a text file kept in code page 874. openFile() decodes the bytes into
 * the QPlainTextEdit, and save() and saveAs() encode them back and write them through QSaveFile.
 * Whether the file used CRLF line ends is taken at opening and put back on saving. The document's
 * modified flag drives the title's asterisk and the question asked before unsaved text is replaced
 * or the dialog closes, which openFile() and done() both ask through mayLeave().
 */
#include "ui/text_editor.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QShortcut>
#include <QTextDocument>
#include <QVBoxLayout>

#include "base/cp874.h"
#include "base/registry.h"
#include "ui/dialog.h"
#include "ui/qt_text.h"

namespace wb::ui {

namespace {

// The start folder for the file dialogs when no file is open: the registry value CDRV1, trimmed;
// empty when the value is missing or not text.
QString startFolder() {
    const Value* v = Registry::global().find("CDRV1");
    return v && v->isText() ? fromCp874(v->str()).trimmed() : QString();
}

}  // namespace

TextEditor::TextEditor(Prompt& prompt, QWidget* parent, const QFont* font)
    : QDialog(parent ? parent : dialogOwner()), prompt_(prompt) {
    setObjectName("TextEditor");
    setModal(true);
    auto* layout = new QVBoxLayout(this);

    auto* searchRow = new QHBoxLayout;
    auto* searchLabel = new QLabel(QStringLiteral("&ค้นหา"), this);
    search_ = new QLineEdit(this);
    search_->setObjectName("Search");
    searchLabel->setBuddy(search_);
    auto* next = new QPushButton(QStringLiteral("ค้นหา&ต่อไป"), this);
    // No button takes Return, so Return in the search field only runs the search.
    next->setAutoDefault(false);
    searchRow->addWidget(searchLabel);
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(next);
    layout->addLayout(searchRow);

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName("Text");
    // The program's Thai face: the fixed-width Thai faces draw the vowel and tone marks
    // beside their letters.
    if (font) setFont(*font);
    edit_->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Tab goes into the text instead of moving the focus.
    edit_->setTabChangesFocus(false);
    layout->addWidget(edit_, 1);

    auto* buttons = new QHBoxLayout;
    struct Btn {
        const char* name;
        const char* caption;
        std::function<void()> action;
    };
    const Btn list[] = {
        {"OOPEN", "เ&ปิดแฟ้ม",
         [this] {
             const QString file = chooseFile(false);
             if (!file.isEmpty()) openFile(file);
         }},
        {"OSAVE", "&บันทึก", [this] { save(); }},
        {"OSAVEAS", "บันทึกเป็&นแฟ้มใหม่",
         [this] {
             const QString file = chooseFile(true);
             if (!file.isEmpty()) saveAs(file);
         }},
        {"OCLOSE", "ปิ&ด", [this] { reject(); }},
    };
    buttons->addStretch(1);
    for (const Btn& b : list) {
        auto* button = new QPushButton(fromUtf8(b.caption), this);
        button->setObjectName(b.name);
        button->setAutoDefault(false);
        // The dialog is the context of each connection, so the actions stop with it.
        connect(button, &QPushButton::clicked, this, b.action);
        buttons->addWidget(button);
    }
    layout->addLayout(buttons);

    auto findNext = [this] {
        // An empty search field searches nothing.
        if (!search_->text().isEmpty()) find(search_->text());
    };
    connect(search_, &QLineEdit::returnPressed, this, findNext);
    connect(next, &QPushButton::clicked, this, findNext);
    connect(new QShortcut(QKeySequence::Find, this), &QShortcut::activated, this, [this] {
        search_->setFocus();
        search_->selectAll();
    });
    connect(new QShortcut(QKeySequence::FindNext, this), &QShortcut::activated, this, findNext);
    connect(new QShortcut(QKeySequence::Save, this), &QShortcut::activated, this,
            [this] { save(); });
    connect(new QShortcut(QKeySequence::Open, this), &QShortcut::activated, this, [this] {
        const QString file = chooseFile(false);
        if (!file.isEmpty()) openFile(file);
    });
    connect(edit_->document(), &QTextDocument::modificationChanged, this, [this] { showTitle(); });

    resize(760, 520);
    showTitle();
    edit_->setFocus();
}

bool TextEditor::modified() const {
    return edit_->document()->isModified();
}

void TextEditor::showTitle() {
    QString title = fromUtf8(kTitle);
    if (!path_.isEmpty()) title += QStringLiteral(" - ") + QFileInfo(path_).fileName();
    if (modified()) title += QStringLiteral(" *");
    setWindowTitle(title);
}

bool TextEditor::mayLeave() {
    // noYes() answering true means the unsaved text may be dropped.
    return !modified() || prompt_.noYes(kLeaveUnsaved, kTitle);
}

bool TextEditor::openFile(const QString& path) {
    // The question comes first, so a refusal keeps the current text. A file that cannot be read
    // leaves the text and the path as they were.
    if (!mayLeave()) return false;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        prompt_.stop(std::string(kCannotRead) + "\n" + toUtf8(path), kTitle);
        return false;
    }
    const QByteArray bytes = f.readAll();
    QString text = fromCp874(std::string_view(bytes.constData(), size_t(bytes.size())));
    // One CRLF anywhere marks the whole file: "a\r\nb\n" opens as two lines and saves as
    // "a\r\nb\r\n".
    crlf_ = bytes.contains("\r\n");
    if (crlf_) text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    edit_->setPlainText(text);
    // Loading text is not a change of it, so the flag is cleared after setPlainText().
    edit_->document()->setModified(false);
    edit_->moveCursor(QTextCursor::Start);
    edit_->setFocus();
    path_ = path;
    showTitle();
    return true;
}

bool TextEditor::save() {
    // With no file yet, saving asks for one; cancelling gives false.
    if (path_.isEmpty()) {
        const QString file = chooseFile(true);
        return !file.isEmpty() && saveAs(file);
    }
    return saveAs(path_);
}

bool TextEditor::saveAs(const QString& path) {
    // The raw text: toPlainText() would turn a no-break space (0xA0 in the file) into a blank.
    QString text = edit_->document()->toRawText();
    // toRawText() separates blocks with U+2029, which becomes a newline here before CRLF is put
    // back.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    if (crlf_) text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    const std::string utf8 = toUtf8(text);
    // Text with any character outside the code page is refused before a byte is written.
    if (!cp874::representable(utf8)) {
        prompt_.alert(kNotThai, kTitle);
        return false;
    }
    const std::string bytes = cp874::fromUtf8(utf8);
    QSaveFile f(path);
    // The file is replaced only when commit() succeeds; otherwise the old file stays and the path
    // and modified flag keep their values.
    if (!f.open(QIODevice::WriteOnly) ||
        f.write(bytes.data(), qint64(bytes.size())) != qint64(bytes.size()) || !f.commit()) {
        prompt_.stop(
            std::string(kCannotWrite) + "\n" + toUtf8(path) + "\n" + toUtf8(f.errorString()),
            kTitle);
        return false;
    }
    path_ = path;
    edit_->document()->setModified(false);
    showTitle();
    return true;
}

bool TextEditor::find(const QString& text) {
    // Searches forward from the cursor.
    if (edit_->find(text)) return true;
    // Round to the start once, keeping the cursor where it was when nothing is found.
    const QTextCursor was = edit_->textCursor();
    edit_->moveCursor(QTextCursor::Start);
    if (edit_->find(text)) return true;
    edit_->setTextCursor(was);
    prompt_.info(kNotFound, kTitle);
    return false;
}

QString TextEditor::chooseFile(bool forSave) {
    // A chooser set on the editor replaces the dialogs. Otherwise the dialog starts in the open
    // file's folder, or in startFolder() when no file is open.
    if (chooser_) return chooser_(forSave);
    const QString start = path_.isEmpty() ? startFolder() : QFileInfo(path_).absolutePath();
    const QString caption = fromUtf8(forSave ? "  บันทึกเป็นแฟ้มใหม่" : "  เปิดแฟ้มข้อความ");
    return forSave ? QFileDialog::getSaveFileName(this, caption, start, {}, nullptr,
                                                  QFileDialog::DontUseNativeDialog)
                   : QFileDialog::getOpenFileName(this, caption, start, {}, nullptr,
                                                  QFileDialog::DontUseNativeDialog);
}

void TextEditor::done(int result) {
    // Every way of closing, whether Escape, the window's close or the close button, ends here, and
    // refusing the question keeps the dialog open.
    if (!mayLeave()) return;
    QDialog::done(result);
}

void textEditor(Prompt& prompt, const QString& file, QWidget* parent, const QFont* font) {
    TextEditor editor(prompt, parent, font);
    // A file that fails to open still leaves an empty editor, shown until the person closes it.
    if (!file.isEmpty()) editor.openFile(file);
    editor.exec();
}

}  // namespace wb::ui
