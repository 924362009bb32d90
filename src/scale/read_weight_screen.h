// ReadWeightScreen: the scale dialog on the desktop, a thin screen over ReadWeightForm.
//
// A modal dialog "  ค่าน้ำหนักจากเครื่องชั่ง", 395 x 160 design pixels, white on blue: the scale
// entry OSGET (only when the default scale is not valid), the weight figure OWEI on its
// framed panel in the colours of the form's state, and the accept button. Every decision is
// the form's; the screen only runs its ticks: a single-shot timer for Wait::Timer, and for
// Wait::Bytes the port's wake descriptor (a QSocketNotifier, rearmed by waitcomm(ref, 0ms))
// with the timer as the deadline. The dialog closes only while the form's mayClose() agrees;
// once it has closed the ticks stop and the form's closed() hands the weight to the caller.
//
// readw(which, services) is what the weighing screens call: it reads the scale settings
// from the values, opens the scale through the configured devices, and returns true when a
// weight was stored into CWIN (which = 1) or CWOUT (which = 2). Without sound and speak
// callbacks it plays the numbered sounds (TSOUND) and speaks the weight (NSOUND).
// Thread rule: user-interface thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "base/prompt.h"
#include "base/registry.h"
#include "base/view.h"
#include "scale/port_posix.h"
#include "scale/read_weight_form.h"
#include "storage/clock.h"

class QLabel;
class QSocketNotifier;
class QWidget;

namespace wb::ui {
class Dialog;
}

namespace wb::scale {

struct ReadwServices {
    Prompt& prompt;
    Registry& values;  // the calling screen's CWIN/CWOUT and the scale settings (CCPORT ...)
    View& caller;      // OWIN, OWOUT, OBTN_09, OBTN_13, OBTN_14
    CommDevices devices = defaultCommDevices();
    std::function<void(int)> sound{};     // a system sound by number; may be empty
    std::function<void(double)> speak{};  // speaks the taken weight; may be empty
    QWidget* parent = nullptr;
};

class ReadWeightScreen : public QObject {
    Q_OBJECT
  public:
    ReadWeightScreen(int which, ScaleSettings settings, ReadwServices services);
    ~ReadWeightScreen() override;

    // Shows the dialog modally and returns once it has closed: true when a weight was taken.
    bool run();
    // Shows it without waiting (tests); finished() turns true once it has closed.
    void open();
    bool finished() const { return finished_; }
    bool taken() const { return taken_; }

    ui::Dialog& dialog() { return *dialog_; }
    ReadWeightForm& form() { return *form_; }
    QLabel* figure() const { return figure_; }

  private:
    void build();
    void schedule(NextTick next);
    void tick();
    void bytesArrived();
    void onFinished();

    int which_;
    ReadwServices services_;
    PosixComm comm_;
    SteadyClock clock_;
    Registry entryValues_;  // the scale entry's value CSGET
    std::unique_ptr<ui::Dialog> dialog_;
    std::unique_ptr<RelayView> view_;
    std::unique_ptr<ReadWeightForm> form_;
    QLabel* figure_ = nullptr;
    QTimer timer_;
    QPointer<QSocketNotifier> notifier_;
    bool ticking_ = false;
    bool finished_ = false;
    bool taken_ = false;
};

// Runs the scale dialog for a weighing screen; true when a weight was taken.
bool readw(int which, ReadwServices services);

}  // namespace wb::scale
