// Serial ports on pseudo-terminals: opening by name, refusing missing and busy devices,
// bytes in order, line settings, the reader thread's wake-ups, hang-up and close.
#include "scale/port_posix.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

namespace wb::scale {
namespace {

using namespace std::chrono_literals;

// A pseudo-terminal pair: the test writes on the master, the port opens the slave. One
// slave descriptor stays open so that the master never sees the line hang up early.
struct Pty {
    // Both descriptors start at -1 so the destructor closes only those that were opened; a test
    // that closes the master itself sets it back to -1.
    int master = -1, slave = -1;
    std::string path;

    Pty() {
        // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal, and
        // O_CLOEXEC keeps child processes from inheriting it.
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(master, 0);
        // grantpt and unlockpt must succeed before the slave path can be opened.
        EXPECT_EQ(::grantpt(master), 0);
        EXPECT_EQ(::unlockpt(master), 0);
        path = ::ptsname(master);
        slave = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        EXPECT_GE(slave, 0);
        // Raw mode on the slave stops the line discipline from echoing or translating CR and LF,
        // so the port reads the bytes as sent.
        termios t{};
        ::tcgetattr(slave, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave, TCSANOW, &t);
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    // write may take only part of the buffer, so the loop resends the rest; the ASSERT ends the
    // test on a failed write.
    void send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::write(master, bytes.data() + done, bytes.size() - done);
            ASSERT_GT(n, 0);
            done += static_cast<size_t>(n);
        }
    }
};

// Reads until `n` bytes came or two seconds passed.
std::string receive(PosixComm& comm, int ref, size_t n) {
    std::string got;
    char buf[1024];
    auto deadline = std::chrono::steady_clock::now() + 2s;
    while (got.size() < n && std::chrono::steady_clock::now() < deadline) {
        size_t k = comm.readcomm(ref, buf, sizeof buf);
        got.append(buf, k);
        // Waiting only when nothing came keeps the loop from spinning, with each wait bounded at
        // 100 ms against the 2-second deadline.
        if (k == 0) comm.waitcomm(ref, 100ms);
    }
    return got;
}

// Counts the entries of /proc/self/task other than "." and "..", one for each thread of the
// process.
int threads() {
    int n = 0;
    DIR* d = ::opendir("/proc/self/task");
    while (dirent* e = ::readdir(d)) n += e->d_name[0] != '.';
    ::closedir(d);
    return n;
}

std::string pattern(size_t n) {
    std::string s(n, '\0');
    // 13 shares no factor with 256, so every run of 256 bytes holds each byte value once, NUL
    // included, and a lost or repeated byte shows as a mismatch.
    for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>(i * 13 % 256);
    return s;
}

TEST(PosixComm, OpensPortsByNameAndRefusesWhatItCannotUse) {
    Pty pty;
    char file[] = "/tmp/wb_port_fileXXXXXX";
    int fd = ::mkstemp(file);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // The list maps port names to devices in order: COM1 the pty, COM2 a missing path, COM3 a
    // regular file, COM4 an empty entry.
    PosixComm comm({pty.path, "/nonexistent/ttyX", file, ""});

    struct Case {
        const char* name;
        const char* why;
    } refused[] = {{"COM2", "/nonexistent/ttyX"}, {"COM3", "not a serial device"},
                   {"COM4", "not a port name"},   {"COM5", "not a port name"},
                   {"LPT1", "not a port name"},   {"", "not a port name"}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(comm.opencomm(c.name, 1024, 1024), -1);
        EXPECT_NE(comm.lastError().find(c.why), std::string::npos) << comm.lastError();
    }

    // Opening a port starts one reader thread, which the thread count before and after shows.
    int before = threads();
    int ref = comm.opencomm("com1", 1024, 1024);
    ASSERT_GT(ref, 0);
    int during = threads();
    EXPECT_GT(during, before);
    EXPECT_EQ(comm.opencomm("COM1"), -1) << "a port is held by one opener only";
    // Naming the device by its path is refused as well while COM1 holds it.
    EXPECT_EQ(comm.opencomm(pty.path), -1);
    EXPECT_TRUE(comm.closecomm(ref));
    EXPECT_EQ(threads(), during - 1) << "the reader thread is gone when closecomm returns";
    ::unlink(file);

    // The reference is dead; the device can be opened again.
    char buf[8] = {};
    // A closed reference gives neutral answers: no bytes, a refused setting, no error flags and no
    // wake-up.
    EXPECT_EQ(comm.readcomm(ref, buf, sizeof buf), 0u);
    EXPECT_FALSE(comm.setcommstate(ref, LineState{9600, LineState::Parity::None, 8}));
    EXPECT_EQ(comm.getcommerror(ref), 0u);
    EXPECT_FALSE(comm.waitcomm(ref, 0ms));
    int again = comm.opencomm("COM1");
    EXPECT_GT(again, 0);
    EXPECT_NE(again, ref);
}

// Each 1000-byte chunk is read in full before the next is sent, so the 20000 bytes never fill the
// ring and must arrive in order.
TEST(PosixComm, BytesArriveInOrderThroughTheRing) {
    Pty pty;
    PosixComm comm({pty.path});
    int ref = comm.opencomm("COM1", 1024, 1024);
    ASSERT_GT(ref, 0);
    LineState s;
    ASSERT_TRUE(buildcommdcb("COM1:9600,N,8,1", s));
    ASSERT_TRUE(comm.setcommstate(ref, s));
    std::string all = pattern(20000), got;
    for (size_t i = 0; i < all.size(); i += 1000) {
        pty.send(all.substr(i, 1000));
        got += receive(comm, ref, 1000);
    }
    EXPECT_EQ(got, all);
    // With every byte read, the input queue is empty and no error flag is set.
    CommStatus st;
    EXPECT_EQ(comm.getcommerror(ref, &st), 0u);
    EXPECT_EQ(st.inQueue, 0u);
}

TEST(PosixComm, LineSettings) {
    Pty pty;
    PosixComm comm({pty.path});
    int ref = comm.opencomm("COM1");
    ASSERT_GT(ref, 0);
    LineState s;
    ASSERT_TRUE(buildcommdcb("COM1:19200,N,8,1", s));
    EXPECT_TRUE(comm.setcommstate(ref, s));
    termios t{};
    // The setting is read back from the slave descriptor, so setcommstate must have applied it to
    // the device.
    ASSERT_EQ(::tcgetattr(pty.slave, &t), 0);
    EXPECT_EQ(::cfgetispeed(&t), static_cast<speed_t>(B19200));
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << "raw: no line editing, no echo";

    // A seven-bit line drops the eighth bit (a pseudo-terminal itself keeps eight).
    ASSERT_TRUE(buildcommdcb("COM1:9600,E,7,1", s));
    EXPECT_TRUE(comm.setcommstate(ref, s));
    // Each byte loses its eighth bit: 0x82 becomes 0x02 and 0xA9 becomes 0x29, while 0x30 is
    // unchanged.
    pty.send("\x82\xA9\x30");
    EXPECT_EQ(receive(comm, ref, 3), "\x02\x29\x30");

    // A baud rate outside the standard list and a default LineState are both refused.
    EXPECT_FALSE(comm.setcommstate(ref, LineState{12345, LineState::Parity::None, 8}));
    EXPECT_FALSE(comm.setcommstate(ref, LineState{}));
}

// A pseudo-terminal takes 7 bits with even parity once and refuses it (EINVAL) at every
// later opening; the port must still open, take its setting and read each time.
TEST(PosixComm, TheSameLineOpensAndTakesItsSettingEveryTime) {
    Pty pty;
    PosixComm comm({pty.path});
    LineState s;
    ASSERT_TRUE(buildcommdcb("COM1:9600,E,7,1", s));
    for (int round = 1; round <= 3; ++round) {
        int ref = comm.opencomm("COM1");
        ASSERT_GT(ref, 0) << "opening " << round << ": " << comm.lastError();
        EXPECT_TRUE(comm.setcommstate(ref, s)) << "opening " << round;
        pty.send("\x82\x31");
        EXPECT_EQ(receive(comm, ref, 2), "\x02\x31") << "opening " << round;
        EXPECT_TRUE(comm.closecomm(ref));
    }
}

// Each call moves at most 1023 bytes from the descriptor; after 2 * 1023 = 2046 the ring holds one
// more byte, so the third call reads the remaining 954, keeps 1, drops 953 and sets kRxOver.
TEST(PosixComm, OneWakeUpMovesAtMost1023Bytes) {
    int p[2];
    ASSERT_EQ(::pipe2(p, O_NONBLOCK), 0);
    std::string bytes = pattern(3000);
    ASSERT_EQ(::write(p[1], bytes.data(), bytes.size()), 3000);
    ByteRing ring;
    uint32_t errors = 0;
    // The return value counts bytes read from the descriptor, not bytes kept in the ring.
    EXPECT_EQ(moveWaiting(p[0], ring, &errors), 1023);
    EXPECT_EQ(ring.waiting(), 1023u);
    EXPECT_EQ(moveWaiting(p[0], ring, &errors), 1023);
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(moveWaiting(p[0], ring, &errors), 954);  // only 1 more fits: the rest is dropped
    EXPECT_EQ(errors, static_cast<uint32_t>(kRxOver));
    EXPECT_EQ(ring.droppedBytes(), 953u);
    // 0 means the non-blocking pipe had nothing waiting; -1, once the write end is closed, means
    // end of file.
    EXPECT_EQ(moveWaiting(p[0], ring, &errors), 0) << "nothing waiting";
    ::close(p[1]);
    EXPECT_EQ(moveWaiting(p[0], ring, &errors), -1) << "end of the line";
    ::close(p[0]);
}

TEST(PosixComm, FullRingIsReportedAndStaleBytesAreSkipped) {
    Pty pty;
    PosixComm comm({pty.path});
    int ref = comm.opencomm("COM1");
    ASSERT_GT(ref, 0);
    LineState s;
    ASSERT_TRUE(buildcommdcb("9600,N,8,1", s));
    ASSERT_TRUE(comm.setcommstate(ref, s));
    pty.send(pattern(4000));
    uint32_t errors = 0;
    auto deadline = std::chrono::steady_clock::now() + 2s;
    // The flags are OR-ed together because reading them clears them, so an overflow reported on
    // one call would otherwise be lost by the next.
    while (!(errors & kRxOver) && std::chrono::steady_clock::now() < deadline) {
        comm.waitcomm(ref, 50ms);
        errors |= comm.getcommerror(ref);
    }
    EXPECT_TRUE(errors & kRxOver);
    char buf[1024];
    // After an overflow the bytes left in the ring are discarded as stale, so the read returns
    // none.
    EXPECT_EQ(comm.readcomm(ref, buf, sizeof buf), 0u) << "what was waiting is stale";
    // Once the line is quiet, reading the flags clears them.
    while (comm.waitcomm(ref, 200ms)) comm.readcomm(ref, buf, sizeof buf);
    // The line is drained until it stays quiet for 200 ms; the first call then clears the leftover
    // flags and the second must report none.
    comm.getcommerror(ref);
    EXPECT_EQ(comm.getcommerror(ref), 0u);
}

TEST(PosixComm, AHungUpLineIsSilentAndIdle) {
    Pty pty;
    PosixComm comm({pty.path});
    int ref = comm.opencomm("COM1");
    ASSERT_GT(ref, 0);
    pty.send("ab");
    EXPECT_EQ(receive(comm, ref, 2), "ab");
    ::close(pty.master);
    pty.master = -1;
    rusage before{}, after{};
    ::getrusage(RUSAGE_SELF, &before);
    // With the master closed the wait times out after 300 ms and reports no data.
    EXPECT_FALSE(comm.waitcomm(ref, 300ms));
    ::getrusage(RUSAGE_SELF, &after);
    // Adds user and system time, seconds plus microseconds, into seconds as a double.
    auto cpu = [](const rusage& r) {
        return r.ru_utime.tv_sec + r.ru_stime.tv_sec +
               (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
    };
    // getrusage covers every thread of the process, so a reader thread looping on the hung-up line
    // would spend far more than 0.1 s in the 300 ms wait.
    EXPECT_LT(cpu(after) - cpu(before), 0.1) << "the reader thread must not spin on a dead line";
    char buf[8];
    EXPECT_EQ(comm.readcomm(ref, buf, sizeof buf), 0u);
    EXPECT_TRUE(comm.closecomm(ref));
}

}  // namespace
}  // namespace wb::scale
