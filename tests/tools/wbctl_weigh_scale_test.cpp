// wbctl weigh end to end: scalesim plays scale 1 on a real pseudo-terminal and wbctl weighs
// trucks from it; weighing for hire through wbctl; the password asked on a real terminal.
// What was saved is read back with `wbctl dump`.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <sstream>
#include <vector>

#include "support/scalesim_process.h"
#include "tools/wbctl_weigh_fixture.h"

namespace wb::testing {
namespace {

// The line of a dump that holds `key` as a whole field; "" when none does.
std::string DumpRow(const std::string& dump, const std::string& key) {
    std::istringstream in(dump);
    for (std::string line; std::getline(in, line);)
        if ((line + "\t").find("\t" + key + "\t") != std::string::npos) return line;
    return {};
}

// An empty subclass: these tests reuse WbctlWeighTest's setup under a suite name of their own.
class WbctlWeighScaleTest : public WbctlWeighTest {};

TEST_F(WbctlWeighScaleTest, ScaleOneWeighsATruckInAndOutAndPostsStockAndBalance) {
    // The simulator starts with 12340 on the scale, which is the weigh-in figure checked in WDATA1
    // below.
    ScalesimProcess sim({"--rate", "25", "--weight", "12340"});
    // Scale 1's device is pointed at the simulator's pseudo-terminal, so wbctl reads the weight
    // from it.
    SetComm({{"Device1", sim.path()}, {"Timer", "50"}});
    // Taken before any weighing, so the weigh-out's effect on STOCK can be told apart.
    const std::string stockBefore = Dump("STOCK");

    // No --weight is given; --scale 1 makes wbctl take the weight from the device.
    Outcome in = Weigh(std::string("--truck '81-2345' ") + kCodes + "--scale 1");
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(Has(in.out, "\"step\":1")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"stat\":\"1\"")) << in.out;
    // Dump is called again in the failure message so the whole table shows when the row is
    // missing.
    EXPECT_TRUE(Has(DumpRow(Dump("WDATA1"), "81-2345"), "\t12340")) << Dump("WDATA1");

    sim.say("weight 4560");
    ::poll(nullptr, 0, 200);  // let the indicator send the new weight before reading again
    // The weigh-out passes no party or product codes, only the truck and the price and settlement.
    Outcome out = Weigh("--truck '81-2345' --scale 1 --price 15 --drcr 100000");
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_TRUE(Has(out.out, "\"step\":2")) << out.out;
    // The expected figures follow from the two weights: 12340 − 4560 = 7780 net, 7780 × 15 =
    // 116700 amount, and 116700 − 100000 of --drcr leaves 16700 cash.
    EXPECT_TRUE(Has(out.out, "\"net\":7780")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"amount\":116700")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"cash\":16700")) << out.out;

    const std::string ticket = DumpRow(Dump("WDATA1"), "81-2345");
    // The leading tab keeps "2" from matching inside another field.
    EXPECT_TRUE(Has(ticket, "\t2\t000001\t")) << ticket;  // STAT, TICKET
    EXPECT_TRUE(Has(ticket, "\t4560")) << ticket;
    EXPECT_NE(Dump("STOCK"), stockBefore);
    // The product's stock row and the supplier's APACC row carry the net weight and the --drcr
    // figure.
    EXPECT_TRUE(Has(DumpRow(Dump("STOCK"), "P01"), "\t7780")) << Dump("STOCK");
    EXPECT_TRUE(Has(DumpRow(Dump("APACC"), "S001"), "\t100000")) << Dump("APACC");
}

