// Timer: calls an action every given number of milliseconds while its owner window is open.
//
// It starts inactive (activate() starts it); it stops for good when the owner is hidden or
// destroyed, or on end(). A tick that comes while the action is still running (the action
// opened a message box, whose loop lets timers fire) is skipped, so the action never runs
// inside itself. The action runs through runAction().
#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

class QWidget;

namespace wb::ui {

class Timer : public QObject {
    Q_OBJECT
  public:
    Timer(QWidget* owner, int ms, std::function<void()> action);
    void activate();
    void deactivate();
    // Stops the timer for good and releases it later (the object is deleted by Qt).
    void end();
    bool active() const { return timer_.isActive(); }
    int interval() const { return timer_.interval(); }

  protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

  private:
    void tick();

    QTimer timer_;
    std::function<void()> action_;
    bool running_ = false;
    bool ended_ = false;
};

}  // namespace wb::ui
