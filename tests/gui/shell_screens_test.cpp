// The desktop shell offscreen: the login dialog against a real employee table made by
// wbctl init, the main window with its menu, tool bar and hot-spots, and the exit dialog.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/registry.h"
#include "gui_support.h"
#include "shell/login_screen.h"
#include "shell/main_window_menu.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/fonts.h"
#include "ui/image_box.h"
#include "users/rights.h"

namespace wb::shell {
namespace {

namespace fs = std::filesystem;
using wb::guitest::typeText;

// A new installation made by wbctl init, its settings loaded into the program's values.
class ShellScreens : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb_shell_gui_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        const fs::path wbctl = WBCTL_PATH;
        ASSERT_TRUE(fs::exists(wbctl)) << wbctl;
        const std::string cmd = wbctl.string() + " init " + dir_.string() +
                                " --admin Admin --password 1234 --demo >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Registry::global().clear();
        ASSERT_TRUE(loadSettings(Registry::global(), (dir_ / "RIGEL.INI").string()));
        Registry::global().set("CSYSSOUND", Value::text("N"));
        users::declareUserValues();
    }
    void TearDown() override {
        Workspace::global().closeAll();
        Registry::global().clear();
        fs::remove_all(dir_);
    }

    fs::path dir_;
    wb::testing::ScriptedPrompt prompt;
    ManualClock clock;
};

TEST_F(ShellScreens, LoginWithLowerCaseEntriesAgainstTheEmployeeTable) {
    TableAccess access(Workspace::global(), prompt, clock);
    LoginScreen screen(access, prompt);
    screen.open();
    ui::Dialog& d = screen.dialog();
    EXPECT_NE(d.windowTitle().indexOf(QString::fromUtf8("ส่วนการระบุชื่อผู้ใช้โปรแกรม")), -1);
    auto* user = qobject_cast<ui::EntryField*>(d.control("OUSER"));
    auto* pass = qobject_cast<ui::EntryField*>(d.control("OPASS"));
    auto* ok = qobject_cast<QPushButton*>(d.control("OOK"));
    ASSERT_TRUE(user && pass && ok);
    EXPECT_EQ(pass->echoMode(), QLineEdit::Password);
    auto* welcome = qobject_cast<ui::ImageBox*>(d.control("OWELCOME"));
    ASSERT_NE(welcome, nullptr);
    EXPECT_TRUE(welcome->loaded());  // wbctl init put the welcome picture in place

    // A wrong password: the message, the dialog stays open, nobody is logged in.
    user->setFocus();
    typeText(user, std::string("admin"));
    pass->setFocus();
    typeText(pass, std::string("9999"));
    ok->click();
    EXPECT_TRUE(prompt.said("ชื่อและรหัสผ่านไม่ถูกต้อง"));
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(users::currentUser(), "");

    // The password is longer than six characters: the rest cannot be typed.
    pass->selectAll();
    typeText(pass, std::string("12345678"));
    EXPECT_EQ(pass->text().trimmed(), QString("123456"));
    pass->selectAll();
    typeText(pass, std::string("1234"));
    ok->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(screen.finish());
    EXPECT_EQ(users::currentUser(), "ADMIN");
    EXPECT_EQ(Registry::global().get(users::kRightsValue).str().substr(0, 33),
              std::string(33, '6'));
}

TEST_F(ShellScreens, CancelledLoginLogsNobodyIn) {
    TableAccess access(Workspace::global(), prompt, clock);
    LoginScreen screen(access, prompt);
    screen.open();
    auto* cancel = qobject_cast<QPushButton*>(screen.dialog().control("OCANCEL"));
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_FALSE(screen.dialog().isVisible());
    EXPECT_FALSE(screen.finish());
}

