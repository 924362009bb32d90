// The weighing screen offscreen, on real tables: the operator's keys and the nested dialogs
// (truck entry, waiting-trucks list, find list) driven as a person would, the scale reading
// scripted.
#include "weighing/weighing_screen.h"

#include <unistd.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>

#include "codes/code_browser_screen.h"
#include "gui/gui_support.h"
#include "shell/main_window_screen.h"
#include "shell/settings.h"
#include "shell/weighing_menu_screen.h"
#include "support/scripted_prompt.h"
#include "ui/browse.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/qt_text.h"
#include "users/rights.h"
#include "weighing/weighing_form_fixture.h"

namespace wb::weighing::testing {
namespace {

using wb::guitest::press;
using wb::guitest::typeText;

class WeighingScreenTest : public WeighingFormTest {
  protected:
    void TearDown() override {
        screen_.reset();
        WeighingFormTest::TearDown();
    }

    // The screen of a kind, shown and active; the scale gives the queued weights.
    void Show(int kind, int level = 9) {
        WeighingServices s{*access_, prompt_};
        s.readWeight = [this](int which, QWidget*) -> std::optional<double> {
            read_.push_back(which);
            if (weights_.empty()) return std::nullopt;
            const double w = weights_.front();
            weights_.pop_front();
            return w;
        };
        s.print = [this](const std::string& layout) { printed_.push_back(layout); };
        // Each nested dialog runs the next queued step once its own loop runs.
        s.nested = [this](ui::Dialog& d) {
            ASSERT_FALSE(nested_.empty()) << "unexpected dialog " << d.windowTitle().toStdString();
            auto step = nested_.front();
            nested_.pop_front();
            // After the dialog's own start (its focus), once it is the active window.
            QTimer::singleShot(0, &d, [step, &d] {
                QTimer::singleShot(0, &d, [step, &d] {
                    EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
                    step(d);
                });
            });
        };
        screen_ = std::make_unique<WeighingScreen>(s, kind, WeighingSettings{});
        ASSERT_TRUE(screen_->open(level));
        screen_->show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&screen_->dialog()));
    }

    ui::Dialog& D() { return screen_->dialog(); }
    QWidget* Control(const char* name) {
        QWidget* w = D().control(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    std::string Seen(const char* name) {
        auto* f = qobject_cast<QLineEdit*>(Control(name));
        return f ? ui::toUtf8(f->text()) : std::string();
    }
    QWidget* Focused() {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&D()));
        return QApplication::focusWidget();
    }
    void Press(Qt::Key k) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&D()));
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        press(QApplication::focusWidget(), k);
    }
    // Types into the field holding the focus and leaves it with Tab.
    void Enter(const char* field, const std::string& text) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&D()));
        ASSERT_EQ(QApplication::focusWidget(), Control(field)) << field;
        typeText(QApplication::focusWidget(), text);
        Press(Qt::Key_Tab);
    }
    // The truck entry: types the registration and presses Enter (OK).
    static std::function<void(ui::Dialog&)> TypeTruck(const std::string& reg) {
        return [reg](ui::Dialog& d) {
            typeText(d.control("OTRK"), reg);
            press(d.control("OTRK"), Qt::Key_Return);
        };
    }
    // A weigh-in of `reg` with the scale giving `weight`, typed as an operator would.
    void WeighInByKeys(const std::string& reg, double weight) {
        nested_.push_back(TypeTruck(reg));
        Press(Qt::Key_F2);
        ASSERT_EQ(form().step(), 1);
        Enter("OFARMER", "f001");
        Enter("OPRODUCT", "rice");
        Enter("OWHOUSE", "w1");
        Enter("OUNIT", "kg");
        weights_.push_back(weight);
        Press(Qt::Key_F5);
        ASSERT_EQ(Focused(), Control("OBTN_09"));
        Press(Qt::Key_Return);
        ASSERT_EQ(form().step(), 0);
    }
    WeighingForm& form() { return screen_->form(); }

    std::unique_ptr<WeighingScreen> screen_;
    std::deque<double> weights_;
    std::vector<int> read_;
    std::deque<std::function<void(ui::Dialog&)>> nested_;
};

