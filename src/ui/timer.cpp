/*
 * Runs an action at a fixed interval through a member QTimer whose timeout calls tick(), while the
 * owner's events pass through eventFilter. The ended_ flag, set by end() or by the owner's
 * non-spontaneous hide or close, stops activate() and tick() from doing anything again; running_
 * skips ticks that arrive during the action.
 */
#include "ui/timer.h"

#include <QEvent>
#include <QWidget>
#include <algorithm>

#include "ui/actions.h"

namespace wb::ui {

Timer::Timer(QWidget* owner, int ms, std::function<void()> action)
    : QObject(owner), action_(std::move(action)) {
    // A zero or negative ms becomes 1 ms.
    timer_.setInterval(std::max(1, ms));
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
    if (owner) owner->installEventFilter(this);
}

void Timer::activate() {
    if (!ended_) timer_.start();
}

void Timer::deactivate() {
    timer_.stop();
}

void Timer::end() {
    ended_ = true;
    timer_.stop();
    deleteLater();
}

bool Timer::eventFilter(QObject* obj, QEvent* e) {
    // A minimised window gets a spontaneous hide and keeps its timers.
    const bool hidden = e->type() == QEvent::Hide && !e->spontaneous();
    if (obj == parent() && (hidden || e->type() == QEvent::Close)) {
        ended_ = true;
        timer_.stop();
    }
    // Returning false lets the owner handle the event as usual.
    return false;
}

void Timer::tick() {
    if (running_ || ended_) return;
    running_ = true;
    runAction(action_);
    running_ = false;
}

}  // namespace wb::ui
