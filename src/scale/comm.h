// Comm: the six serial-port operations the weight reader works with.
//
// A port is opened by name ("COM1" to "COM4") and is then known by a port reference, a
// positive number; -1 means "not opened". Bytes that arrive on an open port are gathered in
// the background into a ring of 2048 bytes, from which readcomm() hands them out in order
// without ever waiting. PosixComm (port_posix.h) is the real serial line; tests put a
// scripted byte source behind the same interface.
//
// Errors are values: an operation on a reference that is not open (never opened, or closed
// already) does nothing and returns -1, false or 0; it never crashes. Nothing throws.
// Thread rule: a Comm and its ports are used from one thread (the user-interface thread);
// only the port's own reader thread runs beside it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace wb::scale {

// Line parameters, filled by buildcommdcb() and applied by setcommstate(). An empty
// LineState (baud 0) is the result of a definition that could not be read.
struct LineState {
    enum class Parity : char { None = 'N', Even = 'E', Odd = 'O', Mark = 'M', Space = 'S' };
    enum class StopBits { One, OneAndHalf, Two };
    int baud = 0;
    Parity parity = Parity::None;
    int dataBits = 0;  // 5 to 8
    StopBits stopBits = StopBits::One;

    bool valid() const { return baud > 0; }
    bool operator==(const LineState&) const = default;
};

// Reads a definition in the mode syntax, "COM1:9600,E,7,1": an optional device name and
// colon, then baud rate, parity letter (N E O M S, either case), data bits (5-8) and stop
// bits (1, 1.5 or 2), separated by commas, blanks allowed around each. The old two-digit
// baud abbreviations (11 15 30 60 12 24 48 96 19) stand for 110 ... 19200. True and the
// parameters in `state`; false and an empty state when the definition is not valid.
bool buildcommdcb(std::string_view definition, LineState& state);

// Line error flags, as getcommerror() returns them.
enum CommError : uint32_t {
    kRxOver = 0x0001,    // the ring was full: received bytes were thrown away
    kOverrun = 0x0002,   // the device lost characters (hardware overrun)
    kRxParity = 0x0004,  // parity error
    kFrame = 0x0008,     // framing error
    kBreak = 0x0010,     // break received
};

// The line status getcommerror() can give with the flags.
struct CommStatus {
    size_t inQueue = 0;   // bytes waiting in the ring
    size_t outQueue = 0;  // bytes waiting to be sent (always 0: nothing is sent)
};

class Comm {
  public:
    virtual ~Comm() = default;

    // Opens a port and starts gathering its bytes. The queue sizes are advice for the
    // driver. Returns the port reference, or -1 when the name is unknown, the device
    // does not exist or is held by another program, or the reader cannot be started.
    virtual int opencomm(std::string_view port, int inQueue = 1024, int outQueue = 128) = 0;
    // Applies line parameters. True when the device accepted them.
    virtual bool setcommstate(int ref, const LineState& state) = 0;
    // Copies up to `size` waiting bytes into `buffer` and returns how many; 0 when nothing
    // is waiting. Never waits, never allocates; the buffer beyond the count is untouched.
    virtual size_t readcomm(int ref, char* buffer, size_t size) = 0;
    // Returns the error flags gathered since the last call and clears them; with `status`,
    // also the line status.
    virtual uint32_t getcommerror(int ref, CommStatus* status = nullptr) = 0;
    // Stops gathering and closes the port; the reference is invalid afterwards. When it
    // returns, no other thread touches the port any more. True.
    virtual bool closecomm(int ref) = 0;

    // Blocks until bytes are waiting on the port or the time has passed (for callers that
    // have nothing else to do meanwhile: wbctl, tests). False when the time passed.
    virtual bool waitcomm(int ref, std::chrono::milliseconds timeout) = 0;
    // A descriptor that becomes readable when bytes arrive, for an event loop (-1 when the
    // port has none); the loop calls waitcomm(ref, 0ms) to rearm it.
    virtual int wakefd(int /*ref*/) const { return -1; }
};

}  // namespace wb::scale