TEST_F(WeighingScreenTest, TruckEntryListsTheWaitingTruckAndOpensItsPendingTicket) {
    Show(1);
    EXPECT_EQ(D().windowTitle().toStdString(), "  ส่วนบันทึกข้อมูลการชั่งรับซื้อเข้า");
    WeighInByKeys("80-ab", 12340);
    EXPECT_EQ(Field("TRUCK"), "80-AB");
    EXPECT_EQ(Seen("OFARNAME"), "SOMCHAI");
    EXPECT_EQ(Seen("OWIN"), "12,340");
    EXPECT_EQ(read_, std::vector<int>{1});

    // An empty registration keeps the focus; "..." lists the waiting truck, Enter picks it.
    nested_.push_back([](ui::Dialog& d) {
        press(d.control("OTRK"), Qt::Key_Return);  // empty: refused, the entry keeps the focus
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(QApplication::focusWidget(), d.control("OTRK"));
        qobject_cast<QPushButton*>(d.control("OBTN_DOTS"))->click();
        EXPECT_EQ(ui::toUtf8(qobject_cast<QLineEdit*>(d.control("OTRK"))->text()), "80-AB");
        press(d.control("OTRK"), Qt::Key_Return);
    });
    nested_.push_back([](ui::Dialog& d) {
        auto* list = d.findChild<QTableWidget*>(QStringLiteral("OLIST"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->rowCount(), 1);
        EXPECT_EQ(list->item(0, 1)->text().toStdString(), "80-AB");
        EXPECT_EQ(list->item(0, 4)->text().toStdString(), "12,340");
        press(list, Qt::Key_Return);
    });
    Press(Qt::Key_F2);
    EXPECT_TRUE(nested_.empty());
    EXPECT_EQ(form().step(), 2);
    EXPECT_EQ(Seen("OTICKET"), "000001");
    EXPECT_TRUE(Control("OBTN_14")->isEnabled());
    EXPECT_FALSE(Control("OBTN_13")->isEnabled());
    EXPECT_FALSE(Control("OBTN_01")->isEnabled());  // no moving away during a step
    EXPECT_EQ(Focused(), Control("OFARMER"));

    // Esc gives the step up; a second Esc leaves the form.
    Press(Qt::Key_Escape);
    EXPECT_EQ(form().step(), 0);
    EXPECT_TRUE(D().isVisible());
    Press(Qt::Key_Escape);
    EXPECT_FALSE(D().isVisible());
}

TEST_F(WeighingScreenTest, WeighOutThroughTheScreenFinishesTheTicket) {
    Show(1);
    WeighInByKeys("80-1234", 12340);
    nested_.push_back(TypeTruck("80-1234"));
    Press(Qt::Key_F2);
    ASSERT_EQ(form().step(), 2);

    // The scale gives nothing: no weight, save stays off.
    Press(Qt::Key_F6);
    EXPECT_FALSE(Control("OBTN_09")->isEnabled());
    EXPECT_TRUE(Control("OBTN_14")->isEnabled());

    weights_.push_back(4560);
    qobject_cast<QPushButton*>(Control("OBTN_14"))->click();
    EXPECT_EQ(Seen("OWOUT"), "4,560");
    EXPECT_EQ(Seen("ONET"), "7,780");
    EXPECT_EQ(Seen("OAMOUNT"), "66,130.00");
    // The second pay button puts the whole amount on account.
    qobject_cast<QPushButton*>(Control("OPAY2"))->click();
    EXPECT_EQ(Seen("ODRCR"), "66,130.00");
    EXPECT_EQ(Seen("OCASH"), "0.00");

    prompt_.answer(true);  // print the ticket
    Press(Qt::Key_F9);
    EXPECT_EQ(form().step(), 0);
    EXPECT_EQ(Field("STAT"), "2");
    EXPECT_EQ(FieldNum("WOUT"), 4560);
    EXPECT_EQ(FieldNum("DRCR"), 66130);
    EXPECT_EQ(Total("STOCK", Key("RICE", "W1"), "BALANCE"), 7780);
    EXPECT_EQ(Total("ACCOUNT", "F001", "BALANCE"), 66130);
    EXPECT_EQ(ui::toUtf8(qobject_cast<QLabel*>(Control("OSTAT"))->text()), "ชั่งเสร็จแล้ว");
    // Printing by the tool bar: left the ticket layout, right (context menu) the other.
    qobject_cast<QPushButton*>(Control("OBTN_11"))->click();
    emit Control("OBTN_11")->customContextMenuRequested({});
    EXPECT_EQ(printed_, (std::vector<std::string>{"Ticket12", "Ticket12", "Print12"}));
}

TEST_F(WeighingScreenTest, FindListSearchesAndShowsTheChosenTicket) {
    Open(1);
    WeighIn("80-1111", 12000);
    WeighIn("70-2222", 15000);
    WeighIn("60-3333", 11000);
    ASSERT_TRUE(form_->close());
    form_.reset();
    Show(1);
    EXPECT_EQ(Seen("OTICKET"), "000003");  // the form opens on the last ticket

    // A search runs forward from the highlighted row: from the top, Enter in the search text
    // finds the ticket and takes it.
    nested_.push_back([](ui::Dialog& d) {
        qobject_cast<QPushButton*>(d.control("OBTN_TOP"))->click();
        QWidget* search = d.control("OSEARCH");
        search->setFocus();
        typeText(search, std::string("2222"));
        press(search, Qt::Key_Return);
    });
    Press(Qt::Key_F4);
    EXPECT_EQ(Seen("OTICKET"), "000002");
    EXPECT_EQ(Seen("OTRUCK"), "70-2222");

    // Nothing found: said, the highlight stays; Esc closes and the shown ticket stays.
    nested_.push_back([this](ui::Dialog& d) {
        QWidget* search = d.control("OSEARCH");
        search->setFocus();
        typeText(search, std::string("9999"));
        qobject_cast<QPushButton*>(d.control("OBTN_FIND"))->click();
        EXPECT_TRUE(prompt_.said("ไม่พบข้อความที่ระบุ"));
        press(d.control("OBROWSE"), Qt::Key_Escape);
    });
    Press(Qt::Key_F4);
    EXPECT_EQ(Seen("OTICKET"), "000002");

    // Top, then the list's own keys move the row; OK takes it.
    nested_.push_back([](ui::Dialog& d) {
        qobject_cast<QPushButton*>(d.control("OBTN_TOP"))->click();
        press(d.control("OBROWSE"), Qt::Key_Down);
        press(d.control("OBROWSE"), Qt::Key_Down);
        qobject_cast<QPushButton*>(d.control("OBTN_OK"))->click();
    });
    Press(Qt::Key_F4);
    EXPECT_EQ(Seen("OTICKET"), "000003");
    Press(Qt::Key_PageUp);
    EXPECT_EQ(Seen("OTICKET"), "000002");
    EXPECT_TRUE(nested_.empty());
}

TEST_F(WeighingScreenTest, OrderNumberPicksFromTheCustomersOrdersForTheProduct) {
    reg_.set("CORCTRL", Text("1"));
    auto order = [](const char* code, const char* company, double price) {
        return Row{{"CODE", Text(code)},
                   {"COMPANY", Text(company)},
                   {"PRODUCT", Text("RICE")},
                   {"PRICE", Num(price)},
                   {"ORWEIGHT", Num(10000)}};
    };
    Fill("ORACC",
         {order("PO-1", "C001", 9.25), order("PO-2", "C001", 9.75), order("PO-3", "C002", 7.5)});
    Show(3);
    nested_.push_back(TypeTruck("70-5555"));
    Press(Qt::Key_F2);
    ASSERT_EQ(form().step(), 1);
    Enter("OCOMPANY", "c001");
    Enter("OPRODUCT", "rice");
    Enter("OWHOUSE", "w1");
    Enter("OUNIT", "kg");
    Enter("OREMARK1", "");
    Enter("OQUALITY", "a");
    Enter("OREMARK2", "");
    // Not an order number of its own: the list of this customer's orders opens on the
    // nearest one; the next row is chosen with Enter.
    nested_.push_back([](ui::Dialog& d) {
        auto* list = qobject_cast<ui::Browse*>(d.control("OBROWSE"));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->browseModel().rowCount(), 2);
        press(list, Qt::Key_Down);
        press(list, Qt::Key_Return);
    });
    Enter("OREMARK4", "PO");
    EXPECT_TRUE(nested_.empty());
    EXPECT_EQ(Seen("OREMARK4"), "PO-2");
    EXPECT_EQ(Seen("OPRICE"), "9.750");
    EXPECT_EQ(Focused(), Control("OREMARK3"));
}

