/*
 * Builds the desktop message boxes, the busy window and the date chooser on Qt widgets. The
 * private helpers plain and question give every QtPrompt box Thai captions and plain-text bodies,
 * owned by dialogOwner(). MsgRun is the small label window used both by msgRun and by
 * QtPrompt::progress, which keeps one alive in progress_ between calls.
 */
#include "ui/message_box.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QDate>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "base/date.h"
#include "base/sound.h"
#include "ui/actions.h"
#include "ui/dialog.h"
#include "ui/qt_text.h"

namespace wb::ui {

namespace {

const QString kOk = QStringLiteral("ตกลง");
const QString kYes = QStringLiteral("ใช่");
const QString kNo = QStringLiteral("ไม่ใช่");

QWidget* owner() {
    return dialogOwner();
}

void plain(QMessageBox::Icon icon, const std::string& text, const std::string& title) {
    // NoButton, so only the Thai OK added below appears; it is both the default and the escape
    // button, so Enter and Esc both close the box.
    QMessageBox box(icon, fromUtf8(title), fromUtf8(text), QMessageBox::NoButton, owner());
    box.setTextFormat(Qt::PlainText);
    QPushButton* ok = box.addButton(kOk, QMessageBox::AcceptRole);
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
}

bool question(const std::string& text, const std::string& title, bool yesDefault) {
    QMessageBox box(QMessageBox::Question, fromUtf8(title), fromUtf8(text), QMessageBox::NoButton,
                    owner());
    box.setTextFormat(Qt::PlainText);
    QPushButton* yes = box.addButton(kYes, QMessageBox::YesRole);
    QPushButton* no = box.addButton(kNo, QMessageBox::NoRole);
    box.setDefaultButton(yesDefault ? yes : no);
    box.setEscapeButton(no);
    box.exec();
    // Anything but Yes, including Esc and the close box, counts as No, because No is the escape
    // button.
    return box.clickedButton() == yes;
}

}  // namespace

// ---- MsgRun --------------------------------------------------------------------------------

MsgRun::MsgRun(const std::string& text, const std::string& title, QWidget* parent)
    : QDialog(parent ? parent : owner()) {
    setWindowTitle(fromUtf8(title));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    label_ = new QLabel(fromUtf8(text), this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignCenter);
    // Wide enough for about forty average characters, so short texts do not make a narrow window.
    label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * 40);
    layout->addWidget(label_);
}

void MsgRun::setText(const std::string& text) {
    label_->setText(fromUtf8(text));
    if (isVisible()) {
        label_->repaint();
        // Handles pending paint and other events but not user input, so the text shows while the
        // caller keeps the user-interface thread busy, and no click can start other work
        // meanwhile.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

std::string MsgRun::text() const {
    return toUtf8(label_->text());
}

void msgRun(const std::string& text, const std::string& title,
            const std::function<void(MsgRun&)>& action, QWidget* parent) {
    MsgRun w(text, title, parent);
    w.show();
    w.repaint();
    // The window is drawn before the action starts, since the action blocks the event loop until
    // it returns.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    runAction([&] {
        if (action) action(w);
    });
    w.hide();
}

// ---- MsgDate -------------------------------------------------------------------------------

int32_t msgDate(int32_t start, QWidget* parent) {
    const int32_t first = start != date::kEmpty ? start : date::today();
    QDialog d(parent ? parent : owner());
    d.setWindowTitle(QStringLiteral("  เลือกวันที่"));
    auto* layout = new QVBoxLayout(&d);
    auto* cal = new QCalendarWidget(&d);
    cal->setGridVisible(true);
    // Day numbers are handed to QDate as Julian day numbers.
    cal->setSelectedDate(QDate::fromJulianDay(first));
    layout->addWidget(cal);
    auto* buttons = new QDialogButtonBox(&d);
    QPushButton* ok = buttons->addButton(kOk, QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("ยกเลิก"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    // Double-clicking a day or pressing Enter in the calendar also accepts.
    QObject::connect(cal, &QCalendarWidget::activated, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted) return start;
    const QDate chosen = cal->selectedDate();
    // Cancel, or an invalid selection, returns start unchanged, which may be the empty date.
    return chosen.isValid() ? static_cast<int32_t>(chosen.toJulianDay()) : start;
}

// ---- QtPrompt ------------------------------------------------------------------------------

QtPrompt::QtPrompt() = default;
QtPrompt::~QtPrompt() = default;

void QtPrompt::info(const std::string& text, const std::string& title) {
    plain(QMessageBox::Information, text, title);
}

void QtPrompt::alert(const std::string& text, const std::string& title) {
    plain(QMessageBox::Warning, text, title);
}

void QtPrompt::stop(const std::string& text, const std::string& title) {
    plain(QMessageBox::Critical, text, title);
}

bool QtPrompt::yesNo(const std::string& text, const std::string& title) {
    return question(text, title, true);
}

bool QtPrompt::noYes(const std::string& text, const std::string& title) {
    return question(text, title, false);
}

// For example, 18 ticks give lround(18 * 1000 / 18.2) = 989 ms; negative ticks become 0 ms.
void QtPrompt::tone(int freq, int ticks) {
    // A tick is 1/18.2 of a second.
    wb::sound().tone(freq, static_cast<int>(std::lround(std::max(0, ticks) * 1000.0 / 18.2)));
}

void QtPrompt::progress(const std::string& text) {
    if (text.empty()) {
        progress_.reset();
        return;
    }
    // The window is made without a parent on the first non-empty text and lives until an empty
    // text resets it.
    if (!progress_) {
        progress_ = std::make_unique<MsgRun>(text, std::string(), nullptr);
        progress_->show();
    }
    progress_->setText(text);
}

}  // namespace wb::ui
