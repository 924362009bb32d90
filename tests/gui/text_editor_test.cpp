// The program's own text editor offscreen, on code page 874 files with Thai: read, changed
// and written back byte for byte, search, and the question before unsaved changes are lost.
#include "ui/text_editor.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/cp874.h"
#include "gui/gui_support.h"
#include "support/scripted_prompt.h"

namespace wb::ui {
namespace {

namespace fs = std::filesystem;

class TextEditorTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb_editor_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    std::string Write(const std::string& name, const std::string& bytes) {
        const std::string path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Types a UTF-8 text at the cursor, one key event per character.
    static void TypeAt(TextEditor& ed, int position, const std::string& utf8) {
        QTextCursor c = ed.editor()->textCursor();
        c.setPosition(position);
        ed.editor()->setTextCursor(c);
        guitest::typeText(ed.editor(), utf8);
    }

    fs::path dir_;
    wb::testing::ScriptedPrompt prompt_;
};

// A form file as a site keeps it: Thai in code page 874, CR LF line ends, a no-break space
// (0xA0) and a last line without its line end.
const std::string kForm = T("ใบชั่งน้ำหนัก") + "\r\n" + T("ราคา") + "\xA0" + "100 " + T("บาท") +
                          "\r\n\t@ 10,5 SAY cName\r\n" + T("ผู้ชั่ง");

TEST_F(TextEditorTest, ACodePage874FileIsReadChangedAndSavedByteForByte) {
    const std::string path = Write("TICKET12.FRM", kForm);
    TextEditor ed(prompt_);
    ASSERT_TRUE(ed.openFile(QString::fromStdString(path)));
    EXPECT_TRUE(ed.editor()->toPlainText().startsWith(QString::fromUtf8("ใบชั่งน้ำหนัก\n")));
    EXPECT_FALSE(ed.modified());

    // Saved unchanged: the same bytes.
    ASSERT_TRUE(ed.save());
    EXPECT_EQ(Read(path), kForm);

    // Thai typed into the second line lands there in code page 874, nothing else moves.
    const int second = ed.editor()->document()->findBlockByNumber(1).position();
    TypeAt(ed, second, "ข้าว ");
    EXPECT_TRUE(ed.modified());
    ASSERT_TRUE(ed.save());
    EXPECT_FALSE(ed.modified());
    const std::string expected = T("ใบชั่งน้ำหนัก") + "\r\n" + T("ข้าว ราคา") + "\xA0" + "100 " +
                                 T("บาท") + "\r\n\t@ 10,5 SAY cName\r\n" + T("ผู้ชั่ง");
    EXPECT_EQ(Read(path), expected);
    EXPECT_TRUE(prompt_.messages().empty());

    // A file with LF line ends keeps them.
    const std::string unix = Write("NOTE.TXT", T("หนึ่ง") + "\n" + T("สอง") + "\n");
    ASSERT_TRUE(ed.openFile(QString::fromStdString(unix)));
    TypeAt(ed, 0, "๑");
    ASSERT_TRUE(ed.save());
    EXPECT_EQ(Read(unix), T("๑หนึ่ง") + "\n" + T("สอง") + "\n");
}

TEST_F(TextEditorTest, ATextCodePage874CannotHoldIsNotSaved) {
    const std::string path = Write("NOTE.TXT", T("ทดสอบ"));
    TextEditor ed(prompt_);
    ASSERT_TRUE(ed.openFile(QString::fromStdString(path)));
    ed.editor()->textCursor().insertText(QString::fromUtf8("€ 中"));
    EXPECT_FALSE(ed.save());
    EXPECT_TRUE(prompt_.said(TextEditor::kNotThai));
    EXPECT_EQ(Read(path), T("ทดสอบ"));
    EXPECT_TRUE(ed.modified());
}

TEST_F(TextEditorTest, SearchGoesRoundOnceAndSaysWhenNothingIsFound) {
    const std::string path = Write("NOTE.TXT", T("ข้าวเปลือก\r\nข้าวสาร\r\n"));
    TextEditor ed(prompt_);
    ASSERT_TRUE(ed.openFile(QString::fromStdString(path)));
    const QString rice = QString::fromUtf8("ข้าว");
    ASSERT_TRUE(ed.find(rice));
    EXPECT_EQ(ed.editor()->textCursor().blockNumber(), 0);
    ASSERT_TRUE(ed.find(rice));
    EXPECT_EQ(ed.editor()->textCursor().blockNumber(), 1);
    ASSERT_TRUE(ed.find(rice));  // round to the start
    EXPECT_EQ(ed.editor()->textCursor().blockNumber(), 0);
    EXPECT_FALSE(ed.find(QString::fromUtf8("ข้าวโพด")));
    EXPECT_TRUE(prompt_.said(TextEditor::kNotFound));
    EXPECT_EQ(ed.editor()->textCursor().selectedText(), rice) << "the cursor stays";
}

TEST_F(TextEditorTest, UnsavedChangesAreNotLeftWithoutAsking) {
    const std::string path = Write("NOTE.TXT", T("เดิม"));
    TextEditor ed(prompt_);
    ASSERT_TRUE(ed.openFile(QString::fromStdString(path)));
    ed.show();
    ed.reject();  // nothing changed: no question
    EXPECT_FALSE(ed.isVisible());
    ed.show();
    TypeAt(ed, 0, "ใหม่");
    prompt_.answer(false);  // No: stay
    ed.reject();
    EXPECT_TRUE(ed.isVisible());
    prompt_.answer(false);
    EXPECT_FALSE(ed.openFile(QString::fromStdString(path)));
    EXPECT_TRUE(ed.editor()->toPlainText().startsWith(QString::fromUtf8("ใหม่")));
    prompt_.answer(true);  // Yes: leave without saving
    ed.close();
    EXPECT_FALSE(ed.isVisible());
    EXPECT_EQ(Read(path), T("เดิม"));
    EXPECT_EQ(prompt_.count(wb::testing::ScriptedPrompt::Kind::NoYes), 3u);
}

}  // namespace
}  // namespace wb::ui
