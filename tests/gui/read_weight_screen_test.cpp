// The scale dialog over a real pseudo-terminal: scalesim plays the indicator, the dialog
// reads it through its timer and the port's wake descriptor inside the Qt event loop.
#include "scale/read_weight_screen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <map>
#include <string>
#include <vector>

#include "gui/gui_support.h"
#include "support/scalesim_process.h"
#include "support/scripted_prompt.h"
#include "ui/dialog.h"
#include "ui/entry_field.h"
#include "ui/message_box.h"
#include "ui/qt_text.h"

namespace wb::scale {
namespace {

using wb::testing::scalesimPath;

using Simulator = wb::testing::ScalesimProcess;

// The calling weighing screen's controls, as the dialog leaves them.
class CallerView : public View {
  public:
    // `enabled` keeps only the last on/off per control name, so a test reads the final state with
    // at(), which fails the test if the dialog never touched that control; refreshed and focused
    // keep every call in order.
    std::map<std::string, bool> enabled;
    std::vector<std::string> refreshed, focused;
    void refresh(const std::string& name) override { refreshed.push_back(name); }
    void enable(const std::string& name, bool on) override { enabled[name] = on; }
    void focus(const std::string& name) override { focused.push_back(name); }
    // Closing is ignored, so nothing here records whether the dialog asked the caller to close.
    void close() override {}
};

// The figure label's text and background colours, read back so they can be compared with a
// FigureColours entry.
struct Colours {
    QColor text, back;
};

// Takes the WindowText and Window roles from the figure label's palette; these are the two roles
// the tests compare against kStateColours.
Colours figureColours(const ReadWeightScreen& s) {
    return {s.figure()->palette().color(QPalette::WindowText),
            s.figure()->palette().color(QPalette::Window)};
}

// Compares QColor::name() strings (#rrggbb), so alpha is ignored and a failure prints readable
// colours.
void expectColours(const ReadWeightScreen& s, FigureColours want) {
    Colours c = figureColours(s);
    EXPECT_EQ(c.text.name().toStdString(), ui::colour(want.text).name().toStdString());
    EXPECT_EQ(c.back.name().toStdString(), ui::colour(want.background).name().toStdString());
}

class ReadWeightScreenTest : public ::testing::Test {
  protected:
    // CWIN exists with 0 before every test, so a test can check both that the dialog wrote the
    // weight and that a failed read left it at 0.
    ReadWeightScreenTest() { values.declare("CWIN", Value::number(0, 10, 0)); }

    // Only the first device path is set; the sound and speech callbacks record their arguments in
    // sounds and spoken, and the registry and caller are the fixture's own, so the assertions see
    // everything the dialog leaves behind.
    ReadwServices services(Prompt& p, const std::string& device) {
        ReadwServices s{p, values, caller};
        s.devices = CommDevices{device, "", "", ""};
        s.sound = [this](int n) { sounds.push_back(n); };
        s.speak = [this](double w) { spoken.push_back(w); };
        return s;
    }

    Registry values;
    CallerView caller;
    std::vector<int> sounds;
    std::vector<double> spoken;
};

// With W.Read 2 a stable weight is not taken by itself; the scale-entry test leaves wread unset
// and its weight is taken without a click.
ScaleSettings byHand() {
    ScaleSettings s;
    s.interval = "40";
    s.wread = "2";  // a stable weight waits for the accept button
    return s;
}

TEST_F(ReadWeightScreenTest, MovingThenStableThenAccepted) {
    // The simulator starts at 11800, and "wobble 400" makes successive readings differ, which the
    // test expects to show as state 1.
    Simulator sim({"--rate", "50", "--weight", "11800"});
    sim.say("wobble 400");
    testing::ScriptedPrompt prompt;
    ReadWeightScreen screen(1, byHand(), services(prompt, sim.path()));
    // With default settings no scale entry exists; the next test sets defaultScale to "9" and gets
    // the OSGET entry.
    EXPECT_FALSE(screen.dialog().control("OSGET")) << "the default scale is valid";
    expectColours(screen, kStateColours[0]);
    screen.open();

    // Five readings give the form time to leave its first state before state and colours are
    // checked; the 5 s bound only covers a slow machine.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.form().readings() >= 5; }, 5000));
    EXPECT_EQ(screen.form().state(), 1);
    expectColours(screen, kStateColours[1]);

    // Moving: neither the close box, Esc nor the accept button ends the dialog.
    screen.dialog().close();
    QTest::keyClick(&screen.dialog(), Qt::Key_Escape);
    auto* accept = qobject_cast<QPushButton*>(screen.dialog().control("OBTN_ACCEPT"));
    ASSERT_TRUE(accept);
    accept->click();
    // Lets the queued close, key and click events run before visibility is checked, otherwise the
    // checks could pass before any of them was handled.
    QApplication::processEvents();
    EXPECT_TRUE(screen.dialog().isVisible());
    EXPECT_FALSE(screen.finished());
    ASSERT_FALSE(prompt.tones().empty()) << "accepting a moving weight beeps";
    EXPECT_EQ(prompt.tones().back().freq, 900);

    // Changes the simulator to a steady 12340; the wait ends when the form reaches state 2, which
    // needs readings that no longer move.
    sim.say("weight 12340");
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.form().state() == 2; }, 5000));
    EXPECT_EQ(screen.form().weight(), 12340);
    expectColours(screen, kStateColours[2]);
    // The figure shows the weight grouped by thousands with the unit: 12340 becomes "12,340 Kg.".
    EXPECT_EQ(ui::toUtf8(screen.figure()->text()), "12,340 Kg.");
    EXPECT_TRUE(screen.dialog().isVisible()) << "taken by hand only";

    accept->click();
    // The finish is waited for rather than checked at once, as it is reached through the event
    // loop after the click.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.finished(); }, 2000));
    EXPECT_FALSE(screen.dialog().isVisible());
    EXPECT_TRUE(screen.taken());
    EXPECT_FALSE(screen.form().reading()) << "the port is closed";
    EXPECT_EQ(values.get("CWIN").num(), 12340);
    // Screen number 1 works on CWIN, OWIN and OBTN_13; the readw test with number 2 sees CWOUT and
    // OBTN_14 instead.
    EXPECT_EQ(caller.refreshed, std::vector<std::string>{"OWIN"});
    EXPECT_FALSE(caller.enabled.at("OBTN_13"));
    EXPECT_TRUE(caller.enabled.at("OBTN_09"));
    EXPECT_EQ(spoken, std::vector<double>{12340});
    EXPECT_EQ(sounds, std::vector<int>{12});
    EXPECT_TRUE(prompt.messages().empty());
}

