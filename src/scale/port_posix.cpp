// The serial ports on POSIX terminals. All the platform calls of the port layer are here.
#include "scale/port_posix.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <system_error>
#include <thread>

namespace wb::scale {

namespace {

bool speedOf(int baud, speed_t& out) {
    static const struct {
        int baud;
        speed_t speed;
    } kSpeeds[] = {{50, B50},         {75, B75},         {110, B110},       {134, B134},
                   {150, B150},       {200, B200},       {300, B300},       {600, B600},
                   {1200, B1200},     {1800, B1800},     {2400, B2400},     {4800, B4800},
                   {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},
                   {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600}};
    for (const auto& s : kSpeeds)
        if (s.baud == baud) {
            out = s.speed;
            return true;
        }
    return false;
}

void closeFd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// Wakes whoever polls an eventfd; never blocks (the count only saturates).
void signal(int fd) {
    uint64_t one = 1;
    ssize_t r;
    do r = ::write(fd, &one, sizeof one);
    while (r < 0 && errno == EINTR);
}

// Pseudo-terminal slaves: the Unix 98 majors 136-143 and the old BSD-style major 3.
bool isPseudoTerminal(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const unsigned m = major(st.st_rdev);
    return (m >= 136 && m <= 143) || m == 3;
}

std::mutex noteMutex;
PortNoteSink noteSink;

// Passes a note on once per device for the life of the process: a dialog opens the port
// at every reading, and the log should not fill with the same line.
void noteOnce(const std::string& device, const std::string& text) {
    static std::set<std::string> noted;
    std::lock_guard lock(noteMutex);
    if (!noted.insert(device).second) return;
    if (noteSink)
        noteSink(text);
    else
        std::fprintf(stderr, "%s\n", text.c_str());
}

void drain(int fd) {
    uint64_t count;
    ssize_t r;
    do r = ::read(fd, &count, sizeof count);
    while (r < 0 && errno == EINTR);
}

}  // namespace

void setPortNoteSink(PortNoteSink sink) {
    std::lock_guard lock(noteMutex);
    noteSink = std::move(sink);
}

CommDevices defaultCommDevices() {
    return {"/dev/ttyS0", "/dev/ttyS1", "/dev/ttyS2", "/dev/ttyS3"};
}

long moveWaiting(int fd, ByteRing& ring, uint32_t* errors) {
    char buf[kMaxWakeBytes];
    ssize_t n;
    do n = ::read(fd, buf, sizeof buf);
    while (n < 0 && errno == EINTR);
    if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? 0 : -1;
    if (n == 0) return -1;
    if (ring.put(buf, static_cast<size_t>(n)) < static_cast<size_t>(n) && errors)
        *errors |= kRxOver;
    return n;
}

class PosixComm::Port {
  public:
    static std::unique_ptr<Port> open(const std::string& device, std::string& error) {
        std::unique_ptr<Port> p(new Port);
        p->device_ = device;
        p->fd_ = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (p->fd_ < 0) {
            error = device + ": " + std::strerror(errno);
            return nullptr;
        }
        if (!::isatty(p->fd_)) {
            error = device + ": not a serial device";
            return nullptr;
        }
        if (::flock(p->fd_, LOCK_EX | LOCK_NB) != 0) {
            error = device + ": in use by another program";
            return nullptr;
        }
        p->exclusive_ = ::ioctl(p->fd_, TIOCEXCL) == 0;
        int dtr = TIOCM_DTR;
        ::ioctl(p->fd_, TIOCMBIS, &dtr);  // a pseudo-terminal has no DTR: ignored
        ::tcflush(p->fd_, TCIFLUSH);
        serial_icounter_struct counts{};
        p->counters_ = ::ioctl(p->fd_, TIOCGICOUNT, &counts) == 0;
        p->counts_ = counts;

        p->stopFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        p->wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        if (p->stopFd_ < 0 || p->wakeFd_ < 0) {
            error = std::string("eventfd: ") + std::strerror(errno);
            return nullptr;
        }
        try {
            p->thread_ = std::thread([q = p.get()] { q->run(); });
        } catch (const std::system_error& e) {
            error = std::string("reader thread: ") + e.what();
            return nullptr;
        }
        return p;
    }

