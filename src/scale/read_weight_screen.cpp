/*
 * Builds and drives the scale-reading dialog. It creates a ui::Dialog, a RelayView over the
 * dialog's view, and a ReadWeightForm that receives the port, clock and caller services, then lays
 * out the optional scale entry, the framed weight figure and the accept button. The form makes
 * each decision and answers with a NextTick. schedule() turns that answer into a single-shot timer
 * and, for byte waits, a QSocketNotifier on the port's wake descriptor; tick() runs form_->rcomm()
 * and schedules again. onFinished() shuts both wake sources down once and keeps the form's
 * closed() result, which run() and readw() return.
 */
#include "scale/read_weight_screen.h"

#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QPalette>
#include <QSocketNotifier>
#include <algorithm>

#include "base/text.h"
#include "scale/scale_settings.h"
#include "shell/nsound.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/fonts.h"
#include "ui/qt_text.h"

namespace wb::scale {

namespace {

constexpr const char* kDialogTitle = "  ค่าน้ำหนักจากเครื่องชั่ง";
constexpr uint32_t kWhite = 0xFFFFFF, kBlue = 0xFF0000;

// Places in units of two design pixels: a 395 x 160 dialog, the 182 x 48 panel and the
// 174 x 40 figure centred on it.
constexpr ui::Rect kScaleLabel{8, 6, 18, 10};
constexpr ui::Rect kScaleEntry{8, 26, 10, 10};
constexpr ui::Rect kPanel{22, 53, 91, 24};
constexpr ui::Rect kFigure{24, 57, 87, 20};
constexpr ui::Rect kAccept{56, 74, 50, 14};

void paint(QWidget* w, FigureColours c) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, ui::colour(c.text));
    p.setColor(QPalette::Window, ui::colour(c.background));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

}  // namespace

// The order of these steps is required: CSGET is declared before the dialog is given
// &entryValues_, and view_ exists before form_ because the form takes *view_. comm_ reads
// services_.devices, which is safe because services_ is declared, and so initialised, before
// comm_.
ReadWeightScreen::ReadWeightScreen(int which, ScaleSettings settings, ReadwServices services)
    : which_(which), services_(std::move(services)), comm_(services_.devices) {
    entryValues_.declare("CSGET", Value::text(" "));
    dialog_ = std::make_unique<ui::Dialog>(kDialogTitle, 395, 160, services_.parent, nullptr,
                                           &entryValues_);
    dialog_->setObjectName("ReadWeightDialog");
    // The figure takes the form's colours whenever it is redisplayed.
    view_ = std::make_unique<RelayView>([this]() -> View& { return dialog_->view(); },
                                        [this](const std::string& name) {
                                            // figure_ is null until build() runs at the end of the
                                            // constructor, so redisplays before that are ignored.
                                            // Only the OWEI name, compared without regard to case,
                                            // is repainted.
                                            if (figure_ && equalNoCase(name, "OWEI"))
                                                paint(figure_, form_->colours());
                                        });
    form_ = std::make_unique<ReadWeightForm>(
        which_, std::move(settings),
        ScaleServices{comm_, clock_, services_.prompt, services_.values, *view_, services_.caller,
                      services_.sound, services_.speak});
    // Because the timer is single-shot, it fires once per schedule() call and never repeats by
    // itself.
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
    // Closing by any path ends up in onFinished(), which stops all further ticks.
    connect(dialog_.get(), &QDialog::finished, this, [this] { onFinished(); });
    build();
}

ReadWeightScreen::~ReadWeightScreen() {
    // The timer is stopped so that no tick reaches the form while the members are being destroyed.
    timer_.stop();
    delete notifier_.data();  // before the form's destructor closes the port
}

