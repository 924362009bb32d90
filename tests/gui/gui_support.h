// Helpers for the offscreen Qt tests: the application object, typing one key event per
// character (QTest::keyClicks aborts on Thai), and answering the next modal window from
// inside its own event loop.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QtTest/QTest>
#include <functional>
#include <memory>
#include <string>

namespace wb::guitest {

// Sends each character of a UTF-8 text as its own key press and release.
inline void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

inline void typeText(QWidget* w, const std::string& utf8) {
    typeText(w, QString::fromStdString(utf8));
}

inline void press(QWidget* w, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QTest::keyClick(w, key, mods);
}

// Runs `answer` on the first modal window of type W that shows up, from a zero-interval
// timer that polls inside the window's own loop. Gives up (and fails the test) after
// `attempts` polls.
template <class W>
void whenModal(std::function<void(W*)> answer, int attempts = 100000) {
    auto* t = new QTimer;
    auto left = std::make_shared<int>(attempts);
    QObject::connect(t, &QTimer::timeout, [t, answer, left] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            t->stop();
            t->deleteLater();
            answer(w);
        } else if (--*left <= 0) {
            t->stop();
            t->deleteLater();
            ADD_FAILURE() << "no modal window appeared";
        }
    });
    t->start(0);
}

// Shows a window and makes it the active one (focus only works in the active window).
inline bool showActive(QWidget* w) {
    w->show();
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

}  // namespace wb::guitest
