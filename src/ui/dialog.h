// Dialog: the modal dialog every screen is built on, and its bridge to the screen's form.
//
// Sizes. A dialog's width and height are given in design pixels; its controls' positions
// and sizes in units of two design pixels, rows before columns (Rect). Everything is
// multiplied by scale(): the dialog font's line height against the 16 pixels the layouts
// were drawn for, never below 1, and shrunk when the dialog would not fit the screen's
// available area. Shown, a dialog is centred on its parent and then moved inside that area.
// A width or height of 0 takes the control's own size.
//
// Controls are named: an entry field, check box, multi-line box, list box or meter bound to
// a value is named like the value with "O" for its first letter (CWIN -> OWIN); labels,
// buttons, pictures, browses and folders get the name they are given. Names ignore letter
// case. view() is the form's View: refresh, enable, focus and close by name, ignoring
// names the dialog does not have. refresh() reads the control's value again (a label
// evaluates its text function again) and re-evaluates its enable condition.
//
// Leaving an entry field runs its check (through runAction); a false result keeps the
// focus in the field. A guard makes the dialog ignore the focus moves it makes itself and
// those that happen while a check runs (the check's own message box, a picker it opens), so
// two invalid fields never pass the focus back and forth. Moving to the cancel button, the
// form moving the focus (view().focus) and closing skip the check. A button the focus was
// refused to does not run its action for that click.
//
// Keys. Enter in an entry field runs the default button (after the field's check), or
// moves to the next control when there is no default button; Enter on a button presses it.
// Esc runs the cancel button, or closes the dialog when it has none. The closing check
// (Activation::canClose) is asked on every close: end(), view().close(), Esc and the close
// box; a false result keeps the dialog open. Timers stop when the dialog closes.
// Thread rule: the user-interface thread only.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/view.h"
#include "ui/browse.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPainter;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace wb {
class Registry;
class Workspace;
}  // namespace wb

namespace wb::ui {

class EntryField;
class ImageBox;
class Meter;
class Timer;

// A place in a dialog, in units (two design pixels), rows before columns.
struct Rect {
    int row = 0, col = 0, width = 0, height = 0;
};

struct LabelStyle {
    int64_t text = -1, back = -1;  // colours 0x00BBGGRR; -1 the style's own
    bool centred = false;
    bool right = false;
    const QFont* font = nullptr;
};

struct GetOptions {
    std::string picture{};
    std::function<bool()> valid{};    // run when the field is left
    std::function<bool()> when{};     // enable condition, re-evaluated on refresh
    std::function<void()> changed{};  // after each change, once the value is written
    bool password = false;
    bool readOnly = false;
};

struct ButtonOptions {
    bool isDefault = false;  // Enter
    bool isCancel = false;   // Esc; moving to it skips the field check
    std::function<bool()> when{};
};

struct BitmapOptions {
    bool stretch = false;
    std::function<void(int row, int col)> left{}, right{};
    std::function<void(QPainter&)> paint{};
};

// The window a new dialog or message box belongs to: the active modal dialog, else the
// active window; nullptr when there is none. A window given no parent is parented to it, so
// it stays above the dialog that opened it instead of dropping behind the main window.
QWidget* dialogOwner();

// Where a window with that frame goes to lie inside `area`: moved no more than needed; one
// larger than the area keeps the area's top-left corner (its title bar stays reachable).
QPoint placedInside(const QRect& frame, const QRect& area);

// How a dialog runs: centred on its parent (or the screen), an action once it is shown, and
// the check asked before it closes.
struct Activation {
    bool centred = true;
    std::function<void()> init{};
    std::function<bool()> canClose{};
};

class Dialog : public QDialog {
    Q_OBJECT
  public:
    // title in UTF-8; width and height in design pixels. font: the dialog's font (the
    // application's when null); it sets the scale, so give it here.
    Dialog(std::string_view title, int width, int height, QWidget* parent = nullptr,
           const QFont* font = nullptr, Registry* values = nullptr);
    ~Dialog() override;