void ReadWeightScreen::build() {
    ui::Dialog& d = *dialog_;
    paint(&d, {kWhite, kBlue});
    if (form_->scaleEntryShown()) {
        d.label("LSCALE", kScaleLabel, "Scale");
        ui::GetOptions o;
        o.picture = "!";
        // The entry asks the form each time whether it may be edited, so its state follows the
        // form as it changes.
        o.when = [this] { return form_->scaleEntryEditable(); };
        // A missing CSGET, or one that is not text, is passed as an empty string. If multiscl
        // refuses it, the entry is rejected. If it accepts, its NextTick replaces any pending wake
        // and every field is redrawn.
        o.valid = [this] {
            const Value* v = entryValues_.find("CSGET");
            NextTick next;
            if (!form_->multiscl(v && v->isText() ? v->str() : std::string(), &next)) return false;
            schedule(next);
            dialog_->refreshAll();
            return true;
        };
        d.get("CSGET", kScaleEntry, std::move(o));
    }
    auto* panel = new QFrame(&d);
    panel->setObjectName("PANEL");
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setGeometry(d.place(kPanel));
    // Cell height 80 as the figure was drawn, but never larger than its box holds at the
    // widest weight.
    QFont font = ui::makeFont("LilyUPC", 24, 80, true);
    const QRect box = d.place(kFigure);
    // A size of zero or less, or one taller than the box, falls back to nine tenths of the box
    // height with a floor of 8; a 40-pixel box gives 36.
    if (font.pixelSize() > box.height() || font.pixelSize() <= 0)
        font.setPixelSize(std::max(8, box.height() * 9 / 10));
    // The font then shrinks one pixel at a time until the widest weight text fits the box width,
    // and it stops at 8 even if the text still does not fit.
    while (font.pixelSize() > 8 &&
           QFontMetrics(font).horizontalAdvance(QStringLiteral("-999,999 Kg.")) > box.width())
        font.setPixelSize(font.pixelSize() - 1);
    // The figure's text is taken from form_->figure() each time the field is redisplayed.
    figure_ = d.say(
        "OWEI", kFigure, [this] { return form_->figure(); },
        ui::LabelStyle{.centred = true, .font = &font});
    figure_->setFont(font);
    figure_->setAlignment(Qt::AlignCenter);
    // The first colours come from the form's state at build time; later changes arrive through the
    // relay.
    paint(figure_, form_->colours());
    d.button("OBTN_ACCEPT", kAccept, "&ยอมรับ", [this] { form_->accept(); });
}

bool ReadWeightScreen::run() {
    // init schedules the form's first wake only once the dialog is active, and canClose lets the
    // form veto closing. taken_ is set in onFinished() before this returns.
    dialog_->activate(ui::Activation{.init = [this] { schedule(form_->opened()); },
                                     .canClose = [this] { return form_->mayClose(); }});
    return taken_;
}

void ReadWeightScreen::open() {
    dialog_->openModal(ui::Activation{.init = [this] { schedule(form_->opened()); },
                                      .canClose = [this] { return form_->mayClose(); }});
}

// Both wake sources are cancelled first, so that only the new NextTick is ever pending. Nothing is
// armed after the screen has finished or for Wait::None.
void ReadWeightScreen::schedule(NextTick next) {
    timer_.stop();
    if (notifier_) notifier_->setEnabled(false);
    if (finished_ || next.wait == NextTick::Wait::None) return;
    std::chrono::milliseconds after = next.after;
    if (next.wait == NextTick::Wait::Bytes) {
        // The notifier is created once per screen, on the first byte wait, and later waits just
        // enable it again.
        if (!notifier_) {
            int fd = comm_.wakefd(form_->port());
            if (fd >= 0) {
                notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
                connect(notifier_.data(), &QSocketNotifier::activated, this,
                        [this] { bytesArrived(); });
            }
        }
        if (notifier_)
            notifier_->setEnabled(true);
        else  // no wake descriptor: look again each poll interval
            after = std::min(after, std::chrono::milliseconds(50));
    }
    // A negative wait is clamped to 0, so the tick then fires on the next pass of the event loop.
    timer_.start(static_cast<int>(std::max<long long>(0, after.count())));
}

void ReadWeightScreen::bytesArrived() {
    // Rearms the descriptor; a stale wake-up (its bytes already read) waits again.
    if (comm_.waitcomm(form_->port(), std::chrono::milliseconds(0))) tick();
}

void ReadWeightScreen::tick() {
    if (ticking_ || finished_) return;
    ticking_ = true;  // a message box the tick shows must not let another tick in
    // Both sources are disarmed before rcomm() so that neither can fire during the form's work.
    timer_.stop();
    if (notifier_) notifier_->setEnabled(false);
    NextTick next = form_->rcomm();
    // The flag is cleared before schedule() so that the next wake it arms can run.
    ticking_ = false;
    schedule(next);
}

void ReadWeightScreen::onFinished() {
    // The finished signal may be handled only once; a second call changes nothing.
    if (finished_) return;
    finished_ = true;
    timer_.stop();
    if (notifier_) {  // it watches the port's descriptor: gone before the port closes
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        // Because notifier_ is a QPointer set to null here, the destructor's delete of
        // notifier_.data() does nothing.
        notifier_ = nullptr;
    }
    taken_ = form_->closed();
}

bool readw(int which, ReadwServices services) {
    if (!services.sound) services.sound = [](int n) { shell::tsound(n); };
    if (!services.speak) services.speak = [](double w) { shell::nsound(w); };
    // The settings are read from services.values before services is moved into the screen.
    ScaleSettings settings = ScaleSettings::fromRegistry(services.values);
    ReadWeightScreen screen(which, std::move(settings), std::move(services));
    return screen.run();
}

}  // namespace wb::scale
