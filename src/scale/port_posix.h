// PosixComm: the serial-port operations on POSIX terminals (termios), one reader thread
// per open port.
//
// Port names "COM1" to "COM4" (any case) stand for the devices of a CommDevices table,
// which an installer sets in the settings file (section "Comm", keys "Device1" to
// "Device4"; defaults /dev/ttyS0 to /dev/ttyS3). A name that starts with '/' is taken as a
// device path itself.
//
// opencomm() opens the device for reading and writing without making it the controlling
// terminal, takes it for this program alone (an advisory lock on the device and the
// terminal's exclusive mode), raises DTR, throws away what the driver had received before,
// and starts the reader thread. The thread sleeps in poll() until bytes arrive, then moves
// what the driver holds, at most 1023 bytes per wake-up, into the port's ByteRing (see
// ring.h for what a full ring drops) and gathers the line error counters into the error
// flags. If the line hangs up (the device is gone), the thread stops reading and only
// waits to be stopped: the reader then sees silence. closecomm() wakes the thread through
// its own descriptor, joins it, and only then closes the device, so it returns when the
// thread can no longer touch the port.
//
// setcommstate() on a pseudo-terminal (scalesim, socat) that refuses the framing asked for
// takes 8 bits without parity instead and notes it once per device for the log, through
// setPortNoteSink() (standard error when none is set); on any other device a framing the
// driver refuses makes setcommstate() false.
//
// The queue sizes of opencomm() are advice the POSIX driver has no use for.
// Thread rule: as Comm: one user thread, plus each port's reader thread.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "scale/comm.h"
#include "scale/ring.h"

namespace wb::scale {

using CommDevices = std::array<std::string, 4>;  // COM1 .. COM4
CommDevices defaultCommDevices();                // /dev/ttyS0 .. /dev/ttyS3

// Where notes for the log go (one line each, English); empty: standard error.
using PortNoteSink = std::function<void(const std::string&)>;
void setPortNoteSink(PortNoteSink sink);

// The most bytes one wake-up of a reader thread moves into the ring.
constexpr size_t kMaxWakeBytes = 1023;

// One wake-up: reads what the descriptor has waiting, at most kMaxWakeBytes, into the
// ring; adds kRxOver to *errors when the ring could not take it all. Returns the bytes
// read, 0 when nothing was waiting, -1 when the line is gone (end of file or an error
// other than EAGAIN).
long moveWaiting(int fd, ByteRing& ring, uint32_t* errors);

class PosixComm : public Comm {
  public:
    explicit PosixComm(CommDevices devices = defaultCommDevices());
    ~PosixComm() override;  // closes every port still open
    PosixComm(const PosixComm&) = delete;
    PosixComm& operator=(const PosixComm&) = delete;

    // The device a port name stands for; "" for a name that is neither COM1-COM4 nor a path.
    std::string device(std::string_view port) const;
    // Why the last opencomm() failed, in English, for command-line tools.
    const std::string& lastError() const { return lastError_; }

    int opencomm(std::string_view port, int inQueue = 1024, int outQueue = 128) override;
    bool setcommstate(int ref, const LineState& state) override;
    size_t readcomm(int ref, char* buffer, size_t size) override;
    uint32_t getcommerror(int ref, CommStatus* status = nullptr) override;
    bool closecomm(int ref) override;
    bool waitcomm(int ref, std::chrono::milliseconds timeout) override;
    int wakefd(int ref) const override;

  private:
    class Port;
    Port* find(int ref) const;

    CommDevices devices_;
    std::map<int, std::unique_ptr<Port>> ports_;
    int nextRef_ = 1;
    std::string lastError_;
};

}  // namespace wb::scale
