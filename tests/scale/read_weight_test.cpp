// The scale dialog's logic: readings, stability and states, taking the weight, silence,
// garbage and the port failing, run on a scripted byte source and a manual clock.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "scale/read_weight_form.h"
#include "scale/scale_fixture.h"
#include "support/scripted_prompt.h"

namespace wb::scale {
namespace {

using testing::defaultFrame;
using testing::FakeView;
using testing::hex;
using testing::ScriptedComm;

// One scale dialog over a scripted line, with everything it talks to.
struct Dialog {
    // A snapshot of the form taken at each refresh of "OWEI", so a test can check the sequence of
    // weights, states, colours and figure text that the dialog showed.
    struct Seen {
        double weight;
        int state;
        FigureColours colours;
        std::string figure;
    };

    void start(int which = 1) {
        // Only refreshes named "OWEI" are recorded; refreshes of any other control are ignored.
        dialog.onRefresh = [this](const std::string& name) {
            if (name == "OWEI")
                seen.push_back({form->weight(), form->state(), form->colours(), form->figure()});
        };
        // The sound and speech callbacks append to sounds and spoken, so tests can check which
        // sound numbers were played and which weights were spoken.
        form = std::make_unique<ReadWeightForm>(
            which, settings,
            ScaleServices{comm, clock, prompt, registry, dialog, caller,
                          [this](int n) { sounds.push_back(n); },
                          [this](double w) { spoken.push_back(w); }});
        // opened() gives the first NextTick, and run() keeps feeding each result back to
        // waitAndTick; when the port cannot be used it already comes back with Wait::None.
        next = form->opened();
    }
    // Frame k of the list arrives just before tick k (ticks every 0.3 s from the start).
    void feedReadings(const std::vector<std::string>& fields, char status = 'A') {
        // With three fields, frames arrive at 0.29, 0.59 and 0.89 s, each 0.01 s before the ticks
        // at 0.3, 0.6 and 0.9 s, so every tick finds exactly one new frame.
        for (size_t k = 0; k < fields.size(); ++k)
            comm.at(0.3 * static_cast<double>(k + 1) - 0.01, defaultFrame(fields[k], status));
    }
    // Ticks until the dialog is asked to close, nothing is left to wait for, or `seconds`
    // of the clock have passed.
    void run(double seconds) {
        // The limit is measured from the current clock, so run() can be called again to continue,
        // as AcceptOutWeightByHand does.
        double end = clock.elapsed() + seconds;
        // waitAndTick moves the manual clock through ScriptedComm::waitcomm, so this loop ends on
        // the time limit without real sleeping.
        while (dialog.closes == 0 && next.wait != NextTick::Wait::None && clock.elapsed() < end)
            next = waitAndTick(*form, comm, clock, next);
    }
    // The states in the order the refreshes happened.
    std::vector<int> states() const {
        std::vector<int> r;
        for (const Seen& s : seen) r.push_back(s.state);
        return r;
    }
    // Uses exact equality; the tests only look for whole-number weights.
    bool sawWeight(double w) const {
        for (const Seen& s : seen)
            if (s.weight == w) return true;
        return false;
    }