TEST_F(ShellScreens, MainWindowWithItsMenuToolBarAndHotSpots) {
    Registry::global().set(users::kUserValue, Value::text("ADMIN"));
    Registry::global().set(users::kRightsValue, Value::text(std::string(42, '6')));
    MainWindowScreen w(prompt);
    w.resize(1024, 768);
    w.show();
    EXPECT_TRUE(w.windowTitle().startsWith(QString::fromUtf8("  โปรแกรมชั่งรถบรรทุก สำหรับ ")));
    // Eight entries on the menu bar: seven pull-downs and the exit command.
    EXPECT_EQ(w.menuBar()->actions().size(), 8);
    for (const MenuRow& r : menuRows()) {
        if (r.kind == MenuRowKind::Command) {
            EXPECT_NE(w.menuAction(std::string(r.path)), nullptr) << r.path;
        }
    }
    for (const ToolButton& b : toolButtons())
        EXPECT_NE(w.toolAction(std::string(b.picture)), nullptr) << b.picture;
    EXPECT_TRUE(w.picture()->loaded());
    EXPECT_EQ(w.picture()->size(), QSize(600, 400));
    EXPECT_EQ(w.credit()->size(), QSize(332, 19));
    EXPECT_EQ(w.credit()->y(), w.picture()->y() + 400 + 10);
    EXPECT_FALSE(w.clockLabel()->text().isEmpty());

    // Nothing on the picture passes for a reading: the rows where a weight figure and a
    // date stood hold only the sky's colour of that row (the sky changes only downwards).
    const QImage shown = w.picture()->grab().toImage();
    for (const QRect area : {QRect(250, 100, 190, 70), QRect(430, 5, 165, 40)})
        for (int y = area.top(); y <= area.bottom(); ++y) {
            const QRgb sky = shown.pixel(area.left(), y);
            for (int x = area.left(); x <= area.right(); ++x)
                ASSERT_EQ(shown.pixel(x, y), sky) << "something drawn at " << x << "," << y;
        }

    // A command whose screen is not in this version, from the menu and from the picture.
    w.menuAction("1.1")->trigger();
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, kNotReady);
    EXPECT_EQ(prompt.messages()[0].title, "  ชั่งซื้อ/รับเข้า");
    int opened = 0;
    w.form().registerScreen("TRPROC3", [&](int level, int) { opened = level; });
    QTest::mouseClick(w.picture(), Qt::LeftButton, Qt::NoModifier, QPoint(216, 194));
    EXPECT_EQ(opened, 6);
    QTest::mouseClick(w.picture(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 100));
    EXPECT_EQ(prompt.messages().size(), 1u);  // outside every hot-spot: nothing

    // Exit asks first: cancelled, the window stays; confirmed, it closes.
    int asked = 0;
    bool answer = false;
    w.setFinishAnswer([&] {
        ++asked;
        return answer;
    });
    w.toolAction("door.bmp")->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(w.isVisible());
    answer = true;
    w.menuAction("8")->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_FALSE(w.isVisible());
}

// Fault: in the program's font the last headings of the menu bar went behind the overflow
// arrow on a screen 800 pixels wide.
TEST_F(ShellScreens, TheMenuBarFitsAWindow800PixelsWide) {
    Registry::global().set(users::kUserValue, Value::text("ADMIN"));
    Registry::global().set(users::kRightsValue, Value::text(std::string(42, '6')));
    const Registry& v = Registry::global();
    QFont font = ui::makeFont(v.get("CFONT0").str(), std::stoi(v.get("CWIDTH0").str()),
                              std::stoi(v.get("CHEIGHT0").str()), false);
    if (font.pixelSize() < 13) font.setPixelSize(13);  // as the program sets it
    MainWindowScreen w(prompt, &font);
    w.resize(800, 600);
    w.show();
    QMenuBar* bar = w.menuBar();
    EXPECT_LE(bar->sizeHint().width(), bar->width());
    const QRect last = bar->actionGeometry(bar->actions().back());
    EXPECT_TRUE(last.isValid() && last.right() < bar->width()) << last.right();
    w.setFinishAnswer([] { return true; });
}

TEST_F(ShellScreens, ExitDialogButtons) {
    MainWindowScreen w(prompt);
    w.show();
    for (const bool confirm : {false, true}) {
        wb::guitest::whenModal<ui::Dialog>([confirm](ui::Dialog* d) {
            auto* b = qobject_cast<QPushButton*>(d->control(confirm ? "OOK" : "OCANCEL"));
            ASSERT_NE(b, nullptr);
            b->click();
        });
        EXPECT_EQ(w.finish(), confirm);
    }
}

}  // namespace
}  // namespace wb::shell
