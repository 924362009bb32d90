// Meter: a progress bar showing current / total while a long job runs.
//
// The job runs on the user-interface thread, so set() paints the bar at once instead of
// waiting for the event loop. A total of 0 or less shows an empty bar; values are clamped
// to 0..total.
#pragma once

#include <QProgressBar>

namespace wb::ui {

class Meter : public QProgressBar {
    Q_OBJECT
  public:
    explicit Meter(QWidget* parent = nullptr);
    void set(double current, double total);
    double current() const { return current_; }
    double total() const { return total_; }

  private:
    double current_ = 0, total_ = 0;
};

}  // namespace wb::ui