    ~Port() {
        if (thread_.joinable()) {
            signal(stopFd_);
            thread_.join();
        }
        if (fd_ >= 0 && exclusive_) ::ioctl(fd_, TIOCNXCL);
        closeFd(fd_);
        closeFd(stopFd_);
        closeFd(wakeFd_);
    }

    bool setState(const LineState& s) {
        speed_t speed;
        termios t{};
        if (!s.valid() || !speedOf(s.baud, speed) || ::tcgetattr(fd_, &t) != 0) return false;
        ::cfmakeraw(&t);  // clears parity and sets 8 bits: the framing comes after it
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
        t.c_cflag |= CLOCAL | CREAD;
        static const tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
        t.c_cflag |= kSizes[s.dataBits - 5];
        switch (s.parity) {
            case LineState::Parity::None:
                break;
            case LineState::Parity::Even:
                t.c_cflag |= PARENB;
                break;
            case LineState::Parity::Odd:
                t.c_cflag |= PARENB | PARODD;
                break;
            case LineState::Parity::Mark:
                t.c_cflag |= PARENB | CMSPAR | PARODD;
                break;
            case LineState::Parity::Space:
                t.c_cflag |= PARENB | CMSPAR;
                break;
        }
        // A character received with a parity error reads as NUL, which no frame accepts.
        if (s.parity != LineState::Parity::None) t.c_iflag |= INPCK;
        // Where the line only emulates 7 bits (a pseudo-terminal keeps 8), strip the eighth.
        if (s.dataBits < 8) t.c_iflag |= ISTRIP;
        if (s.stopBits != LineState::StopBits::One) t.c_cflag |= CSTOPB;
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        if (::cfsetispeed(&t, speed) != 0 || ::cfsetospeed(&t, speed) != 0) return false;
        if (::tcsetattr(fd_, TCSANOW, &t) == 0) return true;
        const int why = errno;
        if (!isPseudoTerminal(fd_)) return false;
        // A pseudo-terminal always carries 8 bits without parity, and once it has been set
        // up it refuses any other framing (EINVAL). It stands for a real line in demos and
        // tests: take 8 bits there, ISTRIP still masks what a 7-bit line would not carry.
        t.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR);
        t.c_cflag |= CS8;
        t.c_iflag &= ~INPCK;
        if (::tcsetattr(fd_, TCSANOW, &t) != 0) return false;
        if (s.dataBits != 8 || s.parity != LineState::Parity::None)
            noteOnce(device_, device_ + ": a pseudo-terminal cannot take " +
                                  std::to_string(s.dataBits) + " data bits with parity " +
                                  static_cast<char>(s.parity) + " (" + std::strerror(why) +
                                  "); it carries 8 bits without parity");
        return true;
    }

    size_t read(char* buffer, size_t size) { return size ? ring_.take(buffer, size) : 0; }

    uint32_t errors(CommStatus* status) {
        if (status) *status = CommStatus{ring_.waiting(), 0};
        return errors_.exchange(0, std::memory_order_acq_rel);
    }