    // Declaration order matters: clock is built before comm, whose constructor keeps a reference
    // to it.
    ManualClock clock;
    ScriptedComm comm{clock};
    wb::testing::ScriptedPrompt prompt;
    Registry registry;
    FakeView dialog, caller;
    std::vector<int> sounds;
    std::vector<double> spoken;
    ScaleSettings settings;
    // Null until start() is called.
    std::unique_ptr<ReadWeightForm> form;
    // What the form asked for after its last tick; run() stops once it says Wait::None.
    NextTick next;
    std::vector<Seen> seen;
};

// Mixes Dialog into the test fixture so single-case tests call start() and run() directly; the
// table-driven tests build their own Dialog for each case.
class ReadWeight : public ::testing::Test, public Dialog {};

TEST_F(ReadWeight, StatesAndTakingFollowTheReadings) {
    const std::string kNul(5, '\0');  // a weight field an indicator sends without a reading
    // The fields after taken have defaults, so most rows give only name, fields, states and taken;
    // later rows override, in order, zero, wread, stable, status and minus.
    struct Case {
        const char* name;
        std::vector<std::string> fields;
        std::vector<int> states;
        bool taken;
        const char* zero = "0";
        const char* wread = "1";
        const char* stable = "3";
        char status = 'A';
        const char* minus = "0";
    } cases[] = {
        {"zeros are stable from the third",
         {"00000", "00000", "00000", "00000"},
         {1, 1, 2, 2},
         false},
        {"a positive weight is taken after four equal",
         {"00100", "00100", "00100", "00100"},
         {1, 1, 1, 2},
         true},
        {"a different reading starts the count over",
         {"00100", "00100", "00100", "00200", "00200", "00200", "00200"},
         {1, 1, 1, 1, 1, 1, 2},
         true},
        {"a truck already on the scale waits for zero",
         {"12340", "12340", "12340", "12340", "12340", "12340"},
         {0, 0, 0, 0, 0, 0},
         false,
         "1"},
        {"after a stable zero the truck is taken",
         {"00000", "00000", "00000", "00500", "00500", "00500", "00500"},
         {0, 0, 2, 1, 1, 1, 2},
         true,
         "1"},
        {"a negative stable weight is never taken",
         {"00020", "00020", "00020", "00020", "00020"},
         {1, 1, 1, 1, 1},
         false,
         "0",
         "1",
         "3",
         'B',
         "1"},
        {"by hand: stable but not taken",
         {"00100", "00100", "00100", "00100", "00100"},
         {1, 1, 1, 2, 2},
         false,
         "0",
         "2"},
        {"frames without a reading never confirm the last one",
         {"01500", kNul, kNul, kNul, "\r1234"},
         {1},
         false},
        {"after a frame without a reading the count starts over",
         {"00100", "00100", "00100", kNul, "00100", "00100", "00100", "00100"},
         {1, 1, 1, 1, 1, 1, 2},
         true},
        {"a frame without a reading leaves the stable state",
         {"00100", "00100", "00100", "00100", kNul},
         {1, 1, 1, 2, 1},
         false,
         "0",
         "2"},
        {"one equal reading is enough with Stable 1",
         {"00100", "00100"},
         {1, 2},
         true,
         "0",
         "1",
         "1"},
    };
    // Each case gets a fresh Dialog, so clock, readings and registry from earlier cases do not
    // carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog fresh;
        fresh.settings.zero = c.zero;
        fresh.settings.wread = c.wread;
        fresh.settings.stable = c.stable;
        fresh.settings.minus = c.minus;
        fresh.start();
        fresh.feedReadings(c.fields, c.status);
        // Runs past the last frame, e.g. 4 fields give 1.3 s, covering the ticks at 0.3, 0.6, 0.9
        // and 1.2 s.
        fresh.run(0.3 * static_cast<double>(c.fields.size()) + 0.1);
        EXPECT_EQ(fresh.states(), c.states);
        // Indexed by state: state 0 is red on green, 1 green on black (as at start), 2 black on
        // green.
        const FigureColours shown[] = {{kGreen, kBlack}, {kBlack, kGreen}, {kRed, kGreen}};
        for (const Seen& s : fresh.seen) EXPECT_EQ(s.colours, shown[s.state]);
        // A taken weight closes the dialog exactly once; every other case leaves it open.
        EXPECT_EQ(fresh.dialog.closes, c.taken ? 1 : 0);
    }
}

TEST_F(ReadWeight, StartsGreenOnBlackAndPlaysItsSound) {
    start();
    EXPECT_EQ(form->state(), 1);
    EXPECT_EQ(form->colours(), (FigureColours{kGreen, kBlack}));
    EXPECT_EQ(sounds, std::vector<int>{12});
    EXPECT_EQ(comm.openedNames, std::vector<std::string>{"COM1"});
    // The default port setting opens COM1 at 9600 baud, even parity, 7 data bits and 1 stop bit.
    EXPECT_EQ(comm.state, (LineState{9600, LineState::Parity::Even, 7, LineState::StopBits::One}));
    EXPECT_EQ(next.wait, NextTick::Wait::Timer);
    // The first tick is a 300 ms timer, matching the 0.3 s spacing feedReadings assumes.
    EXPECT_EQ(next.after, std::chrono::milliseconds(300));
}

TEST_F(ReadWeight, TakenInWeightGoesToTheCallingScreen) {
    // Scale dialog 1 hands the weight to CWIN and OWIN; dialog 2, in AcceptOutWeightByHand, uses
    // CWOUT and OWOUT.
    start(1);
    feedReadings({"12340", "12340", "12340", "12340"});
    run(2);
    ASSERT_EQ(dialog.closes, 1);
    // The figure is shown with a thousands separator and the " Kg." unit.
    EXPECT_EQ(seen.back().figure, "12,340 Kg.");
    EXPECT_TRUE(form->closed());
    EXPECT_EQ(registry.get("CWIN").num(), 12340);
    EXPECT_FALSE(registry.has("CWOUT"));
    EXPECT_EQ(caller.refreshed, std::vector<std::string>{"OWIN"});
    EXPECT_FALSE(caller.enabled.at("OBTN_13"));
    EXPECT_TRUE(caller.enabled.at("OBTN_09"));
    EXPECT_EQ(caller.focused, std::vector<std::string>{"OBTN_09"});
    EXPECT_EQ(spoken, std::vector<double>{12340});
    EXPECT_EQ(comm.closes, 1);
    EXPECT_FALSE(form->closed());  // a second close hands nothing over again
    EXPECT_EQ(spoken.size(), 1u);
}

TEST_F(ReadWeight, AcceptOutWeightByHand) {
    // With wread "2" a stable weight is not taken by itself; accept() must be called.
    settings.wread = "2";
    registry.set("CWIN", Value::number(5000));
    start(2);
    // run(0.65) covers only the ticks at 0.3 and 0.6 s, so the form has seen 7990 then one 8000
    // and is still moving.
    feedReadings({"07990", "08000", "08000", "08000", "08000", "08000"});
    run(0.65);
    form->accept();  // moving still: a beep, the dialog stays
    ASSERT_EQ(prompt.tones().size(), 1u);
    EXPECT_EQ(prompt.tones()[0].freq, 900);
    EXPECT_EQ(prompt.tones()[0].ticks, 1);
    EXPECT_EQ(dialog.closes, 0);
    EXPECT_FALSE(form->mayClose());
    // Continues to 1.95 s: the 8000s at 0.6, 0.9, 1.2 and 1.5 s make the fourth equal reading,
    // which turns the state to 2.
    run(1.3);
    // One refresh per frame: six frames, six snapshots.
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(form->state(), 2);
    EXPECT_EQ(dialog.closes, 0);
    EXPECT_TRUE(form->mayClose());
    form->accept();
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_TRUE(form->closed());
    EXPECT_EQ(registry.get("CWOUT").num(), 8000);
    // The preset in-weight is left as it was; only the out value is written.
    EXPECT_EQ(registry.get("CWIN").num(), 5000);
    EXPECT_FALSE(caller.enabled.at("OBTN_14"));
    // Dialog 2 never touches OBTN_13, unlike dialog 1, which disables it.
    EXPECT_EQ(caller.enabled.count("OBTN_13"), 0u);
    EXPECT_EQ(caller.refreshed, std::vector<std::string>{"OWOUT"});
}

TEST_F(ReadWeight, AStableZeroCanBeAcceptedButIsNotTaken) {
    start();
    // Zeros turn stable at the third reading but are not taken by themselves; accept() still
    // closes and stores 0.
    feedReadings({"00000", "00000", "00000", "00000"});
    run(1.3);
    EXPECT_EQ(dialog.closes, 0);
    form->accept();
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_TRUE(form->closed());
    EXPECT_EQ(registry.get("CWIN").num(), 0);
}

TEST_F(ReadWeight, EachTickTakesTheFirstFrameSinceThePrevious) {
    start();
    // Three frames arrive in one chunk before the first tick; that tick shows 100 and drops 200
    // and 300, and the next tick shows 400.
    comm.at(0.25, defaultFrame("00100") + defaultFrame("00200") + defaultFrame("00300"));
    comm.at(0.55, defaultFrame("00400"));
    run(0.7);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].weight, 100);
    EXPECT_EQ(seen[1].weight, 400);
}