TEST_F(WeighingScreenTest, WeighingForHireShowsItsReducedForm) {
    Show(5, 2);
    EXPECT_EQ(D().windowTitle().toStdString(), "  ส่วนบันทึกข้อมูลการรับจ้างชั่งรถ");
    for (const char* absent : {"OPRODUCT", "OPRICE", "OCHEQUE", "OPAY3", "OREMARK2"})
        EXPECT_EQ(D().control(absent), nullptr) << absent;
    for (const char* present : {"OCOMPANY", "OCOMNAME", "OAMOUNT", "OCASH", "ODRCR", "OPAY2"})
        EXPECT_NE(D().control(present), nullptr) << present;
    // Level 2 views and prints only: F2 does nothing.
    EXPECT_FALSE(Control("OBTN_05")->isEnabled());
    Press(Qt::Key_F2);
    EXPECT_EQ(form().step(), 0);
}

// The menu and the main picture open the weighing screens with the user's level, on a demo
// installation made by wbctl init.
class WeighingMenuTest : public ::testing::Test {
  protected:
    class NoDialogs : public users::UserDialogs {
      public:
        void legend() override {}
        void notice(const std::string&) override {}
    };

    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("wb_weighing_menu_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        const std::string cmd = std::string(WBCTL_PATH) + " init " + dir_.string() +
                                " --admin Admin --password 1234 --demo >/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0);
        Registry& g = Registry::global();
        g.clear();
        ASSERT_TRUE(shell::loadSettings(g, (dir_ / "RIGEL.INI").string()));
        g.set("CSYSSOUND", Value::text("N"));
        g.set("VARFILE", Value::text((dir_ / "RIGEL.INI").string()));
        users::declareUserValues();
        g.set(users::kUserValue, Value::text("ADMIN"));
    }
    void TearDown() override {
        Workspace::global().closeAll();
        Registry::global().clear();
        std::filesystem::remove_all(dir_);
    }
    // The rights string: `level` everywhere, `at` at the position given.
    static void Rights(int level, int position = 0, int at = 0) {
        std::string r(42, static_cast<char>('0' + level));
        if (position > 0) r[static_cast<size_t>(position - 1)] = static_cast<char>('0' + at);
        Registry::global().set(users::kRightsValue, Value::text(r));
    }
    // Starts `open` on the main window and looks at the screen it shows, then leaves it.
    void Opened(const std::function<void(shell::MainWindowScreen&)>& open,
                const std::function<void(ui::Dialog&)>& inside) {
        shell::MainWindowScreen w(prompt_);
        shell::registerWeighingScreens(w.form(), screens_);
        ASSERT_TRUE(wb::guitest::showActive(&w));
        bool shown = false;
        wb::guitest::whenModal<ui::Dialog>([&](ui::Dialog* d) {
            shown = true;
            inside(*d);
            d->end();
        });
        open(w);
        EXPECT_TRUE(shown);
        w.setFinishAnswer([] { return true; });
    }

