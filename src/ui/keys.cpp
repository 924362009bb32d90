/*
 * Binds Enter through one application-wide event filter, created on first use, which swallows
 * plain Enter or Return in qualifying windows and runs the stored action.
 */
#include "ui/keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

#include "ui/actions.h"
#include "ui/dialog.h"

namespace wb::ui {

namespace {

class EnterFilter : public QObject {
  public:
    std::function<void()> action;

  protected:
    bool eventFilter(QObject* obj, QEvent* e) override {
        if (e->type() != QEvent::KeyPress || !action) return false;
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter) return false;
        // Only unmodified keys pass; the keypad modifier is allowed so the keypad's Enter works
        // too.
        if (k->modifiers() & ~Qt::KeypadModifier) return false;
        auto* w = qobject_cast<QWidget*>(obj);
        if (!w) return false;
        QWidget* win = w->window();
        if (!qobject_cast<Dialog*>(win) && !win->property("wbKeyBindings").toBool()) return false;
        if (!k->isAutoRepeat()) {
            std::function<void()> run = action;  // the action may change the binding
            runAction(run);
        }
        // Repeats are consumed as well, so the focused control never sees them.
        return true;
    }
};

EnterFilter* filter() {
    static QPointer<EnterFilter> f;
    // The filter is parented to the application, so the QPointer turns null once it is destroyed;
    // without a QApplication this returns null and setKey does nothing.
    if (!f && qApp) {
        f = new EnterFilter;
        f->setParent(qApp);
        qApp->installEventFilter(f);
    }
    return f;
}

}  // namespace

void setKey(int key, std::function<void()> action) {
    if (key != 13) return;
    if (EnterFilter* f = filter()) f->action = std::move(action);
}

bool keyBound(int key) {
    if (key != 13) return false;
    EnterFilter* f = filter();
    return f && static_cast<bool>(f->action);
}

}  // namespace wb::ui
