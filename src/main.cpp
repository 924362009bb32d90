// weighbridge: the desktop program. One optional argument, the settings file (default
// ./RIGEL.INI); start-up, the login and the main window are in shell/startup.h.
//
// Aids for measuring and checking a build (environment variables, off by default):
//   WB_EXIT_AT_LOGIN=1      end the program (exit code 0) as soon as the login dialog shows;
//   WB_SNAPSHOT_DIR=DIR     save pictures of the login dialog and the main window there;
//   WB_SNAPSHOT_LOGIN=U:P   with WB_SNAPSHOT_DIR, type U and P into the login and press OK
//                           (the check is the ordinary one) so the main window can be seen.
#include <QApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/registry.h"
#include "base/sound.h"
#include "codes/code_browser_screen.h"
#include "entries/production_screen.h"
#include "maint/maint_screen.h"
#include "reports/report_screen.h"
#include "shell/code_tables_screen.h"
#include "shell/money_menu_screen.h"
#include "shell/error_screen.h"
#include "shell/errorsys.h"
#include "shell/login_screen.h"
#include "shell/main_window_screen.h"
#include "shell/settings_font.h"
#include "shell/settings_screen.h"
#include "shell/shell_prompt_screen.h"
#include "shell/startup.h"
#include "shell/weighing_menu_screen.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "ui/actions.h"
#include "ui/alsa_sound.h"
#include "ui/entry_field.h"
#include "ui/fonts.h"

namespace {

using namespace wb;

constexpr const char* kNoThaiFont =
    "ไม่พบแบบอักษรภาษาไทยในเครื่องนี้ ข้อความภาษาไทยจะแสดงเป็นช่องสี่เหลี่ยม "
    "โปรดติดตั้งแพ็กเกจ fonts-thai-tlwg";
std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void snapshot(QWidget& w, const std::string& name) {
    const std::string dir = env("WB_SNAPSHOT_DIR");
    if (!dir.empty()) w.grab().save(QString::fromStdString(dir + "/" + name));
}

void typeInto(QWidget* w, const QString& text) {
    if (!w) return;
    w->setFocus();
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(w, &press);
    }
}

class DesktopHost : public shell::StartupHost {
  public:
    DesktopHost(Prompt& prompt, TableAccess& access)
        : prompt_(prompt), access_(access), errors_(prompt) {}

    void installErrorHandler() override {
        shell::errorsys(&errors_);
        ui::setActionGuard([](const std::function<void()>& op) { return shell::guarded(op); });
    }

    void createResources() override {
        const Registry& v = Registry::global();
        std::string note;
        const int pixels = shell::screenFontPixels(v, &note);
        if (!note.empty()) std::fprintf(stderr, "weighbridge: %s\n", note.c_str());
        font_ = ui::makeFont(v.get("CFONT0").str(), 0, -pixels, false);
        QApplication::setFont(font_);
        if (!ui::thaiFontInstalled()) prompt_.alert(kNoThaiFont, shell::kStartupTitle);
    }

    bool login() override {
        shell::LoginScreen screen(access_, prompt_, nullptr, &font_);
        screen.setOnShown([](ui::Dialog& d) {
            if (env("WB_EXIT_AT_LOGIN") == "1") std::_Exit(0);
            snapshot(d, "login.png");
            const std::string login = env("WB_SNAPSHOT_LOGIN");
            const size_t colon = login.find(':');
            if (env("WB_SNAPSHOT_DIR").empty() || colon == std::string::npos) return;
            QTimer::singleShot(200, &d, [&d, login, colon] {
                typeInto(d.control("OUSER"), QString::fromStdString(login.substr(0, colon)));
                typeInto(d.control("OPASS"), QString::fromStdString(login.substr(colon + 1)));
                if (auto* ok = d.control("OOK")) QMetaObject::invokeMethod(ok, "click");
            });
        });
        return screen.run();
    }

    void runMainWindow() override {
        shell::MainWindowScreen window(prompt_, &font_);
        shell::registerSettingsScreens(window.form(), prompt_, &font_);
        shell::QtUserDialogs dialogs(&window, &font_);
        const codes::CodeScreens codeScreens{access_, prompt_, dialogs, &font_};
        shell::registerCodeTableScreens(window.form(), codeScreens);
        shell::registerWeighingScreens(window.form(), codeScreens);
        entries::registerProductionScreen(window.form(), codeScreens);
        shell::registerMoneyScreens(window.form(), codeScreens);
        maint::registerMaintScreens(window.form(), codeScreens);
        window.form().registerScreen("REPORT", [this, &codeScreens](int, int) {
            reports::reportScreen(access_, prompt_, &font_, codes::browserDialog(codeScreens));
        });
        shell::setMainWindowRunning(true);
        // Without a window manager (a virtual X server) maximising does nothing: take the
        // screen's size first.
        if (QScreen* screen = QGuiApplication::primaryScreen())
            window.setGeometry(screen->availableGeometry());
        window.showMaximized();
        window.activateWindow();
        if (!env("WB_SNAPSHOT_DIR").empty())
            QTimer::singleShot(1500, &window, [&window] { snapshot(window, "main.png"); });
        QApplication::exec();
        shell::setMainWindowRunning(false);
    }

  private:
    Prompt& prompt_;
    TableAccess& access_;
    shell::ErrorScreen errors_;
    QFont font_;
};

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("weighbridge"));
    // The menu entry's name and icon, so the task bar shows the program as the menu does.
    app.setDesktopFileName(QStringLiteral("weighbridge"));
    app.setWindowIcon(QIcon::fromTheme(QStringLiteral("weighbridge")));
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);

    ui::AlsaSound player;
    setSound(&player);
    shell::ShellPrompt prompt;
    TableAccess access(Workspace::global(), prompt);
    DesktopHost host(prompt, access);
    const int code = shell::startup(args, host, prompt);
    setSound(nullptr);
    return code;
}