// Each failure must end with exit code 1, nothing on standard output, its own message on standard
// error and every table as it was.
TEST_F(WbctlWeighScaleTest, AScaleWithoutAStableWeightWritesNothing) {
    struct Case {
        const char* name;
        const char* simCommand;  // "" : the device does not exist
        const char* args;
        const char* said;
    };
    // "--wait 1 " is given only to the cases where a weight does arrive, and a zero weight gets
    // the same message as one that never settles.
    const Case cases[] = {
        {"no such device", "", "", "ไม่สามารถเปิดพอร์ตของเครื่องชั่ง 1 ได้ !"},
        {"silent line", "silent", "", "ไม่สามารถรับสัญญาณน้ำหนักได้ !"},
        {"never stable", "wobble 400", "--wait 1 ", "น้ำหนักไม่นิ่งภายในเวลาที่กำหนด"},
        {"empty bridge", "weight 0", "--wait 1 ", "น้ำหนักไม่นิ่งภายในเวลาที่กำหนด"},
    };
    // One snapshot serves all cases, since no case may write anything.
    const std::string before = Tables();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<ScalesimProcess> sim;
        // Tests the first character: an empty simCommand leaves `sim` empty, so no simulator runs.
        if (*c.simCommand) {
            sim.emplace(std::vector<std::string>{"--rate", "25", "--weight", "12340"});
            sim->say(c.simCommand);
        }
        // Without a simulator the device is a path in the test directory that is never created.
        SetComm({{"Device1", sim ? sim->path() : dir_ + "/no-such-tty"}, {"Timer", "50"}});
        Outcome r = Weigh(std::string("--truck '81-2345' ") + kCodes + c.args + "--scale 1");
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_TRUE(Has(r.err, c.said)) << r.err;
        EXPECT_EQ(Tables(), before);
    }
}

// Kind 5 is weighing for hire; the weights are typed with --weight and no scale is used.
TEST_F(WbctlWeighScaleTest, WeighingForHireFinishesWithTheFeeOnTheHirersAccount) {
    const std::string stockBefore = Dump("STOCK");
    Outcome in =
        Weigh("--truck '70-1111' --party C001 --remark1 'ชั่งข้าวเปลือก' --weight 15200", "s3cret", 5);
    ASSERT_EQ(in.code, 0) << in.err;
    EXPECT_TRUE(Has(in.out, "\"ticket\":\"000001\"")) << in.out;
    EXPECT_TRUE(Has(in.out, "\"stat\":\"1\"")) << in.out;

    // A fee without its settlement is refused, as on the screen.
    const std::string before = Tables();
    // --amount without a matching --drcr is refused with exit code 1 and leaves every table
    // untouched.
    Outcome unsplit = Weigh("--truck '70-1111' --weight 6100 --amount 200", "s3cret", 5);
    EXPECT_EQ(unsplit.code, 1);
    EXPECT_TRUE(Has(unsplit.err, "บันทึกการจ่ายเงินยังไม่ถูกต้อง")) << unsplit.err;
    EXPECT_EQ(Tables(), before);

    Outcome out = Weigh("--truck '70-1111' --weight 6100 --amount 200 --drcr 200", "s3cret", 5);
    ASSERT_EQ(out.code, 0) << out.err;
    EXPECT_TRUE(Has(out.out, "\"stat\":\"2\"")) << out.out;
    // 15200 − 6100 = 9100.
    EXPECT_TRUE(Has(out.out, "\"net\":9100")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"amount\":200")) << out.out;
    EXPECT_TRUE(Has(out.out, "\"drcr\":200")) << out.out;

    // The ticket of kind 5 is in WDATA5, not WDATA1.
    const std::string ticket = DumpRow(Dump("WDATA5"), "70-1111");
    EXPECT_TRUE(Has(ticket, "\t2\t000001\t")) << ticket;
    EXPECT_TRUE(Has(ticket, "ชั่งข้าวเปลือก")) << ticket;
    EXPECT_TRUE(Has(DumpRow(Dump("ARACC"), "C001"), "\t200")) << Dump("ARACC");
    // Weighing for hire posts the fee to the hirer's ARACC row but leaves STOCK unchanged.
    EXPECT_EQ(Dump("STOCK"), stockBefore);
}