    bool wait(std::chrono::milliseconds timeout) {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point deadline = Clock::now() + timeout;
        while (true) {
            // Rearm first, then look: bytes published after the look signal again. A
            // wake-up may be stale (its bytes already read): then the loop waits again.
            drain(wakeFd_);
            if (ring_.waiting() > 0) return true;
            auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) return false;
            pollfd p{wakeFd_, POLLIN, 0};
            ::poll(&p, 1, static_cast<int>(left.count()));
        }
    }

    int wakeFd() const { return wakeFd_; }

  private:
    Port() = default;

    void run() {
        bool lineUp = true;
        while (true) {
            pollfd fds[2] = {{stopFd_, POLLIN, 0}, {fd_, POLLIN, 0}};
            int r = ::poll(fds, lineUp ? 2 : 1, -1);
            if (r < 0) {
                if (errno == EINTR) continue;
                return;  // cannot wait any more: behave as a silent line
            }
            if (fds[0].revents) return;
            if (!lineUp || !fds[1].revents) continue;
            uint32_t errors = 0;
            long n = moveWaiting(fd_, ring_, &errors);
            if (n < 0 || (n == 0 && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))))
                lineUp = false;
            errors |= lineErrors();
            if (errors) errors_.fetch_or(errors, std::memory_order_acq_rel);
            if (n > 0) signal(wakeFd_);
        }
    }

    // The driver's error counters that moved since the last wake-up, as error flags.
    uint32_t lineErrors() {
        if (!counters_) return 0;
        serial_icounter_struct c{};
        if (::ioctl(fd_, TIOCGICOUNT, &c) != 0) return 0;
        uint32_t e = 0;
        if (c.overrun != counts_.overrun || c.buf_overrun != counts_.buf_overrun) e |= kOverrun;
        if (c.parity != counts_.parity) e |= kRxParity;
        if (c.frame != counts_.frame) e |= kFrame;
        if (c.brk != counts_.brk) e |= kBreak;
        counts_ = c;
        return e;
    }

    std::string device_;
    int fd_ = -1;
    int stopFd_ = -1;
    int wakeFd_ = -1;
    bool exclusive_ = false;
    bool counters_ = false;               // the driver keeps error counters
    serial_icounter_struct counts_ = {};  // reader thread's own after the start
    ByteRing ring_;
    std::atomic<uint32_t> errors_{0};
    std::thread thread_;
};

PosixComm::PosixComm(CommDevices devices) : devices_(std::move(devices)) {}

PosixComm::~PosixComm() = default;

std::string PosixComm::device(std::string_view port) const {
    if (!port.empty() && port.front() == '/') return std::string(port);
    if (port.size() == 4 && (port[0] | 0x20) == 'c' && (port[1] | 0x20) == 'o' &&
        (port[2] | 0x20) == 'm' && port[3] >= '1' && port[3] <= '4')
        return devices_[port[3] - '1'];
    return {};
}

PosixComm::Port* PosixComm::find(int ref) const {
    auto it = ports_.find(ref);
    return it == ports_.end() ? nullptr : it->second.get();
}

int PosixComm::opencomm(std::string_view port, int /*inQueue*/, int /*outQueue*/) {
    std::string dev = device(port);
    if (dev.empty()) {
        lastError_ = std::string(port) + ": not a port name (COM1 to COM4)";
        return -1;
    }
    std::unique_ptr<Port> p = Port::open(dev, lastError_);
    if (!p) return -1;
    lastError_.clear();
    int ref = nextRef_++;
    ports_.emplace(ref, std::move(p));
    return ref;
}

bool PosixComm::setcommstate(int ref, const LineState& state) {
    Port* p = find(ref);
    return p && p->setState(state);
}

size_t PosixComm::readcomm(int ref, char* buffer, size_t size) {
    Port* p = find(ref);
    return p ? p->read(buffer, size) : 0;
}

uint32_t PosixComm::getcommerror(int ref, CommStatus* status) {
    Port* p = find(ref);
    if (!p) {
        if (status) *status = CommStatus{};
        return 0;
    }
    return p->errors(status);
}

bool PosixComm::closecomm(int ref) {
    ports_.erase(ref);  // the Port's destructor stops and joins its thread first
    return true;
}

bool PosixComm::waitcomm(int ref, std::chrono::milliseconds timeout) {
    Port* p = find(ref);
    return p && p->wait(timeout);
}

int PosixComm::wakefd(int ref) const {
    Port* p = find(ref);
    return p ? p->wakeFd() : -1;
}

}  // namespace wb::scale
