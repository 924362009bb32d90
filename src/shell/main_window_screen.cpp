/*
 * Builds the main window and routes its commands into form_. The constructor gives form_ three
 * callbacks (close, printer setup, run an outside command) and then builds the menu, tool bar,
 * picture and message bar. Menu and tool-bar actions each call form_.run on their entry point
 * through ui::runAction, and they are kept in maps by path or picture id for menuAction() and
 * toolAction(). Showing and resizing re-place the picture and credit line, and each close request
 * goes through finish() until closing_ is set.
 */
#include "shell/main_window_screen.h"

#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "base/date.h"
#include "base/registry.h"
#include "shell/main_window_menu.h"
#include "shell/mapsel.h"
#include "storage/fsname.h"
#include "ui/actions.h"
#include "ui/dialog.h"
#include "ui/image_box.h"
#include "ui/keyboard_lights.h"
#include "ui/launcher.h"
#include "ui/printer_device.h"
#include "ui/qt_text.h"
#include "ui/text_editor.h"

namespace wb::shell {

namespace {

constexpr int kCreditWidth = 332, kCreditHeight = 19;

// Gives the text of a global registry value, or "" when the name is absent or holds a non-text
// value.
std::string valueText(const char* name) {
    const Value* v = Registry::global().find(name);
    return v && v->isText() ? v->str() : std::string();
}

}  // namespace

// "NotePad" opens the built-in editor and any other command goes to ui::winExec; the editor and
// the exit dialog get &font_ only when its family is non-empty.
MainWindowScreen::MainWindowScreen(Prompt& prompt, const QFont* font)
    : prompt_(prompt),
      form_(prompt, {[this] { close(); }, [this] { printSetup(); },
                     [this](const std::string& command) {
                         // Our own editor: it reads and writes the site's code page 874 files.
                         if (command == "NotePad")
                             ui::textEditor(prompt_, {}, this,
                                            font_.family().isEmpty() ? nullptr : &font_);
                         else
                             ui::winExec(command, {}, prompt_);
                     }}) {
    setObjectName("MainWindow");
    setProperty("wbKeyBindings", true);
    if (font) {
        font_ = *font;
        setFont(font_);
    }
    // CHLINE is held as code page 874 and the fixed title as UTF-8, so each is converted
    // separately; without CHLINE text the title is the fixed part alone.
    setWindowTitle(ui::fromUtf8(kWindowTitle) + ui::fromCp874(valueText("CHLINE")));
    const QString icon = pictureFile("Aname.bmp");
    if (!icon.isEmpty()) setWindowIcon(QIcon(icon));
    buildMenu();
    buildToolBar();
    buildPicture();
    buildMessageBar();
}

MainWindowScreen::~MainWindowScreen() = default;

// Looks up CDRV1, then its "library" folder, then the file, each through fsname::findFile; any
// missing step gives an empty QString.
QString MainWindowScreen::pictureFile(const std::string& name) const {
    const std::string dir = valueText("CDRV1");
    if (dir.empty()) return {};
    const auto lib = fsname::findFile(dir, "library");
    if (!lib) return {};
    const auto file = fsname::findFile(*lib, name);
    return file ? QString::fromStdString(*file) : QString();
}

void MainWindowScreen::buildMenu() {
    // Narrower items than the style's: the eight Thai headings then fit a screen 800
    // pixels wide instead of the last ones hiding behind the overflow arrow.
    menuBar()->setStyleSheet(
        QStringLiteral("QMenuBar { spacing: 0px; } QMenuBar::item { padding: 3px 4px; }"));
    std::map<std::string, QMenu*, std::less<>> menus;
    QMenu* last = nullptr;  // where the previous row went: separators follow it there
    for (const MenuRow& row : menuRows()) {
        // A separator goes where the previous row went and is dropped if that was the menu bar.
        // After the top-level pull-down "6", last is null; after "6.2", last is the menu of "6".
        // So a separator after a pull-down lands beside it, not inside it.
        if (row.kind == MenuRowKind::Separator) {
            if (last) last->addSeparator();
            continue;
        }
        // For a top-level row the parent is "". Unless some pull-down has path "", into stays null
        // and the row goes on the menu bar, as does a row listed before its parent pull-down.
        const std::string_view parent = parentPath(row.path);
        auto it = menus.find(parent);
        QMenu* into = it == menus.end() ? nullptr : it->second;
        const QString caption = ui::fromUtf8(row.caption);
        if (row.kind == MenuRowKind::PullDown) {
            QMenu* m = into ? into->addMenu(caption) : menuBar()->addMenu(caption);
            m->menuAction()->setStatusTip(ui::fromUtf8(row.message));
            menus[std::string(row.path)] = m;
            last = into;
            continue;
        }
        // A command row whose path names no menu entry point still shows, with its message, but is
        // never connected, so choosing it does nothing.
        const users::EntryPoint* e = users::findEntryPoint(users::Place::Menu, row.path);
        QAction* a = into ? into->addAction(caption) : menuBar()->addAction(caption);
        a->setStatusTip(ui::fromUtf8(row.message));
        if (e)
            connect(a, &QAction::triggered, this,
                    [this, e] { ui::runAction([this, e] { form_.run(*e); }); });
        menuActions_[std::string(row.path)] = a;
        last = into;
    }
}

// Buttons whose picture names no tool-bar entry point are skipped entirely. A separator goes
// before a newGroup button only when some button is already on the bar, so the bar never starts
// with one.
void MainWindowScreen::buildToolBar() {
    QToolBar* bar = addToolBar(QStringLiteral("tools"));
    bar->setObjectName("ToolBar");
    bar->setMovable(false);
    bar->setIconSize(QSize(28, 28));
    bar->setCursor(Qt::PointingHandCursor);
    bool first = true;
    for (const ToolButton& b : toolButtons()) {
        const users::EntryPoint* e = users::findEntryPoint(users::Place::ToolBar, b.picture);
        if (!e) continue;
        if (b.newGroup && !first) bar->addSeparator();
        first = false;
        const QString file = pictureFile(std::string(b.picture));
        QAction* a =
            bar->addAction(file.isEmpty() ? QIcon() : QIcon(file), ui::fromUtf8(e->caption));
        a->setToolTip(ui::fromUtf8(e->caption));
        a->setStatusTip(ui::fromUtf8(b.message));
        if (QWidget* w = bar->widgetForAction(a)) {
            w->setFixedSize(34, 34);
            if (auto* tb = qobject_cast<QToolButton*>(w)) tb->setAutoRaise(false);
        }
        connect(a, &QAction::triggered, this,
                [this, e] { ui::runAction([this, e] { form_.run(*e); }); });
        toolActions_[std::string(b.picture)] = a;
    }
}

// The background is Back.bmp when found, otherwise a fixed colour. The picture and credit line are
// children with no layout, moved only by placePicture().
void MainWindowScreen::buildPicture() {
    auto* area = new QWidget(this);
    area->setObjectName("Desk");
    area->setAutoFillBackground(true);
    QPalette pal = area->palette();
    const QString back = pictureFile("Back.bmp");
    if (!back.isEmpty())
        pal.setBrush(QPalette::Window, QBrush(QPixmap(back)));
    else
        pal.setColor(QPalette::Window, QColor(0x3a, 0x5f, 0x8a));
    area->setPalette(pal);
    setCentralWidget(area);

    picture_ = new ui::ImageBox(pictureFile("MAIN.BMP").toStdString(), area);
    picture_->setObjectName("MainPicture");
    picture_->setLogicalSize(QSize(kPictureWidth, kPictureHeight));
    picture_->setStretch(true);
    picture_->setFixedSize(kPictureWidth, kPictureHeight);
    picture_->setCursor(Qt::PointingHandCursor);
    picture_->setLeftClick(
        [this](int row, int col) { ui::runAction([this, row, col] { form_.mapsel(row, col); }); });

    credit_ = new QLabel(ui::fromUtf8(std::string(kCreditPrefix) + kCreditName), area);
    credit_->setObjectName("Credit");
    credit_->setAlignment(Qt::AlignCenter);
    credit_->setFixedSize(kCreditWidth, kCreditHeight);
    credit_->setAutoFillBackground(true);
    QPalette cp = credit_->palette();
    cp.setColor(QPalette::Window, ui::colour(255));
    cp.setColor(QPalette::WindowText, ui::colour(65535));
    credit_->setPalette(cp);
    QFont small = credit_->font();
    // Caps the label's font at 13 pixels: a font sized in points reports pixelSize() -1 and gets
    // 13, a 16-pixel font drops to 13, and an 11-pixel one stays at 11.
    small.setPixelSize(std::min(small.pixelSize() > 0 ? small.pixelSize() : 13, 13));
    credit_->setFont(small);
}

void MainWindowScreen::buildMessageBar() {
    QStatusBar* bar = statusBar();
    resting_ = new QLabel(ui::fromUtf8(kRestingMessage), bar);
    resting_->setAlignment(Qt::AlignCenter);
    bar->addWidget(resting_, 1);
    keys_ = new QLabel(bar);
    date_ = new QLabel(bar);
    clock_ = new QLabel(bar);
    for (QLabel* l : {keys_, date_, clock_}) {
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(l);
    }
    keys_->setMinimumWidth(90);
    // tick() runs every second and once straight away, so the clock, date and key panels are
    // filled before the window first shows.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &MainWindowScreen::tick);
    timer_->start(1000);
    tick();
}

// Each light that is off is replaced by as many spaces as its name has letters, so the panel text
// keeps one length: all off gives 4 + 1 + 3 + 1 + 4 = 13 spaces.
void MainWindowScreen::tick() {
    clock_->setText(QString::fromStdString(date::timeOfDay()));
    date_->setText(QString::fromStdString(date::dtoc(date::today())));
    const ui::KeyboardLights lights = ui::keyboardLights();
    QStringList on;
    on << (lights.caps ? QStringLiteral("CAPS") : QStringLiteral("    "));
    on << (lights.num ? QStringLiteral("NUM") : QStringLiteral("   "));
    on << (lights.scroll ? QStringLiteral("SCRL") : QStringLiteral("    "));
    keys_->setText(on.join(QLatin1Char(' ')));
}

// Returns early before buildPicture() has run. Example: an 800x600 area puts the picture at (100,
// 66) and the credit at (234, 476), which is 10 pixels below the picture, centred across and never
// left of 0.
void MainWindowScreen::placePicture() {
    QWidget* area = centralWidget();
    if (!area || !picture_) return;
    const PicturePlace at = picturePlace(area->width(), area->height());
    picture_->move(at.left, at.top);
    credit_->move(std::max(0, (area->width() - kCreditWidth) / 2), at.top + kPictureHeight + 10);
}

void MainWindowScreen::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    placePicture();
}