TEST_F(ReadWeightScreenTest, ScaleEntryRefusesOtherNumbersThenReads) {
    Simulator sim({"--rate", "50", "--weight", "8000"});
    testing::ScriptedPrompt prompt;
    ScaleSettings s;
    s.interval = "40";
    s.defaultScale = "9";
    ReadWeightScreen screen(1, s, services(prompt, sim.path()));
    auto* entry = qobject_cast<ui::EntryField*>(screen.dialog().control("OSGET"));
    ASSERT_TRUE(entry);
    screen.open();
    QApplication::processEvents();

    // Each refused entry returns false from leaveField and must not start reading; selectAll makes
    // the typed text replace the previous one.
    for (const char* wrong : {"5", "0", "A"}) {
        SCOPED_TRACE(wrong);
        entry->selectAll();
        guitest::typeText(entry, std::string(wrong));
        EXPECT_FALSE(screen.dialog().leaveField(entry));
        EXPECT_FALSE(screen.form().reading());
    }
    entry->selectAll();
    guitest::typeText(entry, std::string("1"));
    // Of the entries tried, only "1" is accepted, and leaving the field starts reading the port at
    // once.
    EXPECT_TRUE(screen.dialog().leaveField(entry));
    EXPECT_TRUE(screen.form().reading());
    EXPECT_FALSE(entry->isEnabled()) << "a valid scale can no longer be edited";

    // Taken by itself once stable (W.Read 1).
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.finished(); }, 5000));
    EXPECT_TRUE(screen.taken());
    EXPECT_EQ(values.get("CWIN").num(), 8000);
}

TEST_F(ReadWeightScreenTest, PortThatCannotOpenClosesWithTheMessage) {
    // The real QtPrompt is used here, so the open failure appears as a QMessageBox that whenModal
    // can catch.
    ui::QtPrompt prompt;
    ScaleSettings s;
    ReadWeightScreen screen(1, s, services(prompt, "/nonexistent/ttyWB0"));
    QString seenText, seenTitle;
    // The handler must be in place before open(), since the message box appears while the dialog
    // is opening or running.
    guitest::whenModal<QMessageBox>([&](QMessageBox* box) {
        seenText = box->text();
        seenTitle = box->windowTitle();
        box->buttons().front()->click();
    });
    screen.open();
    // Waits for both the finish and the captured text, because the box may be answered before or
    // after the dialog reports finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen.finished() && !seenText.isEmpty(); }, 5000));
    EXPECT_EQ(ui::toUtf8(seenText), "ไม่สามารถเปิดพอร์ตของเครื่องชั่ง 1 ได้ !");
    EXPECT_EQ(ui::toUtf8(seenTitle), ReadWeightForm::kTitle);
    EXPECT_FALSE(screen.dialog().isVisible());
    EXPECT_FALSE(screen.taken());
    // A port that fails to open leaves the form in state 3, with no weight stored, no caller
    // control touched and nothing spoken.
    EXPECT_EQ(screen.form().state(), 3);
    EXPECT_EQ(values.get("CWIN").num(), 0);
    EXPECT_TRUE(caller.enabled.empty());
    EXPECT_TRUE(spoken.empty());
}

// What a weighing screen calls: the settings come from its values, the dialog runs modally
// and takes a stable out-weight by itself.
TEST_F(ReadWeightScreenTest, ReadwTakesTheOutWeightWithTheSettingsOfTheValues) {
    Simulator sim({"--rate", "50", "--weight", "5000"});
    testing::ScriptedPrompt prompt;
    // readw reads its interval and port from these values rather than from a ScaleSettings, so
    // they are declared before the call.
    values.declare("CWOUT", Value::number(0, 10, 0));
    values.declare("NINTERV", Value::text("40"));
    values.declare("CCPORT", Value::text("1"));
    EXPECT_TRUE(readw(2, services(prompt, sim.path())));
    EXPECT_EQ(values.get("CWOUT").num(), 5000);
    // CWIN stays 0 and OBTN_13 is never touched, showing that number 2 writes only the out-weight
    // value and its own button.
    EXPECT_EQ(values.get("CWIN").num(), 0);
    EXPECT_FALSE(caller.enabled.at("OBTN_14"));
    EXPECT_EQ(caller.enabled.count("OBTN_13"), 0u);
    EXPECT_EQ(spoken, std::vector<double>{5000});
    EXPECT_TRUE(prompt.messages().empty());
}

}  // namespace
}  // namespace wb::scale
