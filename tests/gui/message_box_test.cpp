// Message boxes answered by a scripted person: default buttons, titles, MSGDATE, MSGRUN.
#include "ui/message_box.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QDate>
#include <QMessageBox>
#include <QPushButton>
#include <string>

#include "base/date.h"
#include "gui/gui_support.h"

namespace wb::ui {
namespace {

using guitest::whenModal;

// What the box looked like when it was answered.
struct Seen {
    // defaultButton holds the caption of the box's default button, or stays empty when the box has
    // none.
    QString title, text, defaultButton;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Answers the next message box by pressing a key (Enter takes the default button) or by
// clicking the button with the given caption.
void answer(Seen& seen, Qt::Key key, const QString& click = {}) {
    // seen is captured by reference and must outlive the box; each test calls the prompt right
    // after answer, so it does.
    whenModal<QMessageBox>([&seen, key, click](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        if (!click.isEmpty()) {
            // Only a button whose caption matches exactly is clicked; if none matches, no key is
            // sent either.
            for (QAbstractButton* b : box->buttons())
                if (b->text() == click) b->click();
            return;
        }
        // Return presses the default button; Escape takes the box's escape answer.
        QTest::keyClick(box, key);
    });
}

// yesNo defaults to the yes caption and noYes to the no caption; Return returns that default, and
// Escape returns false.
TEST(MessageBoxes, QuestionsHaveTheirDefaultButtons) {
    QtPrompt prompt;
    Seen seen;
    answer(seen, Qt::Key_Return);
    EXPECT_TRUE(prompt.yesNo("ยืนยันการบันทึก", "  ส่วนบันทึกข้อมูล"));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("ใช่"));
    EXPECT_EQ(seen.title, QStringLiteral("  ส่วนบันทึกข้อมูล"));  // leading blanks kept
    EXPECT_EQ(seen.text, QStringLiteral("ยืนยันการบันทึก"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);

    answer(seen, Qt::Key_Return);
    EXPECT_FALSE(prompt.noYes("ลบข้อมูลนี้", "  ส่วนลบข้อมูล"));
    EXPECT_EQ(seen.defaultButton, QStringLiteral("ไม่ใช่"));

    // Clicking yes by caption overrides noYes's default, so the result is true.
    answer(seen, Qt::Key_Return, QStringLiteral("ใช่"));
    EXPECT_TRUE(prompt.noYes("ลบข้อมูลนี้", "  ส่วนลบข้อมูล"));

    answer(seen, Qt::Key_Escape);
    EXPECT_FALSE(prompt.yesNo("ออกจากโปรแกรม", "  ออก"));
}

TEST(MessageBoxes, PlainBoxesShowTheirKind) {
    QtPrompt prompt;
    // Each entry pairs a QtPrompt member with the icon its box must show; every kind has the same
    // single default button and keeps the given title.
    const struct {
        void (QtPrompt::*call)(const std::string&, const std::string&);
        QMessageBox::Icon icon;
    } kinds[] = {{&QtPrompt::info, QMessageBox::Information},
                 {&QtPrompt::alert, QMessageBox::Warning},
                 {&QtPrompt::stop, QMessageBox::Critical}};
    for (const auto& k : kinds) {
        Seen seen;
        answer(seen, Qt::Key_Return);
        (prompt.*k.call)("ชื่อและรหัสผ่านไม่ถูกต้อง", "ส่วนบันทึกรหัสผ่าน");
        EXPECT_EQ(seen.icon, k.icon);
        EXPECT_EQ(seen.defaultButton, QStringLiteral("ตกลง"));
        EXPECT_EQ(seen.title, QStringLiteral("ส่วนบันทึกรหัสผ่าน"));
    }
}

TEST(MessageBoxes, MsgDateReturnsTheChosenDayOrTheStart) {
    // The calendar opens on the start date, 2024-02-10. 2024 is a leap year, so choosing 29
    // February is valid and accepting returns it.
    const int32_t start = date::fromYmd(2024, 2, 10);
    whenModal<QDialog>([](QDialog* d) {
        auto* cal = d->findChild<QCalendarWidget*>();
        ASSERT_NE(cal, nullptr);
        EXPECT_EQ(cal->selectedDate(), QDate(2024, 2, 10));
        cal->setSelectedDate(QDate(2024, 2, 29));
        d->accept();
    });
    EXPECT_EQ(msgDate(start), date::fromYmd(2024, 2, 29));

    // A rejected dialog returns the start date unchanged.
    whenModal<QDialog>([](QDialog* d) { d->reject(); });
    EXPECT_EQ(msgDate(start), start);

    // The empty date starts on today.
    whenModal<QDialog>([](QDialog* d) {
        EXPECT_EQ(d->findChild<QCalendarWidget*>()->selectedDate(), QDate::currentDate());
        d->accept();
    });
    // date::kEmpty opens the calendar on the current date, and accepting it returns today.
    EXPECT_EQ(msgDate(date::kEmpty), date::today());
}

TEST(MessageBoxes, MsgRunLetsTheActionChangeItsText) {
    std::vector<std::string> seen;
    bool visible = false;
    // The action runs while the window is visible, and setText replaces the message the window
    // reports through text.
    msgRun("กำลังจัดทำรายงาน", "  รายงาน", [&](MsgRun& w) {
        visible = w.isVisible();
        seen.push_back(w.text());
        w.setText("หน้า 2");
        seen.push_back(w.text());
    });
    EXPECT_TRUE(visible);
    EXPECT_EQ(seen, (std::vector<std::string>{"กำลังจัดทำรายงาน", "หน้า 2"}));
}

}  // namespace
}  // namespace wb::ui