// wbctl run on a pseudo-terminal of its own (its controlling terminal), without
// WB_PASSWORD; standard input is /dev/null, so the password can only come from /dev/tty.
class PasswordOnTerminal {
  public:
    // The master is opened with O_NOCTTY so it never becomes the test's own controlling terminal;
    // grantpt and unlockpt must succeed before the slave can be opened.
    PasswordOnTerminal(const std::vector<std::string>& args, const std::string& out,
                       const std::string& err) {
        master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master_, 0);
        EXPECT_EQ(::grantpt(master_), 0);
        EXPECT_EQ(::unlockpt(master_), 0);
        const std::string slave = ::ptsname(master_);
        // Held open here too, so the terminal stays (with its settings) when wbctl has gone.
        slave_ = ::open(slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        // O_CLOEXEC on master_ and slave_ keeps both out of the program started by execv.
        EXPECT_GE(slave_, 0);
        // In the child, setsid starts a new session with no controlling terminal, so opening the
        // slave without O_NOCTTY makes it the controlling terminal that /dev/tty refers to, even
        // after `tty` is closed.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setsid();
            const int tty = ::open(slave.c_str(), O_RDWR);  // becomes the controlling terminal
            // 120 marks a child that could not take the terminal, apart from 127 for a failed
            // execv.
            if (tty < 0) ::_exit(120);
            ::close(tty);
            ::dup2(::open("/dev/null", O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), 2);
            ::unsetenv("WB_PASSWORD");
            // `all` stays alive until execv, so the pointers taken from its strings with data()
            // stay valid.
            std::vector<std::string> all{WBCTL_PATH};
            all.insert(all.end(), args.begin(), args.end());
            std::vector<char*> argv;
            for (std::string& a : all) argv.push_back(a.data());
            argv.push_back(nullptr);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
    }
    // Kills and reaps a child that finish() did not reap, so a test stopped by a failed ASSERT
    // leaves no wbctl running.
    ~PasswordOnTerminal() {
        if (pid_ > 0 && !reaped_) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        ::close(slave_);
        ::close(master_);
    }

    // Reads what the terminal shows until `text` appears or 10 seconds pass.
    bool waitFor(const std::string& text) {
        // The loop ends early when poll times out or read gives an error or end of file; the
        // 10-second limit applies to each wait for more output, and `screen` is never cleared
        // between calls.
        pollfd p{master_, POLLIN, 0};
        while (screen.find(text) == std::string::npos) {
            if (::poll(&p, 1, 10000) <= 0) return false;
            char buf[256];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n <= 0) return false;
            screen.append(buf, static_cast<size_t>(n));
        }
        return true;
    }
    void type(const std::string& keys) {
        // Bytes written to the master reach wbctl as if typed on its terminal.
        EXPECT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }
    bool echoOn() {
        termios t{};
        // The settings are read through the master; slave_ held open keeps them readable after
        // wbctl has exited.
        EXPECT_EQ(::tcgetattr(master_, &t), 0);
        return (t.c_lflag & ECHO) != 0;
    }
    // The wait status once the program has ended (within 20 seconds, else it is killed),
    // with what it showed on the terminal added to `screen`.
    int finish() {
        int status = 0;
        // Up to 2000 checks 10 ms apart, about 20 seconds, without blocking.
        for (int i = 0; i < 2000 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i)
            ::poll(nullptr, 0, 10);
        // A child already reaped in the loop makes this call return -1 rather than 0, so only a
        // child still running is killed here.
        if (::waitpid(pid_, &status, WNOHANG) == 0) {
            ADD_FAILURE() << "wbctl did not end";
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        // Stops the destructor from killing a pid that has been reaped.
        reaped_ = true;
        pollfd p{master_, POLLIN, 0};
        char buf[256];
        ssize_t n;
        // With a timeout of 0 the loop takes only what is already waiting; because slave_ is still
        // open, reading the master does not fail once wbctl has gone.
        while (::poll(&p, 1, 0) > 0 && (n = ::read(master_, buf, sizeof buf)) > 0)
            screen.append(buf, static_cast<size_t>(n));
        return status;
    }

    // Everything read from the terminal so far, across waitFor and finish.
    std::string screen;

  private:
    // Both ends are closed by the destructor.
    int master_ = -1, slave_ = -1;
    pid_t pid_ = -1;
    bool reaped_ = false;
};