TEST_F(ReadWeight, FourSecondsOfSilenceEndWithoutAWeight) {
    start();
    // No bytes arrive at all: the form gives up with state 3 and the no-signal message once the
    // clock reaches about 4.3 s.
    run(10);
    EXPECT_EQ(form->state(), 3);
    EXPECT_EQ(dialog.closes, 1);
    EXPECT_NEAR(clock.elapsed(), 4.3, 0.01);
    ASSERT_EQ(prompt.messages().size(), 1u);
    EXPECT_EQ(prompt.messages()[0].text, ReadWeightForm::kNoSignal);
    EXPECT_EQ(prompt.messages()[0].title, ReadWeightForm::kTitle);
    EXPECT_LT(comm.reads, 10);  // the tick slept while it waited; it did not spin
    EXPECT_FALSE(form->closed());
    EXPECT_FALSE(registry.has("CWIN"));
    EXPECT_TRUE(spoken.empty());
    EXPECT_EQ(comm.closes, 1);
}

TEST_F(ReadWeight, AFrameCutBySilenceIsDroppedQuietlyThenTheNextTickGivesUp) {
    start();
    // A start byte and two characters that never complete a frame.
    comm.at(0.25,
            "\x02"
            "AA");
    // No message by 4.2 s; the give-up comes at about 8.6 s instead, twice the time of plain
    // silence.
    run(4.2);
    EXPECT_EQ(prompt.messages().size(), 0u);
    run(10);
    EXPECT_EQ(form->state(), 3);
    EXPECT_EQ(prompt.messages().size(), 1u);
    EXPECT_NEAR(clock.elapsed(), 8.6, 0.02);
}