    std::filesystem::path dir_;
    wb::testing::ScriptedPrompt prompt_;
    TableAccess access_{Workspace::global(), prompt_};
    NoDialogs dialogs_;
    codes::CodeScreens screens_{access_, prompt_, dialogs_};
};

TEST_F(WeighingMenuTest, MenuAndPictureOpenTheKindWithTheLevelOfItsPosition) {
    // Position 3 (sales) at level 3: weighs, but neither edits nor deletes.
    Rights(6, 3, 3);
    Opened([](shell::MainWindowScreen& w) { w.menuAction("1.3")->trigger(); },
           [](ui::Dialog& d) {
               EXPECT_EQ(d.windowTitle().toStdString(), "  ส่วนบันทึกข้อมูลการชั่งส่งสินค้า");
               EXPECT_NE(d.control("OQUALITY"), nullptr);
               EXPECT_TRUE(d.control("OBTN_05")->isEnabled());
               EXPECT_FALSE(d.control("OBTN_06")->isEnabled());
               EXPECT_FALSE(d.control("OBTN_07")->isEnabled());
           });
    EXPECT_TRUE(prompt_.messages().empty());  // no "not ready" message
    // The picture's first button is kind 1, at the level of position 1.
    Rights(2);
    Opened([](shell::MainWindowScreen& w) { w.form().mapsel(100, 100); },
           [](ui::Dialog& d) {
               EXPECT_EQ(d.windowTitle().toStdString(), "  ส่วนบันทึกข้อมูลการชั่งรับซื้อเข้า");
               EXPECT_FALSE(d.control("OBTN_05")->isEnabled());  // level 2 views and prints
           });
    // The tables are closed again once the screen has gone.
    EXPECT_EQ(Workspace::global().area("WDATA"), nullptr);
}

}  // namespace
}  // namespace wb::weighing::testing