TEST_F(WbctlWeighScaleTest, ThePasswordIsAskedOnTheTerminalWithoutEcho) {
    // No password option is given, and the constructor removes WB_PASSWORD, so wbctl must ask for
    // it.
    const std::vector<std::string> args = {"weigh",   "--settings", site_ + "/RIGEL.INI",
                                           "--user",  "boss",       "--kind",
                                           "1",       "--truck",    "81-2345",
                                           "--party", "S001",       "--product",
                                           "P01",     "--whouse",   "W01",
                                           "--unit",  "KG",         "--weight",
                                           "12340"};
    const std::string out = dir_ + "/tty.out", err = dir_ + "/tty.err";
    // Reads standard error of the latest run, shown when the prompt never appears.
    auto errors = [&err] {
        std::ifstream f(err);
        return std::string((std::istreambuf_iterator<char>(f)), {});
    };
    {
        // Each run sits in its own block, so its destructor closes the terminal before the next
        // step.
        PasswordOnTerminal run(args, out, err);
        ASSERT_TRUE(run.waitFor("Password for boss: ")) << run.screen << errors();
        // Echo is off while the prompt waits, so typed keys are not shown.
        EXPECT_FALSE(run.echoOn());
        run.type("s3cret\n");
        const int status = run.finish();
        ASSERT_TRUE(WIFEXITED(status)) << run.screen;
        EXPECT_EQ(WEXITSTATUS(status), 0) << run.screen;
        // The password typed must not appear among what the terminal showed.
        EXPECT_FALSE(Has(run.screen, "s3cret")) << run.screen;
        // Echo is back on after wbctl ended, read through the slave end the test still holds.
        EXPECT_TRUE(run.echoOn());
    }
    std::ifstream saved(out);
    const std::string json((std::istreambuf_iterator<char>(saved)), {});
    EXPECT_TRUE(Has(json, "\"ticket\":\"000001\"")) << json;

    // Ctrl-C at the prompt ends the program with the echo back on and nothing written.
    const std::string before = Tables();
    {
        PasswordOnTerminal run(args, out, err);
        ASSERT_TRUE(run.waitFor("Password for boss: ")) << run.screen << errors();
        EXPECT_FALSE(run.echoOn());
        // "\x03" is Ctrl-C; the terminal turns it into SIGINT for wbctl, which after setsid is in
        // the foreground group.
        run.type("s3c\x03");
        const int status = run.finish();
        ASSERT_TRUE(WIFSIGNALED(status)) << run.screen;
        EXPECT_EQ(WTERMSIG(status), SIGINT);
        // The echo setting was put back even though the program ended by the signal.
        EXPECT_TRUE(run.echoOn());
    }
    EXPECT_EQ(Tables(), before);

    // A wrong password typed is refused like a wrong WB_PASSWORD.
    {
        PasswordOnTerminal run(args, out, err);
        ASSERT_TRUE(run.waitFor("Password for boss: ")) << run.screen << errors();
        run.type("wrong\n");
        const int status = run.finish();
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 1);
    }
    // Each run truncates the error file, so it holds only the wrong-password run's output.
    std::ifstream refused(err);
    EXPECT_TRUE(
        Has(std::string((std::istreambuf_iterator<char>(refused)), {}), "ชื่อและรหัสผ่านไม่ถูกต้อง"));
    EXPECT_EQ(Tables(), before);
}

}  // namespace
}  // namespace wb::testing