TEST_F(ReadWeight, BytesThatNeverMakeAFrameEndLikeSilence) {
    start();
    // Bytes arrive every 0.05 s for 30 s but never form a frame, and the form still gives up
    // before 4.5 s, with no reading shown.
    comm.every(0.0, 30.0, 0.05, "\x01garbage\r\n");  // a wrong line setting, for example
    run(30);
    EXPECT_EQ(form->state(), 3);
    EXPECT_TRUE(prompt.said(ReadWeightForm::kNoSignal));
    EXPECT_LT(clock.elapsed(), 4.5);
    EXPECT_TRUE(seen.empty());
}

TEST_F(ReadWeight, NoiseAroundFramesIsSkipped) {
    start();
    for (int k = 1; k <= 4; ++k)
        comm.at(0.3 * k - 0.01, std::string("\xff\x10zz") + defaultFrame("00750") + "\x02");
    run(1.3);
    EXPECT_EQ(states(), (std::vector<int>{1, 1, 1, 2}));
    EXPECT_EQ(form->weight(), 750);
}

// Fault: each tick starts reading in the middle of a frame whose checksum byte equals the
// start character; the frame assembled from there read a tenth of the weight, the same on
// every tick, and that wrong weight became stable and was taken.
TEST_F(ReadWeight, ChecksumEqualToStartDoesNotGiveAStableWrongWeight) {
    // Fields as the failure cases below use them: baud, parity, data bits, stop bits, start
    // character, head length and weight length; here the head is 4 and the weight 6 characters.
    settings.ports[0] = "09600,E,7,1,002,004,006";
    settings.minus = "1";
    std::string frame = hex("02 29 31 20 30 33 39 39 39 30 30 30 39 35 39 30 0D 02");
    start();
    // Each arrival starts with the frame's tail from offset 10, then two whole frames, so every
    // tick begins reading in the middle of a frame.
    for (int k = 1; k <= 6; ++k) comm.at(0.3 * k - 0.01, frame.substr(10) + frame + frame);
    run(2);
    // 3999 is the tenth of 39990 that the described fault produced.
    EXPECT_FALSE(sawWeight(3999));
    ASSERT_EQ(dialog.closes, 1);
    EXPECT_TRUE(form->closed());
    EXPECT_EQ(registry.get("CWIN").num(), 39990);
}