void MainWindowScreen::showEvent(QShowEvent* e) {
    QMainWindow::showEvent(e);
    placePicture();
    // started_ makes form_.opened() run on the first show only.
    if (!started_) {
        started_ = true;
        form_.opened();
    }
}

QAction* MainWindowScreen::menuAction(const std::string& path) const {
    auto it = menuActions_.find(path);
    return it == menuActions_.end() ? nullptr : it->second;
}

QAction* MainWindowScreen::toolAction(const std::string& picture) const {
    auto it = toolActions_.find(picture);
    return it == toolActions_.end() ? nullptr : it->second;
}

// With finishAnswer_ set, no dialog opens: f gets opened() and then ok() or cancel(), as the
// answer says. Otherwise result starts false and only the OK or Cancel handlers change it, so
// leaving the dialog any other way answers false.
bool MainWindowScreen::finish() {
    FinishForm f;
    if (finishAnswer_) {
        f.opened();
        return finishAnswer_() ? f.ok() : f.cancel();
    }
    bool result = false;
    ui::Dialog d(FinishForm::kTitle, FinishForm::kWidth, FinishForm::kHeight, this,
                 font_.family().isEmpty() ? nullptr : &font_);
    ui::BitmapOptions stretched;
    stretched.stretch = true;
    d.bitmap("OGOODBYE", {2, 2, 62, 30}, f.picture(), stretched);
    ui::LabelStyle centred;
    centred.centred = true;
    d.label("OQUESTION", {45, 5, 125, 12}, FinishForm::kQuestion, centred);
    d.button(
        "OOK", {85, 12, 50, 15}, FinishForm::kOk,
        [&] {
            result = f.ok();
            d.end();
        },
        ui::ButtonOptions{.isDefault = true});
    d.button(
        "OCANCEL", {85, 72, 50, 15}, FinishForm::kCancel,
        [&] {
            result = f.cancel();
            d.end();
        },
        ui::ButtonOptions{.isCancel = true});
    d.activate(ui::Activation{.init = [&f] { f.opened(); }});
    return result;
}

void MainWindowScreen::closeEvent(QCloseEvent* e) {
    // Once finish() has agreed, later close events pass without asking again; the timer is stopped
    // so tick() no longer runs.
    if (closing_) {
        e->accept();
        return;
    }
    if (finish()) {
        closing_ = true;
        if (timer_) timer_->stop();
        e->accept();
    } else {
        e->ignore();
    }
}

// The printer chosen here takes the documents for the rest of the session, unless one is
// named "Ticket".
void MainWindowScreen::printSetup() {
    ui::printerSetup(this, Registry::global(), prompt_);
}

}  // namespace wb::shell
