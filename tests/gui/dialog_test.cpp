// Dialogs offscreen: entry fields under their pictures, checks that keep the focus, the
// View bridge and the value binding, the Enter-key binding.
#include "ui/dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <string>

#include "base/cp874.h"
#include "base/registry.h"
#include "gui/gui_support.h"
#include "shell/login_screen.h"
#include "ui/entry_field.h"
#include "ui/image_box.h"
#include "ui/keys.h"
#include "ui/message_box.h"

namespace wb::ui {
namespace {

using guitest::press;
using guitest::typeText;

GetOptions picture(std::string p) {
    GetOptions o;
    o.picture = std::move(p);
    return o;
}
GetOptions check(std::function<bool()> valid) {
    GetOptions o;
    o.valid = std::move(valid);
    return o;
}
ButtonOptions defaultButton() {
    ButtonOptions o;
    o.isDefault = true;
    return o;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

class DialogTest : public ::testing::Test {
  protected:
    void SetUp() override { scope_ = std::make_unique<Registry::Scope>(values_); }
    void TearDown() override {
        dialog_.reset();
        scope_.reset();
        setKey(13, nullptr);
    }

    Dialog& make(int width = 300, int height = 200) {
        dialog_ = std::make_unique<Dialog>("  ทดสอบ", width, height, nullptr, nullptr, &values_);
        return *dialog_;
    }
    void open() {
        dialog_->openModal();
        ASSERT_TRUE(guitest::showActive(dialog_.get()));
    }
    std::string text(const char* name) { return trimmed(values_.get(name).str()); }
    QWidget* focused() { return QApplication::focusWidget(); }

    Registry values_;
    std::unique_ptr<Registry::Scope> scope_;
    std::unique_ptr<Dialog> dialog_;
};

// Runs `answer` on the first modal window other than `besides` that shows up.
void whenOtherModal(QWidget* besides, std::function<void(QWidget*)> answer) {
    auto* t = new QTimer;
    QObject::connect(t, &QTimer::timeout, [t, besides, answer] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w == besides) return;
        t->stop();
        t->deleteLater();
        answer(w);
    });
    t->start(0);
}

// Fault: the rights level legend, parented to the main window, dropped the code browser,
// the employee editor and the rights dialog behind the main window. Whatever a dialog
// opens without naming a parent belongs to it, and the window system is told so.
TEST_F(DialogTest, WhatADialogOpensStaysAboveIt) {
    QWidget main;
    main.resize(400, 300);
    ASSERT_TRUE(guitest::showActive(&main));
    Dialog& outer = make();
    EXPECT_EQ(outer.parentWidget(), &main);
    shell::QtUserDialogs dialogs(&main);
    QtPrompt prompt;
    bool ran = false;
    guitest::whenModal<Dialog>([&](Dialog* d) {
        ASSERT_EQ(d, &outer);
        ran = true;
        Dialog inner("  ใน", 100, 60, nullptr);
        EXPECT_EQ(inner.parentWidget(), &outer);
        inner.show();
        ASSERT_NE(inner.windowHandle(), nullptr);
        EXPECT_EQ(inner.windowHandle()->transientParent(), outer.windowHandle());
        inner.hide();

        QWidget* boxParent = nullptr;
        QWindow* boxTransient = nullptr;
        whenOtherModal(&outer, [&](QWidget* box) {
            boxParent = box->parentWidget();
            boxTransient = box->windowHandle()->transientParent();
            QTest::keyClick(box, Qt::Key_Return);
        });
        prompt.info("ข้อความ", "  ทดสอบ");
        EXPECT_EQ(boxParent, &outer);
        EXPECT_EQ(boxTransient, outer.windowHandle());

        QWidget* legendParent = nullptr;
        whenOtherModal(&outer, [&](QWidget* legend) {
            legendParent = legend->parentWidget();
            QTest::keyClick(legend, Qt::Key_Escape);
        });
        dialogs.legend();
        EXPECT_EQ(legendParent, &outer) << "the legend stays above the dialog that asked";
        outer.end();
    });
    outer.activate();
    EXPECT_TRUE(ran);
    dialog_.reset();  // before `main`, which would otherwise delete it as its child
}

// Fault: the unit list opened from the product editor ran past the bottom of the screen.
// Centred on a parent low on the screen, or taller than the screen, a dialog still lies
// inside the screen's available area.
TEST_F(DialogTest, ADialogIsPlacedInsideTheScreenEvenWhenTallerThanIt) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget low;
    low.setGeometry(area.right() - 150, area.bottom() - 80, 150, 80);
    low.show();
    struct Case {
        int width, height;  // design pixels
    } cases[] = {{606, 490}, {300, area.height() * 3}, {area.width() * 2, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        Dialog d("  สูง", c.width, c.height, &low);
        d.openModal();
        EXPECT_LE(d.frameGeometry().height(), area.height());
        EXPECT_LE(d.frameGeometry().width(), area.width());
        EXPECT_TRUE(area.contains(d.frameGeometry()))
            << d.frameGeometry().x() << "," << d.frameGeometry().y() << " "
            << d.frameGeometry().width() << "x" << d.frameGeometry().height();
        d.end();
    }
    EXPECT_EQ(placedInside(QRect(900, 700, 200, 100), QRect(0, 0, 1024, 768)), QPoint(824, 668));
    EXPECT_EQ(placedInside(QRect(-50, 10, 200, 100), QRect(0, 0, 1024, 768)), QPoint(0, 10));
    EXPECT_EQ(placedInside(QRect(30, 40, 200, 900), QRect(0, 0, 1024, 768)), QPoint(30, 0));
}

TEST_F(DialogTest, NumericFieldShowsSeparatorsAsDigitsAreTyped) {
    values_.declare("NWEIGHT", Value::number(0));
    Dialog& d = make();
    EntryField* f = d.get("NWEIGHT", {5, 5, 60, 12}, picture("999,999,999.99"));
    open();
    f->setFocus();
    typeText(f, QStringLiteral("1234"));
    EXPECT_EQ(f->text(), QStringLiteral("1,234.00"));
    EXPECT_DOUBLE_EQ(values_.get("NWEIGHT").num(), 1234);  // written on each change
    typeText(f, QStringLiteral("567.5x"));
    EXPECT_EQ(f->text(), QStringLiteral("1,234,567.50"));
    EXPECT_DOUBLE_EQ(values_.get("NWEIGHT").num(), 1234567.5);
    press(f, Qt::Key_Home);
    press(f, Qt::Key_Delete);
    EXPECT_EQ(f->text(), QStringLiteral("234,567.50"));
}

TEST_F(DialogTest, ThaiVowelsAndToneMarksStayInAnUpperCaseField) {
    values_.declare("CNAME", Value::text(std::string(20, ' ')));
    Dialog& d = make();
    EntryField* f = d.get("CNAME", {5, 5, 100, 12}, picture("@!"));
    open();
    f->setFocus();
    typeText(f, QStringLiteral("น้ำตาลทราย ขาว abc"));
    EXPECT_EQ(f->text(), QStringLiteral("น้ำตาลทราย ขาว ABC"));
    EXPECT_EQ(values_.get("CNAME").str(), T("น้ำตาลทราย ขาว ABC") + "  ");
    // A character with no place in code page 874 is not taken.
    typeText(f, QStringLiteral("€x"));
    EXPECT_EQ(values_.get("CNAME").str(), T("น้ำตาลทราย ขาว ABC€X"));
}

TEST_F(DialogTest, PasswordIsMaskedAndLimited) {
    values_.declare("CPASS", Value::text("      "));
    Dialog& d = make();
    GetOptions o = picture("!!!!!!");
    o.password = true;
    EntryField* f = d.get("CPASS", {5, 5, 60, 12}, o);
    open();
    f->setFocus();
    typeText(f, QStringLiteral("abc1234"));
    EXPECT_EQ(values_.get("CPASS").str(), "ABC123");
    EXPECT_NE(f->displayText(), f->text());
    EXPECT_EQ(f->displayText().size(), 6);
}

TEST_F(DialogTest, ACheckKeepsTheFocusWithoutBouncing) {
    values_.declare("CA", Value::text("     "));
    values_.declare("CB", Value::text("     "));
    values_.declare("CC", Value::text("     "));
    int checksA = 0, checksB = 0, oks = 0, cancels = 0;
    Dialog& d = make();
    EntryField* a = d.get("CA", {5, 5, 50, 12}, check([&] {
                              ++checksA;
                              return !trimmed(values_.get("CA").str()).empty();
                          }));
    EntryField* b = d.get("CB", {20, 5, 50, 12}, check([&] {
                              ++checksB;
                              return !trimmed(values_.get("CB").str()).empty();
                          }));
    EntryField* c = d.get("CC", {35, 5, 50, 12});
    QPushButton* ok = d.button(
        "OBTN_OK", {60, 5, 30, 14}, "&ตกลง", [&] { ++oks; }, defaultButton());
    ButtonOptions cancelOptions;
    cancelOptions.isCancel = true;
    QPushButton* cancel = d.button(
        "OBTN_CANCEL", {60, 40, 30, 14}, "&ยกเลิก", [&] { ++cancels; }, cancelOptions);
    open();
    a->setFocus();
    ASSERT_EQ(focused(), a);

    // Tab out of a blank A: A's check says no, the focus stays, B's check never runs.
    press(a, Qt::Key_Tab);
    EXPECT_EQ(focused(), a);
    EXPECT_EQ(checksA, 1);
    EXPECT_EQ(checksB, 0);
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
    EXPECT_EQ(checksA, 1);
    EXPECT_EQ(checksB, 0);

    // A click on OK tries to leave A: refused, and OK's action does not run for it.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_EQ(focused(), a);
    EXPECT_EQ(checksA, 2);
    EXPECT_EQ(oks, 0);
    // Enter runs the default button only after the field's check.
    press(a, Qt::Key_Return);
    EXPECT_EQ(checksA, 3);
    EXPECT_EQ(oks, 0);
    // Cancel is not held up by the check.
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(checksA, 3);

    // A filled in: on to B. B blank refuses to go back to A, and A's check stays quiet.
    a->setFocus();
    typeText(a, QStringLiteral("x"));
    press(a, Qt::Key_Tab);
    ASSERT_EQ(focused(), b);
    const int aBefore = checksA;
    press(b, Qt::Key_Backtab);
    EXPECT_EQ(focused(), b);
    EXPECT_EQ(checksA, aBefore);

    // B's check tells the person in a message box: answering it brings the focus back to B
    // with no check of any other field.
    QtPrompt prompt;
    b->setCheck([&] {
        ++checksB;
        if (!trimmed(values_.get("CB").str()).empty()) return true;
        prompt.stop("ต้องระบุข้อมูล", "  ทดสอบ");
        return false;
    });
    const int bBefore = checksB;
    guitest::whenModal<QMessageBox>([](QMessageBox* box) { box->buttons().front()->click(); });
    press(b, Qt::Key_Tab);
    for (int i = 0; i < 50; ++i) QApplication::processEvents();
    EXPECT_EQ(checksB, bBefore + 1);
    EXPECT_EQ(checksA, aBefore);
    EXPECT_EQ(focused(), b);

    typeText(b, QStringLiteral("y"));
    press(b, Qt::Key_Tab);
    EXPECT_EQ(focused(), c);
    press(c, Qt::Key_Return);
    EXPECT_EQ(oks, 1);
}

TEST_F(DialogTest, ViewAndBindingRoundTrip) {
    values_.declare("CCODE", Value::text("      "));
    values_.declare("LFLAG", Value::logical(false));
    values_.declare("CNOTE", Value::text("line 1\r\nline 2"));
    values_.declare("NPICK", Value::number(2));
    Dialog& d = make(400, 300);
    EntryField* code = d.get("CCODE", {5, 5, 50, 12}, picture("@!"));
    QLabel* say = d.say("OSAY", {5, 60, 80, 12}, [&] { return "[" + text("CCODE") + "]"; });
    QCheckBox* flag = d.checkBox("LFLAG", {20, 5, 80, 12}, "&เปิด");
    ButtonOptions saveOptions;
    saveOptions.when = [&] { return values_.get("LFLAG").truth(); };
    QPushButton* save = d.button(
        "OBTN_09", {100, 5, 30, 14}, "&บันทึก", [] {}, saveOptions);
    QPlainTextEdit* note = d.multiGet("CNOTE", {35, 5, 100, 30});
    QListWidget* pick = d.listBox("NPICK", {70, 5, 60, 25}, {"one", "two", "three"});
    bool mayClose = false;
    Activation run;
    run.canClose = [&] { return mayClose; };
    d.openModal(run);
    ASSERT_TRUE(guitest::showActive(&d));
    View& view = d.view();

    // Values are read on opening.
    EXPECT_EQ(say->text(), QStringLiteral("[]"));
    EXPECT_FALSE(save->isEnabled());
    EXPECT_EQ(note->toPlainText(), QStringLiteral("line 1\nline 2"));
    EXPECT_EQ(pick->currentRow(), 1);

    // The form changes a value and refreshes the control by its name (any case).
    values_.set("CCODE", Value::text(T("ก001  ")));
    view.refresh("ocode");
    EXPECT_EQ(code->text(), QStringLiteral("ก001"));
    view.refresh("OSAY");
    EXPECT_EQ(say->text(), QStringLiteral("[ก001]"));

    // The person types: the value follows each key.
    view.focus("OCODE");
    EXPECT_EQ(focused(), code);
    press(code, Qt::Key_End);
    typeText(code, QStringLiteral("x"));
    EXPECT_EQ(values_.get("CCODE").str(), T("ก001X "));
    flag->click();
    EXPECT_TRUE(values_.get("LFLAG").truth());
    view.refresh("OBTN_09");
    EXPECT_TRUE(save->isEnabled());
    view.enable("OBTN_09", false);
    EXPECT_FALSE(save->isEnabled());
    note->setPlainText(QStringLiteral("a\nb"));
    EXPECT_EQ(values_.get("CNOTE").str(), "a\r\nb");
    pick->setCurrentRow(2);
    EXPECT_DOUBLE_EQ(values_.get("NPICK").num(), 3);

    // Names the dialog does not have are ignored.
    view.refresh("ONOTHING");
    view.enable("ONOTHING", false);
    view.focus("ONOTHING");

    // Closing asks the closing check.
    view.close();
    EXPECT_TRUE(d.isVisible());
    mayClose = true;
    view.close();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(DialogTest, EnterBindingRunsInAnyControlButNotInMessageBoxes) {
    values_.declare("CA", Value::text("     "));
    int defaults = 0, bound = 0;
    Dialog& d = make();
    EntryField* a = d.get("CA", {5, 5, 50, 12});
    d.button(
        "OBTN_OK", {60, 5, 30, 14}, "&ตกลง", [&] { ++defaults; }, defaultButton());
    open();
    a->setFocus();
    QtPrompt prompt;
    setKey(13, [&] {
        ++bound;
        // A question asked from the bound action takes Enter as its own answer.
        guitest::whenModal<QMessageBox>(
            [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_TRUE(prompt.yesNo("ต่อหรือไม่", "  คำถาม"));
    });
    EXPECT_TRUE(keyBound(13));
    press(a, Qt::Key_Return);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(defaults, 0);
    setKey(13, nullptr);
    press(a, Qt::Key_Return);
    EXPECT_EQ(bound, 1);
    EXPECT_EQ(defaults, 1);
}

TEST_F(DialogTest, PicturesAnswerClicksInTheirOwnPixels) {
    const QString file = QDir::temp().filePath(QStringLiteral("wb_gui_picture.bmp"));
    ASSERT_TRUE(QImage(200, 100, QImage::Format_RGB32).save(file));
    std::vector<std::pair<int, int>> lefts, rights;
    BitmapOptions o;
    o.stretch = true;
    o.left = [&](int row, int col) { lefts.push_back({row, col}); };
    o.right = [&](int row, int col) { rights.push_back({row, col}); };
    Dialog& d = make(400, 300);
    // Shown over 120 x 60 units, whatever that is on this screen.
    ImageBox* box = d.bitmap("OPIC", {5, 5, 120, 60}, file.toStdString(), o);
    ImageBox* missing = d.bitmap("OMISSING", {70, 5, 20, 20}, "/nonexistent/none.bmp");
    open();
    EXPECT_TRUE(box->loaded());
    EXPECT_FALSE(missing->loaded());  // an empty area, no error
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() / 2, box->height() / 4));
    QTest::mouseClick(box, Qt::RightButton, {}, QPoint(box->width() - 1, box->height() - 1));
    ASSERT_EQ(lefts.size(), 1u);
    ASSERT_EQ(rights.size(), 1u);
    EXPECT_NEAR(lefts[0].first, 25, 1);
    EXPECT_NEAR(lefts[0].second, 100, 1);
    EXPECT_NEAR(rights[0].first, 99, 1);
    EXPECT_NEAR(rights[0].second, 199, 1);
    d.view().enable("OPIC", false);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_EQ(lefts.size(), 1u);
    QFile::remove(file);
}

TEST_F(DialogTest, ControlsOnFolderPagesAreFoundByName) {
    values_.declare("CPAGE2", Value::text("    "));
    Dialog& d = make(400, 300);
    QTabWidget* pages = d.folder("OFOLDER", {5, 5, 180, 120}, {"หน้าแรก", "หน้าสอง"});
    d.into(pages->widget(1));
    EntryField* f = d.get("CPAGE2", {5, 5, 40, 12});
    d.into(nullptr);
    EXPECT_EQ(f->parentWidget(), pages->widget(1));
    EXPECT_EQ(d.control("OPAGE2"), f);
    values_.set("CPAGE2", Value::text("AB  "));
    d.view().refresh("OPAGE2");
    EXPECT_EQ(f->text(), QStringLiteral("AB"));
}

}  // namespace
}  // namespace wb::ui