TEST_F(ReadWeight, APortThatCannotBeUsedEndsAtOnceWithAMessage) {
    struct Case {
        const char* name;
        const char* port;
        bool failOpen, failState;
        // Whether opencomm is reached: a bad layout is refused before opening, while a bad parity
        // letter, a zero baud rate or a refused line state show up after the open.
        bool opens;
        const char* says;
    } cases[] = {
        {"device missing or busy", "09600,E,7,1,002,005,005", true, false, true, "เปิดพอร์ต"},
        {"head length 0", "09600,E,7,1,002,000,005", false, false, false, "ไม่ถูกต้อง"},
        {"weight length 0", "09600,E,7,1,002,005,000", false, false, false, "ไม่ถูกต้อง"},
        {"start character above 255", "09600,E,7,1,300,005,005", false, false, false, "ไม่ถูกต้อง"},
        {"garbled string", "abc", false, false, false, "ไม่ถูกต้อง"},
        {"unknown parity letter", "09600,X,7,1,002,005,005", false, false, true, "ไม่ถูกต้อง"},
        {"no baud rate", "00000,E,7,1,002,005,005", false, false, true, "ไม่ถูกต้อง"},
        {"line refused by the device", "09600,E,7,1,002,005,005", false, true, true, "ไม่ถูกต้อง"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog f;
        f.settings.ports[0] = c.port;
        f.comm.failOpen = c.failOpen;
        f.comm.failState = c.failState;
        f.start();
        EXPECT_EQ(f.next.wait, NextTick::Wait::None);
        EXPECT_EQ(f.comm.openedNames.size(), c.opens ? 1u : 0u);
        // The port is closed again after every failure.
        EXPECT_FALSE(f.comm.open());
        EXPECT_EQ(f.form->state(), 3);
        EXPECT_FALSE(f.form->reading());
        EXPECT_EQ(f.dialog.closes, 1);
        // Exactly one stop message per case, titled like the dialog.
        ASSERT_EQ(f.prompt.count(wb::testing::ScriptedPrompt::Kind::Stop), 1u);
        EXPECT_TRUE(f.prompt.said(c.says));
        EXPECT_EQ(f.prompt.messages()[0].title, ReadWeightForm::kTitle);
        EXPECT_FALSE(f.form->closed());
        EXPECT_FALSE(f.registry.has("CWIN"));
    }
}

TEST_F(ReadWeight, PortStringSetsTheLine) {
    // Scale "2" selects ports[1] and opens COM2.
    settings.defaultScale = "2";
    settings.ports[1] = "19200,N,8,1,002,005,005";
    start();
    EXPECT_EQ(comm.openedNames, std::vector<std::string>{"COM2"});
    EXPECT_EQ(comm.state, (LineState{19200, LineState::Parity::None, 8, LineState::StopBits::One}));
}

TEST_F(ReadWeight, DefaultScaleOrTheScaleEntry) {
    struct Case {
        const char* setting;
        char ncport;
    } cases[] = {{" 2 ", '2'}, {"4x", '4'}, {"", ' '}, {"0", ' '}, {"5", ' '}, {"A", ' '}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setting);
        Dialog f;
        f.settings.defaultScale = c.setting;
        f.start();
        EXPECT_EQ(f.form->ncport(), c.ncport);
        EXPECT_EQ(f.form->scaleEntryShown(), c.ncport == ' ');
        EXPECT_EQ(f.comm.openedNames.size(), c.ncport == ' ' ? 0u : 1u);
        // The rest applies only when no scale was chosen: the form waits on the OSGET entry
        // without opening any port.
        if (c.ncport != ' ') continue;
        EXPECT_EQ(f.dialog.focused, std::vector<std::string>{"OSGET"});
        EXPECT_EQ(f.next.wait, NextTick::Wait::None);
        EXPECT_TRUE(f.form->scaleEntryEditable());
        // Entries "5" and empty are refused and open nothing; "3" opens COM3, starts the timer and
        // locks the entry.
        EXPECT_FALSE(f.form->multiscl("5"));
        EXPECT_FALSE(f.form->multiscl(""));
        EXPECT_TRUE(f.comm.openedNames.empty());
        NextTick t;
        EXPECT_TRUE(f.form->multiscl("3", &t));
        EXPECT_EQ(t.wait, NextTick::Wait::Timer);
        EXPECT_EQ(f.comm.openedNames, std::vector<std::string>{"COM3"});
        EXPECT_FALSE(f.form->scaleEntryEditable());
        EXPECT_TRUE(f.form->reading());
    }
}

TEST_F(ReadWeight, NegativeWeightShowsItsSign) {
    settings.minus = "1";
    start();
    // Status 'B' with minus "1" makes the reading negative.
    feedReadings({"00020"}, 'B');
    run(0.35);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].weight, -20);
    EXPECT_EQ(seen[0].figure, "-20 Kg.");
}

}  // namespace
}  // namespace wb::scale
