/*
 * Builds fixed-size dialogs whose controls are placed in design units, scaled to the font and
 * shrunk to fit the screen. Each control is stored under a Registry key name, together with an
 * optional refresh closure that reloads it from the values Registry and an optional check that
 * enables or disables it. Bridge lets View callers refresh, enable, focus or close by name.
 * Leaving an entry field by focus or Enter runs its check: a refusal puts the focus back and
 * swallows the click that caused the move. Callers add controls, then call activate() (blocking)
 * or openModal(); both refresh every control first, and every way of closing passes through the
 * canClose check.
 */
#include "ui/dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "base/registry.h"
#include "storage/workspace.h"
#include "ui/actions.h"
#include "ui/entry_field.h"
#include "ui/image_box.h"
#include "ui/meter.h"
#include "ui/qt_text.h"
#include "ui/timer.h"

namespace wb::ui {

namespace {

// Line height, in pixels, of the font the screens' layouts were drawn with.
constexpr double kDesignLine = 16.0;

// Converts to code page 874 and turns each LF into CR LF, so "a\nb" is stored as "a\r\nb". The
// reserve guesses one line break per 16 bytes.
std::string crlf(const QString& text) {
    std::string s = toCp874(text), out;
    out.reserve(s.size() + s.size() / 16);
    for (char c : s) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

QString lf(std::string_view bytes) {
    // Removes every CR, not just those before an LF, so stored CR LF text shows as plain lines in
    // the editor.
    QString s = fromCp874(bytes);
    s.remove(QLatin1Char('\r'));
    return s;
}

// Trims trailing spaces only. listBox() uses it so that a space-padded value still matches its
// item.
std::string rtrim(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

}  // namespace

class Dialog::Bridge : public View {
  public:
    explicit Bridge(Dialog& d) : d_(d) {}
    void refresh(const std::string& name) override {
        // Names are keyed the same way add() keys them. An unknown name does nothing, and a name
        // shared by several controls affects each of them.
        auto it = d_.byName_.find(Registry::key(name));
        if (it == d_.byName_.end()) return;
        for (const Control& c : it->second) d_.refreshControl(c);
    }
    void enable(const std::string& name, bool on) override {
        auto it = d_.byName_.find(Registry::key(name));
        if (it == d_.byName_.end()) return;
        for (const Control& c : it->second)
            if (c.widget) c.widget->setEnabled(on);
    }
    void focus(const std::string& name) override {
        // Focus moved on a caller's request is guarded, so it runs no field check.
        if (QWidget* w = d_.control(name)) d_.guardedFocus(w);
    }
    void close() override { d_.end(); }

  private:
    Dialog& d_;
};

QPoint placedInside(const QRect& frame, const QRect& area) {
    auto along = [](int at, int size, int from, int room) {
        if (size >= room) return from;
        // Pulls the frame back inside the area along one axis. For example, an area from 0 with
        // width 1920 and a frame at 1800 with width 300 gives clamp(1800, 0, 1620) = 1620. A frame
        // at least as large as the area is pinned to the area's start.
        return std::clamp(at, from, from + room - size);
    };
    return {along(frame.left(), frame.width(), area.left(), area.width()),
            along(frame.top(), frame.height(), area.top(), area.height())};
}

namespace {

QRect availableArea(const QWidget* w) {
    QScreen* s = w->screen();
    if (!s) s = QGuiApplication::primaryScreen();
    // An empty rectangle when there is no screen at all makes keepInside() do nothing.
    return s ? s->availableGeometry() : QRect();
}

// Moves a top-level window so that its frame lies inside the available screen area.
void keepInside(QWidget* w) {
    const QRect area = availableArea(w);
    if (!area.isValid()) return;
    QRect frame = w->frameGeometry();
    if (!w->isVisible() && w->parentWidget()) {
        // Not framed yet: count on the frame the parent's window has.
        const QWidget* p = w->parentWidget()->window();
        const QSize margins = p->frameGeometry().size() - p->geometry().size();
        frame = QRect(w->pos(), w->size() + margins);
    }
    const QPoint to = placedInside(frame, area);
    // move() takes the widget's own position rather than its frame's, so the frame's offset is
    // applied as a difference.
    if (to != frame.topLeft()) w->move(w->pos() + (to - frame.topLeft()));
}

}  // namespace

QWidget* dialogOwner() {
    // An open modal dialog comes before the active window, so a dialog opened from another modal
    // dialog is owned by, and stays above, that dialog.
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

Dialog::Dialog(std::string_view title, int width, int height, QWidget* parent, const QFont* font,
               Registry* values)
    : QDialog(parent ? parent : dialogOwner()),
      values_(values ? *values : Registry::global()),
      target_(this) {
    setWindowTitle(fromUtf8(title));
    if (font) setFont(*font);
    const QFontMetrics fm(this->font());
    // Scale is font height over 16, never below 1. For example, a 20-pixel line gives 1.25. It is
    // then lowered to fit 95% of the screen's width and 90% of its height: 800 units wide on a
    // 1280-pixel screen caps it at 0.95 * 1280 / 800 = 1.52.
    scale_ = std::max(1.0, fm.height() / kDesignLine);
    if (QScreen* s = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen()) {
        const QRect avail = s->availableGeometry();
        if (width > 0) scale_ = std::min(scale_, 0.95 * avail.width() / width);
        if (height > 0) scale_ = std::min(scale_, 0.90 * avail.height() / height);
    }
    scale_ = std::max(scale_, 0.1);  // fitting the screen comes before the ideal size
    // A width or height of 0 or below is treated as 1.
    setFixedSize(static_cast<int>(std::lround(std::max(1, width) * scale_)),
                 static_cast<int>(std::lround(std::max(1, height) * scale_)));
    bridge_ = std::make_unique<Bridge>(*this);
    // The application-wide focus signal is how leaving an entry field is caught.
    connect(qApp, &QApplication::focusChanged, this, &Dialog::onFocusChanged);
}

Dialog::~Dialog() {
    // Children are deleted after our members: nothing they signal while they go (a list
    // losing its current row, the focus moving) may reach this dialog or write a value.
    closing_ = true;
    QObject::disconnect(qApp, nullptr, this, nullptr);
    for (QObject* c : findChildren<QObject*>()) c->blockSignals(true);
}

View& Dialog::view() {
    return *bridge_;
}

QRect Dialog::place(const Rect& r) const {
    // Each unit is two design pixels times scale_. For example, col 10 at scale 1.25 is placed at
    // 25 pixels.
    auto px = [&](int u) { return static_cast<int>(std::lround(u * 2 * scale_)); };
    return QRect(px(r.col), px(r.row), px(r.width), px(r.height));
}

void Dialog::into(QWidget* page) {
    // Controls made after this call go into the page. A null page sends them back to the dialog.
    target_ = page ? page : this;
}

QWidget* Dialog::target() const {
    return target_ ? target_.data() : const_cast<Dialog*>(this);
}

std::string Dialog::controlName(std::string_view valueName) {
    if (valueName.empty()) return "O";
    // Control names are "O" followed by the key of the value name without its first character. An
    // empty value name gives "O" alone.
    return "O" + Registry::key(valueName.substr(1));
}

Dialog::Control& Dialog::add(std::string_view name, QWidget* w, const Rect& r) {
    QRect g = place(r);
    const QSize hint = w->sizeHint();
    // A zero width or height in the layout takes the widget's size hint instead.
    if (g.width() <= 0) g.setWidth(std::max(1, hint.width()));
    if (g.height() <= 0) g.setHeight(std::max(1, hint.height()));
    w->setGeometry(g);
    const std::string key = Registry::key(name);
    w->setObjectName(QString::fromStdString(key));
    // order_ gets one entry per control, so a repeated name appears more than once. refreshAll()
    // skips the repeats.
    order_.push_back(key);
    auto& list = byName_[key];
    list.push_back(Control{w, {}, {}});
    // The returned reference lives in a vector, so a later add() under the same name may
    // invalidate it. Callers set the closures straight away.
    return list.back();
}

QWidget* Dialog::control(std::string_view name) const {
    auto it = byName_.find(Registry::key(name));
    if (it == byName_.end()) return nullptr;
    for (const Control& c : it->second)
        if (c.widget) return c.widget;
    return nullptr;
}

void Dialog::refreshControl(const Control& c) {
    if (!c.widget) return;
    // The refresh runs before the enable check, so the check sees the control's fresh value.
    if (c.refresh) c.refresh();
    if (c.when) c.widget->setEnabled(runCheck(c.when));
}

void Dialog::refreshAll() {
    // In the order the controls were made, each name once.
    std::unordered_map<std::string, bool> done;
    for (const std::string& name : order_) {
        if (done[name]) continue;
        done[name] = true;
        for (const Control& c : byName_[name]) refreshControl(c);
    }
}

// ---- controls ------------------------------------------------------------------------------

namespace {

void styleLabel(QLabel* l, const LabelStyle& s) {
    // Text is always shown as plain text. When both are set, centred wins over right.
    l->setTextFormat(Qt::PlainText);
    Qt::Alignment a = Qt::AlignVCenter;
    a |= s.centred ? Qt::AlignHCenter : s.right ? Qt::AlignRight : Qt::AlignLeft;
    l->setAlignment(a);
    if (s.font) l->setFont(*s.font);
    if (s.text >= 0 || s.back >= 0) {
        QPalette p = l->palette();
        if (s.text >= 0) p.setColor(QPalette::WindowText, colour(static_cast<uint32_t>(s.text)));
        if (s.back >= 0) {
            p.setColor(QPalette::Window, colour(static_cast<uint32_t>(s.back)));
            // A label paints its Window colour only when it fills its background.
            l->setAutoFillBackground(true);
        }
        l->setPalette(p);
    }
}

}  // namespace

QLabel* Dialog::label(std::string_view name, Rect r, std::string_view text, LabelStyle style) {
    auto* l = new QLabel(fromUtf8(text), target());
    styleLabel(l, style);
    add(name, l, r);
    return l;
}

QLabel* Dialog::say(std::string_view name, Rect r, std::function<std::string()> text,
                    LabelStyle style) {
    auto* l = new QLabel(target());
    styleLabel(l, style);
    auto show = [l, text] {
        std::string s;
        // When the text function throws, runAction reports it and the label keeps its previous
        // text.
        if (runAction([&] { s = text ? text() : std::string(); })) l->setText(fromCp874(s));
    };
    show();
    Control& c = add(name, l, r);
    c.refresh = show;
    return l;
}

EntryField* Dialog::get(std::string_view valueName, Rect r, GetOptions o) {
    auto* f = new EntryField(values_, std::string(valueName), o.picture, target());
    f->setPassword(o.password);
    f->setReadOnly(o.readOnly);
    f->setCheck(std::move(o.valid));
    f->setChanged(std::move(o.changed));
    // The field is registered under controlName(), so view().refresh() reaches it by that name.
    // fields_ is what isField() and the focus checks go by.
    Control& c = add(controlName(valueName), f, r);
    c.refresh = [f] { f->refresh(); };
    c.when = std::move(o.when);
    fields_.push_back(f);
    return f;
}

QPushButton* Dialog::button(std::string_view name, Rect r, std::string_view caption,
                            std::function<void()> action, ButtonOptions o) {
    auto* b = new QPushButton(fromUtf8(caption), target());
    // With auto-default off, a focused button does not become the default, so only the button
    // marked isDefault answers Enter through keyPressEvent(). A later default or cancel button
    // replaces an earlier one.
    b->setAutoDefault(false);
    if (o.isDefault) {
        b->setDefault(true);
        default_ = b;
        defaultAction_ = action;
    }
    if (o.isCancel) {
        cancel_ = b;
        cancelAction_ = action;
    }
    connect(b, &QPushButton::clicked, this, [this, b, action] {
        if (refused_ == b) {  // the click that tried to leave an invalid field
            refused_ = nullptr;
            return;
        }
        runAction(action);
    });
    Control& c = add(name, b, r);
    c.when = std::move(o.when);
    return b;
}

ImageBox* Dialog::bitmap(std::string_view name, Rect r, const std::string& file, BitmapOptions o) {
    auto* box = new ImageBox(file, target());
    box->setStretch(o.stretch);
    // The image's logical size is in design pixels, two per unit, before scaling.
    box->setLogicalSize(QSize(r.width * 2, r.height * 2));
    if (o.left) box->setLeftClick(std::move(o.left));
    if (o.right) box->setRightClick(std::move(o.right));
    if (o.paint) box->setPaint(std::move(o.paint));
    add(name, box, r);
    return box;
}

QCheckBox* Dialog::checkBox(std::string_view valueName, Rect r, std::string_view caption,
                            std::function<void()> changed) {
    auto* b = new QCheckBox(fromUtf8(caption), target());
    const std::string name(valueName);
    auto show = [this, b, name] {
        // Blocking signals keeps the reload from firing toggled and writing the value back. A
        // missing or non-logical value shows as unchecked.
        const QSignalBlocker block(b);
        const Value* v = values_.find(name);
        b->setChecked(v && v->isLogical() && v->truth());
    };
    connect(b, &QCheckBox::toggled, this, [this, name, changed](bool on) {
        values_.set(name, Value::logical(on));
        if (changed) runAction(changed);
    });
    show();
    Control& c = add(controlName(valueName), b, r);
    c.refresh = show;
    return b;
}

QPlainTextEdit* Dialog::multiGet(std::string_view valueName, Rect r, bool readOnly) {
    auto* e = new QPlainTextEdit(target());
    e->setReadOnly(readOnly);
    const std::string name(valueName);
    auto show = [this, e, name] {
        const QSignalBlocker block(e);
        const Value* v = values_.find(name);
        e->setPlainText(v && v->isText() ? lf(v->str()) : QString());
    };
    connect(e, &QPlainTextEdit::textChanged, this,
            [this, e, name] { values_.set(name, Value::text(crlf(e->toPlainText()))); });
    show();
    Control& c = add(controlName(valueName), e, r);
    c.refresh = show;
    return e;
}

QListWidget* Dialog::listBox(std::string_view valueName, Rect r, std::vector<std::string> items,
                             std::function<void()> changed, std::function<void()> chosen) {
    auto* l = new QListWidget(target());
    for (const std::string& s : items) l->addItem(fromCp874(s));
    const std::string name(valueName);
    auto show = [this, l, name, items] {
        const QSignalBlocker block(l);
        const Value* v = values_.find(name);
        int row = -1;
        if (v && v->isNumber()) {
            // A number value is the 1-based row, so 3 selects row 2. A text value selects the
            // first item that is equal after trimming trailing spaces. Anything out of range
            // clears the selection.
            row = static_cast<int>(v->num()) - 1;
        } else if (v && v->isText()) {
            const std::string want = rtrim(v->str());
            for (size_t i = 0; i < items.size() && row < 0; ++i)
                if (rtrim(items[i]) == want) row = static_cast<int>(i);
        }
        l->setCurrentRow(row >= 0 && row < l->count() ? row : -1);
    };
    connect(l, &QListWidget::currentRowChanged, this, [this, name, items, changed](int row) {
        const Value* v = values_.find(name);
        // The value keeps its kind. A number value stores row + 1, which is 0 when the selection
        // is cleared. Otherwise, the item's text is stored only when a row is selected.
        if (v && v->isNumber())
            values_.set(name, Value::number(row + 1));
        else if (row >= 0 && static_cast<size_t>(row) < items.size())
            values_.set(name, Value::text(items[static_cast<size_t>(row)]));
        if (changed) runAction(changed);
    });
    if (chosen) connect(l, &QListWidget::itemDoubleClicked, this, [chosen] { runAction(chosen); });
    show();
    Control& c = add(controlName(valueName), l, r);
    c.refresh = show;
    return l;
}

QTabWidget* Dialog::folder(std::string_view name, Rect r, const std::vector<std::string>& pages) {
    auto* t = new QTabWidget(target());
    for (const std::string& p : pages) t->addTab(new QWidget, fromUtf8(p));
    add(name, t, r);
    return t;
}

Meter* Dialog::meter(std::string_view name, Rect r, std::string_view valueName, double total) {
    auto* m = new Meter(target());
    Control& c = add(name, m, r);
    if (!valueName.empty()) {
        const std::string value(valueName);
        c.refresh = [this, m, value, total] {
            const Value* v = values_.find(value);
            // A missing or non-number value shows as 0 of total.
            m->set(v && v->isNumber() ? v->num() : 0, total);
        };
        c.refresh();
    }
    return m;
}

Browse* Dialog::browse(std::string_view name, Rect r, BrowseSpec spec, Workspace* workspace) {
    auto* b =
        new Browse(workspace ? *workspace : Workspace::global(), std::move(spec), scale_, target());
    Control& c = add(name, b, r);
    // Refreshing a browse reloads its rows and puts the highlight back on the table's record.
    c.refresh = [b] { b->refresh(); };
    return b;
}

Timer* Dialog::timer(int ms, std::function<void()> action) {
    // The timer is made with the dialog as its first argument.
    return new Timer(this, ms, std::move(action));
}

// ---- focus and checks ----------------------------------------------------------------------

bool Dialog::isField(QWidget* w) const {
    // Only fields made by get() count. An entry whose field is gone never matches.
    return std::any_of(fields_.begin(), fields_.end(),
                       [w](const QPointer<EntryField>& f) { return f.data() == w; });
}

void Dialog::guardedFocus(QWidget* w) {
    // Restoring the previous value, rather than clearing it, keeps nested guarded calls guarded.
    const bool was = guarding_;
    guarding_ = true;
    w->setFocus(Qt::OtherFocusReason);
    guarding_ = was;
}

bool Dialog::leaveField(EntryField* f) {
    const bool was = guarding_;
    guarding_ = true;
    const bool ok = runCheck([f] { return f->check(); });
    // A message box the check showed took the activation; the dialog takes it back.
    if (isVisible() && !isActiveWindow()) activateWindow();
    guarding_ = was;
    return ok;
}

void Dialog::onFocusChanged(QWidget* old, QWidget* now) {
    // Only focus moves between two widgets of this dialog are checked, and none while guarding or
    // closing. refused_ is cleared on each move, so only the click that follows a refusal is
    // swallowed.
    if (guarding_ || closing_ || !old || !now) return;
    if (old->window() != this || now->window() != this) return;
    refused_ = nullptr;
    auto* f = qobject_cast<EntryField*>(old);
    if (!f || !isField(f) || !f->isEnabled() || !f->isVisible() || f->isReadOnly()) return;
    // Moving to the cancel button skips the check, so a person can always leave a dialog with a
    // bad field.
    if (now == cancel_) return;
    if (!leaveField(f)) {
        // When the refusing move was onto a button, that button's clicked handler sees refused_
        // and drops the click.
        refused_ = now;
        if (f->isVisible() && f->isEnabled()) guardedFocus(f);
    }
}

// ---- keys and closing ----------------------------------------------------------------------

void Dialog::keyPressEvent(QKeyEvent* e) {
    const int key = e->key();
    // Only plain or keypad Enter is handled here.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
        !(e->modifiers() & ~Qt::KeypadModifier)) {
        QWidget* fw = focusWidget();
        auto runDefault = [this] {
            if (!default_ || !default_->isEnabled()) return false;
            runAction(defaultAction_);
            return true;
        };
        // A focused button of this dialog is clicked, which also applies its refused_ guard.
        if (auto* b = qobject_cast<QPushButton*>(fw); b && b->window() == this) {
            if (b->isEnabled()) b->click();
            return;
        }
        if (auto* f = qobject_cast<EntryField*>(fw); f && isField(f)) {
            // In a field, Enter checks the field and then runs the default button. With no enabled
            // default, Enter moves to the next control as Tab would.
            if (default_ && default_->isEnabled()) {
                if (leaveField(f)) runDefault();
                return;
            }
            focusNextChild();
            return;
        }
        runDefault();
        return;
    }
    if (key == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        // Escape goes through reject(), so the cancel button's rules apply.
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

void Dialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    keepInside(this);
    // The window manager adds its frame after the window is mapped: look again then.
    QTimer::singleShot(50, this, [this] {
        if (isVisible()) keepInside(this);
    });
}

void Dialog::reject() {
    // With a cancel button, its action replaces closing, and a disabled cancel button keeps the
    // dialog open.
    if (cancel_) {
        if (!cancel_->isEnabled()) return;
        if (cancelAction_)
            runAction(cancelAction_);
        else
            end(QDialog::Rejected);
        return;
    }
    end(QDialog::Rejected);
}

void Dialog::done(int r) {
    // canClose_ is checked once. closing_ stays set during QDialog::done, so the close event it
    // may cause does not check again.
    if (!closing_ && !runCheck(canClose_)) return;
    const bool was = closing_;
    closing_ = true;
    QDialog::done(r);
    closing_ = was;
}

void Dialog::end(int result) {
    done(result);
}

void Dialog::closeEvent(QCloseEvent* e) {
    // A close that is already under way is accepted without a second check.
    if (closing_) {
        e->accept();
        return;
    }
    if (!runCheck(canClose_)) {
        e->ignore();
        return;
    }
    closing_ = true;
    // QDialog::done is called directly because the check above has already passed.
    QDialog::done(QDialog::Rejected);
    closing_ = false;
    e->accept();
}

// ---- running -------------------------------------------------------------------------------

void Dialog::prepare(const Activation& a) {
    canClose_ = a.canClose;
    // Every control shows the current values before the dialog is placed and shown.
    refreshAll();
    if (a.centred) {
        QRect area;
        if (QWidget* p = parentWidget())
            area = p->window()->geometry();
        else if (QScreen* s = QGuiApplication::primaryScreen())
            area = s->availableGeometry();
        // The dialog is centred over the owner's window, or over the primary screen when it has no
        // owner. keepInside() then pulls it back on screen.
        if (area.isValid()) move(area.center() - QPoint(width() / 2, height() / 2));
    }
    keepInside(this);
    if (a.init) {
        std::function<void()> init = a.init;
        // The copy is queued with zero delay, so init runs from the event loop after exec() or
        // show() has started.
        QTimer::singleShot(0, this, [init] { runAction(init); });
    }
}

int Dialog::activate(Activation a) {
    prepare(a);
    // Blocks until the dialog closes and returns its result code.
    return exec();
}

void Dialog::openModal(Activation a) {
    prepare(a);
    // Returns at once. The dialog is modal and is raised and activated so that it takes the
    // keyboard.
    setModal(true);
    show();
    raise();
    activateWindow();
}

}  // namespace wb::ui