    Registry& values() { return values_; }
    double scale() const { return scale_; }
    // Pixels of a Rect in its container.
    QRect place(const Rect& r) const;
    // Controls made from now on go into this page of a folder; nullptr: the dialog itself.
    void into(QWidget* page);

    // ---- controls
    // A fixed text (UTF-8).
    QLabel* label(std::string_view name, Rect r, std::string_view text, LabelStyle style = {});
    // A text computed on each refresh (code page 874).
    QLabel* say(std::string_view name, Rect r, std::function<std::string()> text,
                LabelStyle style = {});
    EntryField* get(std::string_view valueName, Rect r, GetOptions options = {});
    // caption in UTF-8 with "&" before the accelerator letter.
    QPushButton* button(std::string_view name, Rect r, std::string_view caption,
                        std::function<void()> action, ButtonOptions options = {});
    ImageBox* bitmap(std::string_view name, Rect r, const std::string& file,
                     BitmapOptions options = {});
    QCheckBox* checkBox(std::string_view valueName, Rect r, std::string_view caption,
                        std::function<void()> changed = {});
    // Text with line ends; the value keeps CR LF line ends.
    QPlainTextEdit* multiGet(std::string_view valueName, Rect r, bool readOnly = false);
    // Items in code page 874. The value is the chosen item's number (from 1) when it is a
    // number, else the chosen item's text.
    QListWidget* listBox(std::string_view valueName, Rect r, std::vector<std::string> items,
                         std::function<void()> changed = {}, std::function<void()> chosen = {});
    // Pages titled in UTF-8; page(i) of the returned widget takes controls through into().
    QTabWidget* folder(std::string_view name, Rect r, const std::vector<std::string>& pages);
    // A meter showing the number value `valueName` (if given) out of `total` on refresh.
    Meter* meter(std::string_view name, Rect r, std::string_view valueName = {},
                 double total = 100);
    Browse* browse(std::string_view name, Rect r, BrowseSpec spec, Workspace* workspace = nullptr);
    // A timer owned by the dialog, inactive until activate().
    Timer* timer(int ms, std::function<void()> action);

    // The first control of that name; nullptr when there is none.
    QWidget* control(std::string_view name) const;
    void refreshAll();

    // ---- running
    // Shows the dialog modally and returns when it has closed.
    int activate(Activation a = {});
    // Shows it modally without waiting (tests, nested flows); init runs as for activate().
    void openModal(Activation a = {});
    // Closes the dialog when the closing check agrees.
    void end(int result = QDialog::Accepted);

    View& view();

    // Runs the check of a field as if it were left; false keeps the focus there.
    bool leaveField(EntryField* field);

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void reject() override;
    void done(int r) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    class Bridge;
    struct Control {
        QPointer<QWidget> widget;
        std::function<void()> refresh;
        std::function<bool()> when;
    };

    QWidget* target() const;
    Control& add(std::string_view name, QWidget* w, const Rect& r);
    static std::string controlName(std::string_view valueName);
    void refreshControl(const Control& c);
    void onFocusChanged(QWidget* old, QWidget* now);
    bool isField(QWidget* w) const;
    void prepare(const Activation& a);
    void guardedFocus(QWidget* w);

    Registry& values_;
    double scale_ = 1.0;
    QPointer<QWidget> target_;
    std::unordered_map<std::string, std::vector<Control>> byName_;
    std::vector<std::string> order_;
    std::vector<QPointer<EntryField>> fields_;
    QPointer<QPushButton> default_;
    QPointer<QPushButton> cancel_;
    std::function<void()> defaultAction_;
    std::function<void()> cancelAction_;
    std::function<bool()> canClose_;
    bool guarding_ = false;
    bool closing_ = false;
    QPointer<QWidget> refused_;
    std::unique_ptr<Bridge> bridge_;
};

}  // namespace wb::ui
