// The money screens offscreen, opened from the general-entries menu of the main window on a
// demo installation made by wbctl init: a payment typed with the keyboard, its lines picked
// from the open-ticket list, and the screen left with its exit button.
#include "entries/money_screen.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <string>

#include "codes/code_browser_screen.h"
#include "gui_support.h"
#include "shell/settings.h"
#include "storage/clock.h"
#include "storage/table_access.h"
#include "storage/workspace.h"
#include "support/scripted_prompt.h"
#include "ui/browse.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "users/rights.h"
#include "users/user_dialogs.h"

namespace wb::entries {
namespace {

namespace fs = std::filesystem;
using wb::guitest::press;
using wb::guitest::typeText;

class NoDialogs : public users::UserDialogs {
  public:
    void legend() override {}
    void notice(const std::string&) override {}
};

class MoneyScreenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("wb_money_gui_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        const std::string init = std::string(WBCTL_PATH) + " init " + dir_.string() +
                                 " --admin Admin --password 1234 --demo >/dev/null";
        ASSERT_EQ(std::system(init.c_str()), 0);
        // An open purchase ticket of supplier S001, weighed in and out through wbctl.
        for (const char* step : {"--weight 15000 --party S001 --product P01 --whouse W01 --unit KG",
                                 "--weight 5000 --cash 0"}) {
            const std::string weigh = "WB_PASSWORD=1234 " + std::string(WBCTL_PATH) +
                                      " weigh --settings " + (dir_ / "RIGEL.INI").string() +
                                      " --user ADMIN --kind 1 --truck 80-1111 " + step +
                                      " >/dev/null 2>&1";
            ASSERT_EQ(std::system(weigh.c_str()), 0);
        }
        Registry& g = Registry::global();
        g.clear();
        ASSERT_TRUE(shell::loadSettings(g, (dir_ / "RIGEL.INI").string()));
        g.set("CSYSSOUND", Value::text("N"));
        users::declareUserValues();
        g.set(users::kUserValue, Value::text("ADMIN"));
        g.set(users::kRightsValue, Value::text(std::string(42, '6')));
    }
    void TearDown() override {
        Workspace::global().closeAll();
        Registry::global().clear();
        fs::remove_all(dir_);
    }
    static QPushButton* Button(ui::Dialog& d, const char* name) {
        return qobject_cast<QPushButton*>(d.control(name));
    }
    static ui::EntryField* Field(ui::Dialog& d, const char* name) {
        return qobject_cast<ui::EntryField*>(d.control(name));
    }
    // Records of a data table as `wbctl dump` prints them, one line each.
    std::vector<std::string> Dump(const char* file) {
        const std::string out = dir_.string() + "/dump.txt";
        const std::string cmd =
            std::string(WBCTL_PATH) + " dump " + dir_.string() + "/DATA/" + file + " >" + out;
        if (std::system(cmd.c_str()) != 0) return {"?"};
        std::ifstream in(out);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    fs::path dir_;
    wb::testing::ScriptedPrompt prompt_;
    ManualClock clock_;
    TableAccess access_{Workspace::global(), prompt_, steadyClock()};
    NoDialogs dialogs_;
    codes::CodeScreens screens_{access_, prompt_, dialogs_};
};

// Each nested dialog gets the next scripted step once it shows.
TEST_F(MoneyScreenTest, APaymentTypedAtTheKeyboardSettlesTheTicketPickedFromTheList) {
    std::deque<std::function<void(ui::Dialog&)>> steps;
    MoneyServices services{access_, prompt_};
    services.codePicker = codes::browserDialog(screens_);
    services.nested = [&steps](ui::Dialog& d) {
        ASSERT_FALSE(steps.empty()) << "an unexpected dialog";
        auto step = steps.front();
        steps.pop_front();
        QTimer::singleShot(0, &d, [&d, step] { step(d); });
    };
    MoneyScreen screen(services, 1, {});
    ASSERT_TRUE(screen.open(6));
    ui::Dialog& d = screen.dialog();
    screen.show();
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.isActiveWindow(); }));

    press(&d, Qt::Key_F2);
    ui::EntryField* party = Field(d, "OFARMER");
    ASSERT_TRUE(party->hasFocus());
    typeText(party, std::string("S001"));
    press(party, Qt::Key_Tab);
    typeText(Field(d, "OREMARK1"), std::string("ค่าข้าวเปลือก"));
    press(&d, Qt::Key_F9);
    ASSERT_FALSE(Button(d, "OBTN_09")->isEnabled());
    EXPECT_EQ(Field(d, "OFARNAME")->text().toStdString(), "นายสมชาย ใจดี");

    // The line dialog: its type left empty opens the list of open tickets, where Space
    // selects the one row and OK stores its line; then the line dialog is cancelled.
    // (Space in the list toggles a row too; keys reach it only in an active window.)
    bool listed = false;
    steps.push_back([](ui::Dialog& line) {
        EXPECT_FALSE(line.leaveField(Field(line, "ODTYPE")));
        Button(line, "OCANCEL")->click();
    });
    steps.push_back([&listed](ui::Dialog& list) {
        auto* rows = qobject_cast<ui::Browse*>(list.control("OSELECT"));
        listed = rows && rows->model()->rowCount() == 1;
        Button(list, "OSEL")->click();
        Button(list, "OOK")->click();
    });
    Button(d, "ODTADD")->click();
    EXPECT_TRUE(steps.empty());
    EXPECT_TRUE(listed);
    EXPECT_EQ(screen.lines()->model()->rowCount(), 1);
    EXPECT_EQ(Field(d, "OAMOUNT")->text().toStdString(), "155,000.00");

    // The split now misses the total: leaving is refused with the warning.
    Button(d, "OBTN_12")->click();
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(prompt_.said(MoneyForm::kPayFix));
    d.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&d] { return d.isActiveWindow(); }));
    press(&d, Qt::Key_F3);
    ASSERT_TRUE(Button(d, "OBTN_09")->isEnabled());
    Button(d, "OPAY1")->click();  // the whole total in cash
    press(&d, Qt::Key_F9);
    EXPECT_EQ(Field(d, "OCASH")->text().toStdString(), "155,000.00");
    Button(d, "OBTN_12")->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(Workspace::global().area("WDATA"), nullptr) << "the screen closed its tables";

    const std::vector<std::string> lines = Dump("DETAIL1.DBF");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("155000.00"), std::string::npos);
    const std::vector<std::string> docs = Dump("MONEY1.DBF");
    ASSERT_EQ(docs.size(), 1u);
    EXPECT_NE(docs[0].find("ค่าข้าวเปลือก"), std::string::npos);
    EXPECT_NE(docs[0].find("155000.00\t155000.00"), std::string::npos) << docs[0];
}

}  // namespace
}  // namespace wb::entries
