// End to end through real pseudo-terminals: scalesim plays the indicator, the port layer
// and the dialog's logic read it on the real clock (waiting for bytes with bounded polls),
// and `wbctl scale` prints what it reads.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "scale/port_posix.h"
#include "scale/read_weight_form.h"
#include "scale/scale_fixture.h"
#include "support/scalesim_process.h"
#include "support/scripted_prompt.h"

namespace wb::scale {
namespace {

using namespace std::chrono_literals;

using Simulator = wb::testing::ScalesimProcess;

struct LiveDialog {
    explicit LiveDialog(const std::string& device, ScaleSettings s)
        : comm(CommDevices{device, "", "", ""}) {
        dialog.onRefresh = [this](const std::string& name) {
            if (name == "OWEI") readings.push_back({form->weight(), form->state()});
        };
        form = std::make_unique<ReadWeightForm>(
            1, std::move(s), ScaleServices{comm, clock, prompt, registry, dialog, caller, {}, {}});
        next = form->opened();
    }
    // Ticks until the dialog is asked to close or the time passes.
    void runFor(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (dialog.closes == 0 && next.wait != NextTick::Wait::None &&
               std::chrono::steady_clock::now() < end)
            next = waitAndTick(*form, comm, clock, next);
    }

    PosixComm comm;
    SteadyClock clock;
    wb::testing::ScriptedPrompt prompt;
    Registry registry;
    testing::FakeView dialog, caller;
    std::unique_ptr<ReadWeightForm> form;
    NextTick next;
    struct Reading {
        double weight;
        int state;
    };
    std::vector<Reading> readings;
};

ScaleSettings fastTicks() {
    ScaleSettings s;
    s.interval = "40";
    return s;
}

TEST(ScaleEndToEnd, MovingThenStableThenTaken) {
    Simulator sim({"--rate", "50", "--weight", "11800"});
    sim.say("wobble 400");
    LiveDialog d(sim.path(), fastTicks());
    ASSERT_TRUE(d.form->reading());
    d.runFor(600ms);
    EXPECT_EQ(d.dialog.closes, 0) << "a wobbling weight is not taken";
    ASSERT_GE(d.readings.size(), 5u);
    for (const auto& r : d.readings) EXPECT_EQ(r.state, 1);
    sim.say("weight 12340");
    d.runFor(5s);
    ASSERT_EQ(d.dialog.closes, 1);
    EXPECT_EQ(d.form->state(), 2);
    EXPECT_EQ(d.readings.back().weight, 12340);
    EXPECT_TRUE(d.form->closed());
    EXPECT_EQ(d.registry.get("CWIN").num(), 12340);
    EXPECT_TRUE(d.caller.enabled.at("OBTN_09"));
    EXPECT_FALSE(d.form->reading());
}

// Fault: the second opening of a pseudo-terminal refused the 7-bit even-parity framing
// (EINVAL), so only the first reading of a run worked and every later one said the port
// setting was wrong. Each dialog opens, reads and closes the same line.
TEST(ScaleEndToEnd, TheSameLineOpensAndReadsAgainAndAgain) {
    Simulator sim({"--rate", "50", "--weight", "12340"});
    std::vector<std::string> notes;
    setPortNoteSink([&notes](const std::string& note) { notes.push_back(note); });
    for (int round = 1; round <= 3; ++round) {
        LiveDialog d(sim.path(), fastTicks());
        ASSERT_TRUE(d.form->reading()) << "opening " << round;
        d.runFor(5s);
        ASSERT_TRUE(d.prompt.messages().empty())
            << "opening " << round << ": " << d.prompt.messages()[0].text;
        ASSERT_EQ(d.dialog.closes, 1) << "opening " << round;
        ASSERT_TRUE(d.form->closed()) << "opening " << round;
        EXPECT_EQ(d.registry.get("CWIN").num(), 12340) << "opening " << round;
    }
    setPortNoteSink({});
    EXPECT_LE(notes.size(), 1u) << "the framing the line cannot take is noted once";
    for (const std::string& n : notes) EXPECT_NE(n.find(sim.path()), std::string::npos) << n;
}

// Fault: a Toledo frame whose checksum equals STX (net 39990, tare 9590) read as 3999 on
// every frame and was taken. The line is paced at 9600 baud, so ticks start reading at
// any byte of a frame; taking by hand keeps the dialog reading for a second.
TEST(ScaleEndToEnd, ToledoChecksumEqualToStartIsReadRight) {
    Simulator sim({"--layout", "toledo", "--port", "09600,E,7,1,002,004,006", "--rate", "50",
                   "--weight", "39990", "--tare", "9590"});
    ScaleSettings s = fastTicks();
    s.ports[0] = "09600,E,7,1,002,004,006";
    s.minus = "1";
    s.wread = "2";
    LiveDialog d(sim.path(), s);
    d.runFor(1s);
    ASSERT_GE(d.readings.size(), 15u);
    for (const auto& r : d.readings) EXPECT_EQ(r.weight, 39990);
    EXPECT_EQ(d.form->state(), 2);
    d.form->accept();
    ASSERT_EQ(d.dialog.closes, 1);
    EXPECT_TRUE(d.form->closed());
    EXPECT_EQ(d.registry.get("CWIN").num(), 39990);
}

TEST(ScaleEndToEnd, NegativeAndGarbageAreNeverTaken) {
    Simulator sim({"--layout", "toledo", "--port", "09600,E,7,1,002,004,006", "--rate", "50",
                   "--weight", "-20"});
    ScaleSettings s = fastTicks();
    s.ports[0] = "09600,E,7,1,002,004,006";
    s.minus = "1";
    LiveDialog d(sim.path(), s);
    d.runFor(500ms);
    size_t before = d.readings.size();
    sim.say("garbage 300");  // about a third of a second of line time
    d.runFor(1s);
    EXPECT_EQ(d.dialog.closes, 0);
    EXPECT_GE(before, 5u);
    EXPECT_GE(d.readings.size(), before + 5) << "frames are read again after the garbage";
    for (const auto& r : d.readings) {
        EXPECT_EQ(r.weight, -20);
        EXPECT_EQ(r.state, 1);
    }
}

struct CmdRun {
    int status = -1;
    std::string out, err;
};

// Runs a shell command (at most 20 seconds) in a fresh folder; `input` is its stdin.
CmdRun runTool(const std::string& command, const std::string& input = "") {
    char dir[] = "/tmp/wbctl_scaleXXXXXX";
    EXPECT_NE(::mkdtemp(dir), nullptr);
    std::string out = std::string(dir) + "/out", err = std::string(dir) + "/err";
    std::string in = std::string(dir) + "/in";
    std::ofstream(in, std::ios::binary) << input;
    // Bounded in memory too: a tool that tried to take gigabytes fails here, not the machine.
    std::string cmd = std::string("cd ") + dir + " && ulimit -v 4194304 && timeout -s KILL 20 " +
                      command + " >" + out + " 2>" + err + " <" + in;
    CmdRun r;
    int rc = std::system(cmd.c_str());
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    auto slurp = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    };
    r.out = slurp(out);
    r.err = slurp(err);
    std::system((std::string("rm -rf ") + dir).c_str());
    return r;
}

CmdRun wbctlScale(const std::string& args) {
    return runTool(std::string(WBCTL_PATH) + " scale " + args);
}

std::string settingsFile(const std::string& body) {
    char path[] = "/tmp/wb_scale_iniXXXXXX";
    int fd = ::mkstemp(path);
    EXPECT_GE(fd, 0);
    ::close(fd);
    std::ofstream(path, std::ios::binary) << body;
    return path;
}

// Absurd commands are refused and the simulator goes on; so is a pipe as its settings.
TEST(Scalesim, RefusesWhatItCannotDo) {
    const std::string fifo = "/tmp/wb_scalesim_" + std::to_string(::getpid()) + ".ini";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    CmdRun settings = runTool(wb::testing::scalesimPath() + " --settings " + fifo);
    ::unlink(fifo.c_str());
    EXPECT_EQ(settings.status, 1) << settings.err;
    EXPECT_NE(settings.err.find("not a regular file"), std::string::npos) << settings.err;

    CmdRun r = runTool(wb::testing::scalesimPath(), "garbage 1e11\ngarbage 100000000000\nquit\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("cannot do: garbage 1e11"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("cannot do: garbage 100000000000"), std::string::npos) << r.err;
}

TEST(WbctlScale, PrintsReadingsAndStates) {
    Simulator sim({"--rate", "20", "--weight", "12340"});
    std::string ini =
        settingsFile("[Comm]\r\nDevice2=" + sim.path() + "\r\nDefault=2\r\nTimer=60\r\n");
    CmdRun r = wbctlScale("--settings " + ini + " --frames 5");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "12340\t1\n12340\t1\n12340\t1\n12340\t2\n12340\t2\n");
    ::unlink(ini.c_str());
}

TEST(WbctlScale, FailuresAndUsage) {
    std::string ini = settingsFile("[Comm]\r\nDevice1=/nonexistent/ttyQ\r\n");
    CmdRun missing = wbctlScale("--settings " + ini + " --frames 1");
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "0\t3\n");
    EXPECT_NE(missing.err.find("/nonexistent/ttyQ"), std::string::npos) << missing.err;
    EXPECT_NE(missing.err.find("ไม่สามารถเปิดพอร์ต"), std::string::npos) << missing.err;
    ::unlink(ini.c_str());

    EXPECT_EQ(wbctlScale("--settings /nonexistent/RIGEL.INI").status, 1);
    // A pipe named as the settings file is refused at once, not waited on.
    std::string fifo = ini + ".fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    CmdRun pipe = wbctlScale("--settings " + fifo + " --frames 1");
    ::unlink(fifo.c_str());
    EXPECT_EQ(pipe.status, 1);
    EXPECT_NE(pipe.err.find("not a regular file"), std::string::npos) << pipe.err;
    EXPECT_EQ(wbctlScale("--scale 5").status, 2);
    EXPECT_EQ(wbctlScale("--frames 0").status, 2);
    EXPECT_EQ(wbctlScale("--frames").status, 2);
    EXPECT_EQ(wbctlScale("--bogus 1").status, 2);
}

}  // namespace
}  // namespace wb::scale
